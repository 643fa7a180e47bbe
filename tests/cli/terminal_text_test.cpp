// What torvan prints of a crafted file reaches the terminal as text, never as commands: a
// name holding an ESC sequence and bytes that decode to C1 controls, and a file name with
// one in an error message. --json gives the same name back exactly, escaped as JSON does.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "sim_harness.h"
#include "torvan_run.h"

using clitest::Has;
using clitest::Torvan;
using clitest::TRun;

namespace {

// Raw bytes a terminal would act on: C0 controls but tab and line feed, DEL, C1 in UTF-8.
bool HasRawControls(const std::string& Text) {
  for (std::size_t I = 0; I < Text.size(); ++I) {
    const auto B = static_cast<unsigned char>(Text[I]);
    if ((B < 0x20 && B != '\t' && B != '\n') || B == 0x7F) return true;
    if (B == 0xC2 && I + 1 < Text.size() && static_cast<unsigned char>(Text[I + 1]) <= 0x9F)
      return true;
  }
  return false;
}

}  // namespace

TEST(TerminalText, ControlsFromAFileArePrintedAsText) {
  simtest::TSimRun Sim({});
  simtest::TTempFolder Folder;
  const std::string Original = Folder / "unit.prm", Crafted = Folder / "crafted.prm";
  ASSERT_EQ(Torvan({"download", "-o", Original, "--port", Sim.Port()}).Code, 0);
  // The first input's name: a window-title sequence, and two bytes that the file's
  // Windows-1252 text decodes to C1 controls.
  std::string Text = simtest::ReadFile(Original);
  const std::size_t Section = Text.find("[Entradas Auxiliares]");
  ASSERT_NE(Section, std::string::npos);
  const std::size_t Key = Text.find("Item0=", Section), End = Text.find('\r', Key);
  ASSERT_NE(End, std::string::npos);
  Text.replace(Key, End - Key,
               "Item0=\x1B]0;pwn\x07"
               "Bomba\x90\x9D");
  std::ofstream(Crafted, std::ios::binary) << Text;

  const TRun Shown = Torvan({"show", Crafted});
  ASSERT_EQ(Shown.Code, 0) << Shown.Err;
  EXPECT_FALSE(HasRawControls(Shown.Out));
  EXPECT_TRUE(Has(Shown.Out, "\\x1B]0;pwn\\x07Bomba\\u0090\\u009D")) << Shown.Out;

  const TRun Json = Torvan({"show", Crafted, "--json"});
  ASSERT_EQ(Json.Code, 0) << Json.Err;
  EXPECT_FALSE(HasRawControls(Json.Out));
  const auto Parsed = nlohmann::json::parse(Json.Out, nullptr, false);
  ASSERT_FALSE(Parsed.is_discarded()) << Json.Out;
  EXPECT_TRUE(Has(Parsed.dump(), "\"\\u001b]0;pwn\\u0007Bomba\xC2\x90\xC2\x9D\"")) << Json.Out;

  const TRun Missing = Torvan({"show", Folder / "\x1B]0;x\x07.prm"});
  EXPECT_EQ(Missing.Code, 1);
  EXPECT_FALSE(HasRawControls(Missing.Err));
  EXPECT_TRUE(Has(Missing.Err, "\\x1B]0;x\\x07.prm")) << Missing.Err;
}
