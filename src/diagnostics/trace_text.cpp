/*
 * Builds the English trace text of recorded frames and connection counters. TraceLine joins the
 * time, direction, function, outcome and bytes of one frame, and CountersText prints the rows that
 * CountersRows lays out. The functions keep no state between calls, and which bytes to mask comes
 * from the record, not from a fresh look at its registers.
 */
#include "diagnostics/trace_text.h"

#include <cstdio>
#include <ctime>

#include "diagnostics/secret_values.h"

namespace diag {

std::string OutcomeText(const TFrameRecord& Record) {
  switch (Record.Outcome) {
    case TOutcome::Pending:
      return "waiting";
    case TOutcome::Answered:
      return "answered";
    case TOutcome::Exception:
      return "exception " + std::to_string(Record.Summary.ExceptionCode);
    case TOutcome::NoReply:
      return "no reply";
    case TOutcome::BadReply:
      return "invalid reply";
    case TOutcome::Unmatched:
      return "unmatched";
    case TOutcome::Broadcast:
      return "broadcast";
    case TOutcome::Valid:
      return "ok";
    case TOutcome::Invalid:
      return "invalid frame";
  }
  // Reached only by a value outside the cases above. With no default there, a compiler that checks
  // enum switches can point out an outcome added without a text.
  return "?";
}

namespace {

std::string Hex(const modbus::TFrameData& Bytes, const std::bitset<256>& Hidden) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string Text;
  // Two characters and a space for each byte, masked or not.
  Text.reserve(Bytes.size() * 3);
  for (std::size_t I = 0; I < Bytes.size(); ++I) {
    if (!Text.empty()) Text += ' ';
    // The size test comes first because bitset::test throws on a position out of range.
    if (I < Hidden.size() && Hidden.test(I)) {
      Text += HiddenByteText;
      continue;
    }
    // High half first: 0x9E gives '9', then 'E'.
    Text += Digits[Bytes[I] >> 4];
    Text += Digits[Bytes[I] & 0x0F];
  }
  return Text;
}

}  // namespace

std::string HexBytes(const modbus::TFrameData& Bytes) {
  // An empty mask: plain bytes carry no marks, so each one prints as digits.
  return Hex(Bytes, {});
}

std::string HexBytes(const TFrameRecord& Record) {
  // The mask is what tells a hidden byte from a real 00, as both are zero in Bytes.
  return Hex(Record.Bytes, Record.Hidden);
}

std::string TimeOfDay(std::chrono::system_clock::time_point Time) {
  const std::time_t Seconds = std::chrono::system_clock::to_time_t(Time);
  // What is left after whole seconds; for a time before the epoch the remainder is negative.
  const auto Millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                          Time.time_since_epoch() % std::chrono::seconds(1))
                          .count();
  std::tm Local{};
  // Fills the caller's struct, unlike localtime, whose result is shared between calls.
  localtime_r(&Seconds, &Local);
  char Text[16];
  // Brings a negative remainder back into 0..999, so -250 prints as 750 and the field stays three
  // digits wide.
  std::snprintf(Text, sizeof Text, "%02d:%02d:%02d.%03d", Local.tm_hour, Local.tm_min, Local.tm_sec,
                static_cast<int>(Millis < 0 ? Millis + 1000 : Millis));
  return Text;
}

std::string FunctionText(const TFrameSummary& S) {
  // An all-zero summary with a failed check is taken as having no function to name.
  if (S.Function == 0 && S.Address == 0 && !S.CheckOk) return "-";
  std::string Text = FunctionName(S.Function);
  if (S.Start) Text += " " + std::to_string(*S.Start);
  if (S.Count) Text += " +" + std::to_string(*S.Count);
  // HideSecrets clears Value when it sets ValueHidden, so a masked write prints only the
  // asterisks.
  if (S.Value) Text += " = " + std::to_string(*S.Value);
  if (S.ValueHidden) Text += " = ****";
  return Text;
}

std::string TraceLine(const TFrameRecord& Record) {
  return TimeOfDay(Record.Time) + (Record.Sent ? " TX " : " RX ") + FunctionText(Record.Summary) +
         "  " + OutcomeText(Record) + "  " + HexBytes(Record);
}

std::string Milliseconds(const std::optional<TLinkCounters::TDuration>& Time) {
  if (!Time) return "-";
  char Text[32];
  // The count is in microseconds: 3100 gives "3.1 ms".
  std::snprintf(Text, sizeof Text, "%.1f ms", static_cast<double>(Time->count()) / 1000.0);
  return Text;
}

std::vector<std::pair<std::string, std::string>> CountersRows(const TLinkCounters& C) {
  // The total comes first, then each code in ascending order, as the map keeps them: three replies
  // of code 2 and one of code 4 give "4 (code 2: 3) (code 4: 1)".
  std::string Exceptions = std::to_string(C.Exceptions());
  for (const auto& [Code, Count] : C.ExceptionReplies)
    Exceptions += " (code " + std::to_string(Code) + ": " + std::to_string(Count) + ")";
  return {
      {"requests", std::to_string(C.Requests)},
      {"normal replies", std::to_string(C.NormalReplies)},
      {"exception replies", Exceptions},
      {"time-outs", std::to_string(C.TimeOuts)},
      {"retries", std::to_string(C.Retries)},
      {"invalid frames", std::to_string(C.InvalidFrames)},
      {"unmatched replies", std::to_string(C.UnmatchedReplies)},
      {"round trip", "last " + Milliseconds(C.LastRoundTrip) + ", median " +
                         Milliseconds(C.MedianRoundTrip) + ", worst " +
                         Milliseconds(C.WorstRoundTrip)},
  };
}

std::string CountersText(const TLinkCounters& C) {
  std::string Text;
  for (const auto& [Name, Value] : CountersRows(C)) Text += Name + ": " + Value + '\n';
  return Text;
}

}  // namespace diag
