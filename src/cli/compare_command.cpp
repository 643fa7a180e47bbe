/*
 * Compares two or three parameter sets, from files or the controller, and prints the differing
 * words as a table under page headings, with a CSV file on request. Sources are gathered in two
 * passes, files and then controller, into slots that keep the order of the command line. The
 * result code tells equal, different and trouble apart.
 */
#include "cli/compare_command.h"

#include <algorithm>
#include <memory>

#include "cli/cli_session.h"
#include "cli/parameter_source.h"
#include "cli/show_command.h"
#include "editor/parameter_compare.h"
#include "files/whole_file.h"

namespace cli {

namespace {

// Counts UTF-8 characters by skipping continuation bytes: "é" takes two bytes but counts as 1.
// Byte counts would push columns with accented text out of line.
std::size_t Characters(const std::string& Text) {
  std::size_t N = 0;
  for (unsigned char C : Text) N += (C & 0xC0) != 0x80 ? 1 : 0;
  return N;
}

void Line(std::string Text, std::ostream& Out) {
  while (!Text.empty() && Text.back() == ' ') Text.pop_back();
  Out << Text << '\n';
}

void Print(const editor::TComparison& C, std::ostream& Out) {
  for (const std::string& W : C.Warnings) Out << "warning: " << W << '\n';
  if (C.Equal()) {
    Out << "no differences in words 1.." << params::TParameterImage::LastSent << '\n';
    return;
  }
  // Every column as wide as its widest text.
  std::size_t CaptionWidth = 0;
  // One width per side, starting from its name. Shown is indexed the same way, so it must not hold
  // more entries than there are sides.
  std::vector<std::size_t> Widths;
  for (const std::string& S : C.Sides) Widths.push_back(Characters(S));
  for (const editor::TDifference& D : C.Differences) {
    CaptionWidth = std::max(CaptionWidth, Characters(editor::ListingCaption(*D.Word)));
    for (std::size_t N = 0; N < D.Shown.size(); ++N) {
      Widths[N] = std::max(Widths[N], Characters(D.Shown[N]));
    }
  }
  std::string Header = "  " + PadRight("", CaptionWidth);
  for (std::size_t N = 0; N < C.Sides.size(); ++N) Header += "  " + PadRight(C.Sides[N], Widths[N]);
  if (C.Sides.size() == 3) Header += "  changed by";
  Line(Header, Out);
  std::string Page;
  bool First = true;
  for (const editor::TDifference& D : C.Differences) {
    // A heading is printed when the page changes, so differences of one page need to be adjacent
    // or it would repeat. First covers the opening row even if its heading is empty.
    if (First || editor::ListingHeading(*D.Word) != Page) {
      Page = editor::ListingHeading(*D.Word);
      Out << '\n' << Page << '\n';
      First = false;
    }
    std::string Text = "  " + PadRight(editor::ListingCaption(*D.Word), CaptionWidth);
    for (std::size_t N = 0; N < D.Shown.size(); ++N) Text += "  " + PadRight(D.Shown[N], Widths[N]);
    if (C.Sides.size() == 3) Text += "  " + C.ChangedText(D);
    Line(Text, Out);
  }
  const bool One = C.Differences.size() == 1;
  Out << '\n' << C.Differences.size() << (One ? " word differs\n" : " words differ\n");
}

}  // namespace

int RunCompare(const TCompareOptions& Options, std::ostream& Out, std::ostream& Err) {
  if (Options.Sides.size() < 2 || Options.Sides.size() > 3) {
    Err << "torvan: compare takes two or three parameter sets\n";
    return CompareTrouble;
  }
  // Files first: a file that cannot be read stops the compare before the controller is
  // looked for. The controller is read once, however often it is named.
  std::vector<std::unique_ptr<TParameterSource>> Sources(Options.Sides.size());
  for (std::size_t N = 0; N < Options.Sides.size(); ++N) {
    // The slot stays null, which marks it for the controller pass below.
    if (Options.Sides[N] == TParameterSource::Controller) continue;
    Sources[N] = ReadParameterFile(Options.Sides[N], Err);
    if (!Sources[N]) return CompareTrouble;
  }
  // Declared outside the loop because sources point into the session's image, which must live
  // until the comparison is made.
  std::unique_ptr<TSession> Session;
  for (std::size_t N = 0; N < Options.Sides.size(); ++N) {
    if (Sources[N]) continue;
    // A repeated controller side shares the image already read, so those sides cannot differ by a
    // change between two readings.
    if (Session) {
      Sources[N] = std::make_unique<TParameterSource>();
      Sources[N]->Name = TParameterSource::Controller;
      Sources[N]->Image = &Session->Form.Image;
      continue;
    }
    Sources[N] =
        ReadControllerSource(Session, Options.Port, Options.TimeoutSeconds, "compare", Err);
    if (!Sources[N]) return CompareTrouble;
  }
  std::vector<editor::TCompareSide> Sides;
  for (const auto& S : Sources) Sides.push_back({S->Name, S->Image});
  const editor::TComparison C = editor::CompareSides(Sides, '.');
  Print(C, Out);
  if (Options.Csv) {
    // The table is already printed by now; a failed CSV write still turns the result into trouble,
    // whatever the comparison found.
    try {
      files::WriteWholeFile(*Options.Csv, editor::ComparisonCsv(C));
    } catch (const files::TWriteError& E) {
      Err << "torvan: " << E.what() << '\n';
      return CompareTrouble;
    }
  }
  return C.Equal() ? CompareEqual : CompareDifferent;
}

}  // namespace cli
