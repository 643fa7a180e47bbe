/*
 * Prints one parameter set, taken from a file or read from a controller, as text or as JSON.
 * RunShow obtains the source first and returns early when it cannot, so nothing reaches Out on
 * failure. Both printers then walk the same word descriptions in the same order and get the shown
 * values from the same editor function.
 */
#include "cli/show_command.h"

#include <memory>

#include "cli/cli_session.h"
#include "cli/json_text.h"
#include "cli/parameter_source.h"
#include "cli/transfer_commands.h"
#include "editor/word_description.h"

namespace cli {

namespace {

using editor::TWordDescription;

constexpr std::size_t CaptionWidth = 40;
constexpr std::size_t ValueWidth = 14;

void PrintText(const TParameterSource& S, std::ostream& Out) {
  Out << S.Name << " (controller variant " << S.Image->Hold[1] << ")\n";
  std::string Page;
  bool First = true;
  for (const TWordDescription& D : editor::WordDescriptions()) {
    const std::string H = editor::ListingHeading(D);
    // First is needed besides the comparison: an empty first heading would equal the initial Page
    // and go unprinted. A heading is repeated if its words are not adjacent in the list.
    if (First || H != Page) {
      Out << '\n' << H << '\n';
      Page = H;
      First = false;
    }
    const std::string Caption = editor::ListingCaption(D);
    const std::string Value = editor::ShownValue(D, *S.Image, '.');
    const std::string Limits = editor::ShownLimits(D, *S.Image, '.');
    std::string Line = "  " + PadRight(Caption, CaptionWidth) + "  ";
    // The value is padded only when limits follow it, to line them up in a column.
    Line += Limits.empty() ? Value : PadRight(Value, ValueWidth) + "  (" + Limits + ")";
    while (!Line.empty() && Line.back() == ' ') Line.pop_back();
    Out << Line << '\n';
  }
}

void PrintJson(const TParameterSource& S, std::ostream& Out) {
  Out << "{\"source\": " << JsonText(S.Name) << ", \"variant\": " << S.Image->Hold[1]
      << ", \"words\": [";
  bool First = true;
  for (const TWordDescription& D : editor::WordDescriptions()) {
    // The same index serves the value and its limits in the image.
    const auto K = static_cast<std::size_t>(D.Word);
    Out << (First ? "\n  " : ",\n  ") << "{\"word\": " << D.Word
        << ", \"page\": " << JsonText(D.Page) << ", \"item\": " << JsonText(D.Item)
        << ", \"caption\": " << JsonText(D.Caption)
        << ", \"interpreted\": " << (D.Interpreted ? "true" : "false")
        << ", \"raw\": " << S.Image->Parametro[K]
        << ", \"shown\": " << JsonText(editor::ShownValue(D, *S.Image, '.'));
    if (D.Show == TWordDescription::TShow::Row) {
      Out << ", \"min\": " << (D.FixedLimits ? D.Lo : S.Image->minVal[K])
          << ", \"max\": " << (D.FixedLimits ? D.Hi : S.Image->maxVal[K])
          << ", \"limits\": " << JsonText(editor::ShownLimits(D, *S.Image, '.'));
    }
    Out << '}';
    First = false;
  }
  Out << "\n]}\n";
}

}  // namespace

std::string PadRight(const std::string& Text, std::size_t Width) {
  std::size_t Characters = 0;
  // Skips UTF-8 continuation bytes (binary 10xxxxxx), so a two-byte "é" counts as one character.
  for (unsigned char C : Text) Characters += (C & 0xC0) != 0x80 ? 1 : 0;
  return Characters >= Width ? Text : Text + std::string(Width - Characters, ' ');
}

int RunShow(const TShowOptions& Options, std::ostream& Out, std::ostream& Err) {
  // Declared before Source so that it is destroyed after it. It stays null when a file is shown.
  std::unique_ptr<TSession> Session;
  std::unique_ptr<TParameterSource> Source;
  if (!Options.File.empty()) {
    if (Options.Port) {
      Err << "torvan: show takes a file or --port, not both\n";
      return ExitBadFile;
    }
    Source = ReadParameterFile(Options.File, Err);
    if (!Source) return ExitBadFile;
  } else {
    Source = ReadControllerSource(Session, Options.Port, Options.TimeoutSeconds, "show", Err);
    if (!Source) return ExitStopped;
    Source->Name = Session->Where();
  }
  if (Options.Json) {
    PrintJson(*Source, Out);
  } else {
    PrintText(*Source, Out);
  }
  return ExitOk;
}

}  // namespace cli
