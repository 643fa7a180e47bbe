/*
 * Proves an upload by reading its blocks back; the calls go Begin, Confirmed as blocks are
 * acknowledged, then ReadBack. Next issues one read, and its routed reply runs Compare, advances
 * FNext and calls Next again, until Finish sets the state and runs the callback. FNext therefore
 * names the block whose reply is awaited.
 */
#include "params/upload_check.h"

#include "params/word_table.h"

namespace params {

namespace {
// The holiday table is read as 16 words; word 16, the count, exists only in the write.
constexpr std::uint16_t HolidayWordsRead = 16;
constexpr int HolidayBlock = 4;
}  // namespace

TUploadCheck::TUploadCheck(TParameterImage& Image, TControllerRequests& Requests,
                           app::TReadDispatcher& Reads)
    : FImage(Image), FRequests(Requests), FReads(Reads) {}

void TUploadCheck::Begin() {
  FWritten.clear();
  FNotTaken.clear();
  FNext = 0;
  FState = TState::Idle;
  FDone = nullptr;
}

// Keeps the address of Block, which must outlive the check.
void TUploadCheck::Confirmed(const TWriteBlock& Block, const modbus::TRegValues& Sent) {
  FWritten.push_back({&Block, Sent});
}

// Done can run before this returns: with nothing confirmed, or when the first read is refused,
// Next goes straight to Finish.
void TUploadCheck::ReadBack(std::function<void()> Done) {
  FDone = std::move(Done);
  FNotTaken.clear();
  FNext = 0;
  FState = TState::Reading;
  Next();
}

void TUploadCheck::Next() {
  if (FNext == FWritten.size()) return Finish(TState::Done);
  const TWritten& W = FWritten[FNext];
  const TWriteBlock& B = *W.Block;
  const std::uint16_t Count = B.Number == HolidayBlock ? HolidayWordsRead : B.Count;
  // LastId is taken right after Read succeeds, so the route belongs to this request.
  if (!FRequests.Read(B.Start, Count)) return Finish(TState::Failed);
  // The read-back goes to this check, not to the read cycle that reads the same registers.
  FReads.RouteTransaction(
      FRequests.LastId(),
      [this](std::uint16_t, std::uint16_t, const modbus::TRegValues& Held) {
        Compare(FWritten[FNext], Held);
        ++FNext;
        Next();
      },
      [this] { Finish(TState::Failed); });
}

void TUploadCheck::Compare(const TWritten& W, const modbus::TRegValues& Held) {
  const TWriteBlock& B = *W.Block;
  const bool Holiday = B.Number == HolidayBlock;
  // The shorter list ends the loop, so the holiday count word, which is not read back, is left
  // out.
  for (std::size_t I = 0; I < Held.size() && I < W.Sent.size(); ++I) {
    const int Word = B.First + static_cast<int>(I);
    if (Word > B.Last) break;
    if (Holiday) {
      FImage.oldFer[static_cast<std::size_t>(Word)] = Held[I];
    } else {
      FImage.oldPar[static_cast<std::size_t>(Word)] = Held[I];
    }
    if (Held[I] != W.Sent[I]) {
      FNotTaken.push_back({Word, Holiday, Caption(Word, Holiday), W.Sent[I], Held[I]});
    }
  }
}

void TUploadCheck::Finish(TState State) {
  FState = State;
  // Moved out and cleared before the call, so a callback that starts another ReadBack does not
  // lose its new Done.
  auto Done = std::move(FDone);
  FDone = nullptr;
  if (Done) Done();
}

std::string TUploadCheck::Caption(int Word, bool Holiday) {
  if (Holiday) return "feriado " + std::to_string(Word);
  const char* C = WordInfo(Word).Caption;
  return C && *C ? C : "palavra " + std::to_string(Word);
}

// Word 18 sent as 600 and held as 595 gives "Frequência Mínima: enviado 60.0 Hz, no controlador
// 59.5 Hz".
std::string TUploadCheck::Describe(const TNotTaken& W) {
  const auto Shown = [&](std::uint16_t V) {
    return W.Holiday ? std::to_string(V) : FormatWord(W.Word, V);
  };
  return W.Caption + ": enviado " + Shown(W.Sent) + ", no controlador " + Shown(W.Held);
}

}  // namespace params
