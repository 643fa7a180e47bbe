/*
 * Turns the words of the identification read into the connected model's name, caption, preset
 * folder and status page, and decodes packed dates. Identified copies the words into Hold and then
 * runs moduloID, which looks Hold[0] up in the model table and sets the form from the row found,
 * so Hold must be filled first.
 */
#include "app/identification.h"

#include <cstdio>
#include <filesystem>

namespace app {

namespace {
constexpr TModelInfo Models[] = {
    {0x6803, "TorvanF", true, -124, "Fello", "Fen", false},
    {0x6804, "TorvanD", true, -186, "Dax", "Cev", true},
    {0x6805, "TorvanB", true, -62, "Bry", "Bry", false},
    {0x6807, "TorvanC", true, 0, "Cev", "Cev", false},
    {0x6808, "Halden", false, 0, "", "", false},
    {0x6809, "HaldenM", false, 0, "", "", false},
};

std::string TwoDigits(unsigned V) {
  char B[4];
  std::snprintf(B, sizeof B, "%02u", V % 100);
  return B;
}
}  // namespace

const TModelInfo* FindModel(std::uint16_t Code) {
  for (const auto& M : Models) {
    if (M.Code == Code) return &M;
  }
  return nullptr;
}

TIdentification::TIdentification(TFormModel& Model, TPlatform& Platform)
    : FModel(Model), FPlatform(Platform) {
  FModel.Declare("Image11").Height = 62;
  TControl Status;
  Status.TabsVisible = false;
  Status.ActivePage = "Cev";
  FModel.Declare("TabControl3", Status);
  for (const char* Page : {"Fen", "Cev", "Bry"}) FModel.Declare(Page);
}

void TIdentification::Identified(const modbus::TRegValues& Words) {
  // Stops at the shorter of the two, so a reply longer than Hold cannot write past its end.
  for (std::size_t I = 0; I < Words.size() && I < Hold.size(); ++I) Hold[I] = Words[I];
  moduloConectado = Hold[1];
  modeloConectado = Hold[0];
  moduloAberto = Hold[1];
  // One word carries two positions, high byte first: 0x0503 gives posTto 5 and posPto 3.
  posTto = static_cast<std::uint8_t>(Hold[23] >> 8);
  posPto = static_cast<std::uint8_t>(Hold[23] & 0xFF);
  posBoia = static_cast<std::uint8_t>(Hold[24] & 0xFF);
  moduloID();
  // Counted after moduloID returns, so a throw from a form lookup leaves the count unmoved.
  ++Identifications;
}

void TIdentification::moduloID() {
  // These defaults come before the lookup, so only a row with TransferSwitch flips them. The
  // constructor does not declare motor, Remote or modulo; they must be declared elsewhere before
  // this runs, or the lookup throws.
  FModel["motor"].Visible = true;
  FModel["Remote"].Visible = false;
  ats = false;
  showmanut = true;
  // The presets follow the model found now: a model without a folder has none, whichever
  // model was connected before it.
  caminho.clear();

  if (const TModelInfo* M = FindModel(Hold[0])) {
    contrModel = M->Name;
    if (M->HasFolder) {
      FModel["Image11"].Y = M->PictureOffset;
      // The presets live beside the folder the suite runs in.
      const std::filesystem::path Here = FPlatform.WorkingDirectory();
      // A sibling of the working directory: from /opt/suite/app the suffix Dax gives
      // /opt/suite/Dax.
      caminho = (Here.parent_path() / M->FolderSuffix).string();
      auto& Pages = FModel["TabControl3"];
      Pages.TabsVisible = false;
      Pages.ActivePage = M->StatusPage;
      Pages.Y = 20;
      Pages.Height = 310;
      if (M->TransferSwitch) {
        FModel["motor"].Visible = false;
        FModel["Remote"].Visible = true;
        ats = true;
        showmanut = false;
      }
    }
  }
  FModel["modulo"].Text = Caption(contrModel, Hold[1], Hold[2], Hold[3]);
}

std::string TIdentification::Caption(const std::string& Model, std::uint16_t Variant,
                                     std::uint16_t Serial, std::uint16_t PackedDate) {
  char SerialText[8];
  std::snprintf(SerialText, sizeof SerialText, "%05u", static_cast<unsigned>(Serial));
  // The date word holds the year in its top 7 bits, the month in 4 and the day in 5. Word 64110
  // splits into 125, 3 and 14, so model TorvanC, variant 2 and serial 42 give
  // TorvanC2-250314-00042.
  return Model + std::to_string(Variant) + "-" + TwoDigits(PackedDate >> 9) +
         TwoDigits((PackedDate >> 5) & 0x0F) + TwoDigits(PackedDate & 0x1F) + "-" + SerialText;
}

// The caption shows the last two digits of the 7-bit year: year word 125 is 2025 there and
// here.
std::string PackedDate(std::uint16_t W) {
  char B[16];
  std::snprintf(B, sizeof B, "%04u-%02u-%02u", 2000u + (W >> 9) % 100u, (W >> 5) & 0x0Fu,
                W & 0x1Fu);
  return B;
}

// Five bits cap the day at 31, so only 0 is tested; four bits let the month reach 15, so 13 to 15
// are reported too. Empty means neither test failed.
std::string DateProblem(std::uint16_t W) {
  const unsigned Month = (W >> 5) & 0x0Fu, Day = W & 0x1Fu;
  const bool BadMonth = Month == 0 || Month > 12;
  if (BadMonth && Day == 0) return "month " + std::to_string(Month) + " and day 0";
  if (BadMonth) return "month " + std::to_string(Month);
  if (Day == 0) return "day 0";
  return "";
}

}  // namespace app
