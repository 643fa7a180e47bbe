/*
 * Masks secret register values in a recorded frame. HideSecrets works out from function and
 * direction where the values start, HideValues walks the registers from there and marks their
 * bytes in Record.Hidden, and the marked bytes are then zeroed. It relies on a summary already
 * filled in, with Start and Count taken from the query when the frame is a read's reply.
 */
#include "diagnostics/secret_values.h"

namespace diag {

namespace {

constexpr std::uint32_t NetworkPasswordFirst = 16216, NetworkPasswordLast = 16231;
constexpr std::uint32_t AccessPassword = 37543;
constexpr std::uint8_t WriteSingle = 6, WriteMultiple = 16, ReadHolding = 3, ReadInput = 4;

void Hide(TFrameRecord& Record, std::size_t Byte) {
  if (Byte < Record.Bytes.size() && Byte < Record.Hidden.size()) Record.Hidden.set(Byte);
}

// Hides the registers First.. whose values start at byte Offset, two bytes each, as far as
// the frame (without its check) holds them.
bool HideValues(TFrameRecord& Record, std::uint32_t First, std::size_t Count, std::size_t Offset) {
  // Leaves out the two check bytes; a frame shorter than that gives 0 instead of wrapping round.
  const std::size_t Body = Record.Bytes.size() >= 2 ? Record.Bytes.size() - 2 : 0;
  bool Any = false;
  for (std::size_t I = 0; I < Count; ++I) {
    if (!IsSecretRegister(First + I)) continue;
    for (std::size_t B = Offset + 2 * I; B < Offset + 2 * I + 2 && B < Body; ++B) {
      Hide(Record, B);
      Any = true;
    }
  }
  return Any;
}

}  // namespace

bool IsSecretRegister(std::uint32_t Register) {
  return (Register >= NetworkPasswordFirst && Register <= NetworkPasswordLast) ||
         Register == AccessPassword;
}

void HideSecrets(TFrameRecord& Record) {
  TFrameSummary& S = Record.Summary;
  if (S.Exception || !S.Start) return;
  bool Any = false;
  if (S.Function == WriteSingle) {
    // Query and echo alike: address, function, register, value.
    Any = HideValues(Record, *S.Start, 1, 4);
    // The summary holds the value as well, so it goes too; ValueHidden lets the texts print "=
    // ****".
    if (Any) S.ValueHidden = true, S.Value.reset();
  } else if (S.Function == WriteMultiple && Record.Sent && S.Count) {
    // Values follow address, function, start (2), count (2) and byte count, hence 7. For 16230 +3,
    // bytes 7 to 10 are hidden and 11 to 12, register 16232, stay.
    Any = HideValues(Record, *S.Start, *S.Count, 7);
  } else if ((S.Function == ReadHolding || S.Function == ReadInput) && !Record.Sent && S.Count) {
    // A read's reply has only address, function and byte count before its values.
    Any = HideValues(Record, *S.Start, *S.Count, 3);
  }
  if (!Any) return;
  // Any is true only if a byte before the check was hidden, so Size - 2 cannot wrap.
  const std::size_t Size = Record.Bytes.size();
  Hide(Record, Size - 1);
  Hide(Record, Size - 2);
  for (std::size_t B = 0; B < Size && B < Record.Hidden.size(); ++B)
    if (Record.Hidden.test(B)) Record.Bytes[B] = 0;
}

}  // namespace diag
