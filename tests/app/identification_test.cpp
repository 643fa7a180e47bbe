// The identification block: model table, caption, preset folder, window adaptation.
#include <gtest/gtest.h>

#include <chrono>

#include "app/identification.h"

using namespace app;

namespace {
// Cwd is public so that a test can change the working folder before it calls Identified. The port
// list and the clock give empty values, since no expectation here rests on them.
class TCwdPlatform : public TPlatform {
 public:
  std::string Cwd = "/A/B";
  std::vector<std::string> SerialPorts() override { return {}; }
  std::string WorkingDirectory() override { return Cwd; }
  std::chrono::system_clock::time_point Now() override { return {}; }
};

class IdentificationTest : public testing::Test {
 protected:
  IdentificationTest() : Ident(Model, Platform) {
    for (const char* Item : {"motor", "Remote", "modulo"}) Model.Declare(Item);
  }
  // Builds the register block handed to Identified. Only the code and the variant differ between
  // calls, so the serial number, the date and the position words are the same in each test.
  modbus::TRegValues Block(std::uint16_t Code, std::uint16_t Variant = 1) {
    modbus::TRegValues W(25, 0);
    W[0] = Code;
    W[1] = Variant;
    W[2] = 7;
    // The date is packed as year, month and day: 24 << 9 is 12288, 1 << 5 is 32, and with day 2
    // the word is 12322, which the caption shows as 240102.
    W[3] = (24 << 9) | (1 << 5) | 2;
    // Two positions share this word: the high byte 0x0A is expected in posTto and the low byte
    // 0x0B in posPto. Of the next word only the low byte, 0x0D, is checked, as posBoia.
    W[23] = 0x0A0B;
    W[24] = 0x0C0D;
    return W;
  }
  // Model and Platform must stay declared before Ident: members are built in declaration order,
  // and Ident's constructor is given both.
  TFormModel Model;
  TCwdPlatform Platform;
  TIdentification Ident;
};
}  // namespace

TEST_F(IdentificationTest, ModelTable) {
  struct TCase {
    std::uint16_t Code;
    const char* Name;
    double Picture;
    const char* Folder;
    const char* Page;
    bool Ats;
  };
  const TCase Cases[] = {
      {0x6803, "TorvanF", -124, "/A/Fello", "Fen", false},
      {0x6804, "TorvanD", -186, "/A/Dax", "Cev", true},
      {0x6805, "TorvanB", -62, "/A/Bry", "Bry", false},
      {0x6807, "TorvanC", 0, "/A/Cev", "Cev", false},
  };
  // One Ident goes through all the rows, so each identification must overwrite what the row before
  // it left. Ats goes false, true, false, false, which checks the page switch in both directions.
  for (const auto& C : Cases) {
    Ident.Identified(Block(C.Code));
    EXPECT_EQ(Ident.contrModel, C.Name);
    EXPECT_EQ(Model["Image11"].Y, C.Picture);
    EXPECT_EQ(Ident.caminho, C.Folder);
    EXPECT_EQ(Model["TabControl3"].ActivePage, C.Page);
    EXPECT_EQ(Model["TabControl3"].Y, 20);
    EXPECT_EQ(Model["TabControl3"].Height, 310);
    EXPECT_EQ(Ident.ats, C.Ats);
    EXPECT_EQ(Ident.showmanut, !C.Ats);
    EXPECT_EQ(Model["motor"].Visible, !C.Ats) << C.Name << ": engine pages follow the model";
    EXPECT_EQ(Model["Remote"].Visible, C.Ats);
  }
  EXPECT_EQ(Ident.posTto, 0x0A);
  EXPECT_EQ(Ident.posPto, 0x0B);
  EXPECT_EQ(Ident.posBoia, 0x0D);
}

TEST_F(IdentificationTest, HaldenAndUnknownCodesChangeOnlyWhatTheyShould) {
  Ident.Identified(Block(0x6805, 4));
  Ident.Identified(Block(0x6808, 5));
  EXPECT_EQ(Ident.contrModel, "Halden");
  // A Halden has no preset folder of its own: the TorvanB's presets must not go to it.
  EXPECT_EQ(Ident.caminho, "") << "the previous model's folder is not kept";
  EXPECT_EQ(Ident.modeloConectado, 0x6808);
  // Still the TorvanB's picture position: the Halden code leaves Image11 where the first
  // identification put it.
  EXPECT_EQ(Model["Image11"].Y, -62);

  Ident.Identified(Block(0x6806, 9));  // accepted, but not a model of the table
  EXPECT_EQ(Ident.contrModel, "Halden");
  EXPECT_EQ(Ident.moduloConectado, 9);
  EXPECT_EQ(Ident.moduloAberto, 9);
  EXPECT_EQ(Model["modulo"].Text, "Halden9-240102-00007") << "caption from the previous name";

  // Nor does a code outside the table, whatever was connected before it.
  Ident.Identified(Block(0x6807, 4));
  // Puts a real folder in place first, so that the empty one expected next shows it was cleared.
  EXPECT_EQ(Ident.caminho, "/A/Cev");
  Ident.Identified(Block(0x6806, 9));
  EXPECT_EQ(Ident.caminho, "");
  EXPECT_EQ(Ident.modeloConectado, 0x6806);
}

TEST_F(IdentificationTest, CaptionDigits) {
  EXPECT_EQ(TIdentification::Caption("TorvanB", 12, 345, (24 << 9) | (7 << 5) | 3),
            "TorvanB12-240703-00345");
  // The year field holds 125 and only its last two digits are shown, 25. A zero month and day are
  // printed as 00, and 65535 fills all five serial digits.
  EXPECT_EQ(TIdentification::Caption("TorvanC", 0, 65535, 125 << 9), "TorvanC0-250000-65535");
  EXPECT_EQ(TIdentification::Caption("", 7, 0, (9 << 9) | (12 << 5) | 31), "7-091231-00000");
}

TEST_F(IdentificationTest, PresetFolderAtTheRoot) {
  // With /A/B the preset folder is a sibling, /A/Bry. The root has no parent to replace, and the
  // result must not begin with two slashes.
  Platform.Cwd = "/";
  Ident.Identified(Block(0x6805));
  EXPECT_EQ(Ident.caminho, "/Bry");
}
