/*
 * Words the message about values outside their limits before an upload. ReportOutOfLimits picks
 * the heading and exit code from Force, then has DescribeOutOfLimits write one line for each
 * value.
 */
#include "cli/upload_limits.h"

#include "cli/transfer_commands.h"
#include "editor/word_description.h"
#include "params/word_table.h"

namespace cli {

std::string DescribeOutOfLimits(const params::TOutOfLimits& O) {
  // Limits go through the same FormatWord as the value, so both read in the same form.
  const auto Range = [&](const char* Whose, const params::TLimits& L) {
    return std::string(Whose) + ' ' + params::FormatWord(O.Word, L.Min) + " .. " +
           params::FormatWord(O.Word, L.Max);
  };
  std::string Sides;
  if (O.Controller) Sides = Range("the controller's", *O.Controller);
  // The comma appears only when the controller's limits came first; either side may be absent.
  if (O.Own) Sides += (Sides.empty() ? "" : ", ") + Range("the file's", *O.Own);
  return editor::WordName(O.Word) + ": " + params::FormatWord(O.Word, O.Value) +
         " is outside its limits (" + Sides + ")";
}

int ReportOutOfLimits(const std::vector<params::TOutOfLimits>& Outside, const std::string& File,
                      bool Force, std::ostream& Err) {
  if (Outside.empty()) return ExitOk;
  if (Force) {
    Err << "torvan: warning: " << File << ": sent anyway (--force):\n";
  } else {
    Err << "torvan: " << File << ": nothing was sent; these values are refused (--force sends "
        << "them anyway):\n";
  }
  for (const auto& O : Outside) Err << "  " << DescribeOutOfLimits(O) << '\n';
  // With Force the list is only a warning, so the caller gets ExitOk and carries on.
  return Force ? ExitOk : ExitBadFile;
}

}  // namespace cli
