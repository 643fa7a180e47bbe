/*
 * Plays the controller's side of a Modbus serial line in memory. A test loads registers, texts,
 * fixed replies and faults, then MakeDevice wraps the object in a device that is handed to the
 * connection. Serve parses a request frame, logs it, applies the first matching fault rule, and
 * otherwise reads or changes the registers and returns a reply with its CRC. The member functions
 * all take the one mutex, so a test can change or inspect the state while requests are being
 * served.
 */
#include "fake_controller.h"

#include <algorithm>
#include <cstring>

#include "support/scripted_peer.h"
#include "support/serving_device.h"

namespace paramstest {

namespace {

// Words travel high byte first: 0x13, 0x89 reads as 0x1389, which is 5001.
std::uint16_t Word(const std::uint8_t* P) {
  return static_cast<std::uint16_t>(P[0] << 8 | P[1]);
}

void PutWord(std::vector<std::uint8_t>& Out, std::uint16_t W) {
  Out.push_back(static_cast<std::uint8_t>(W >> 8));
  Out.push_back(static_cast<std::uint8_t>(W));
}

}  // namespace

void TFakeController::Set(std::uint16_t Start, const std::vector<std::uint16_t>& Values) {
  std::lock_guard Lock(FMutex);
  // The mask wraps past register 65535 to 0, so the index stays inside the 65536-entry array.
  for (std::size_t I = 0; I < Values.size(); ++I) FRegisters[(Start + I) & 0xFFFF] = Values[I];
}

std::uint16_t TFakeController::Get(std::uint16_t Register) const {
  std::lock_guard Lock(FMutex);
  return FRegisters[Register];
}

void TFakeController::SetText(std::uint16_t Start, const std::string& Latin1) {
  std::lock_guard Lock(FMutex);
  FTexts[Start] = Latin1;
}

void TFakeController::SetReply(std::uint16_t Start, const std::vector<std::uint16_t>& Values) {
  std::lock_guard Lock(FMutex);
  FReplies[Start] = Values;
}

void TFakeController::Fail(std::uint8_t Function, std::uint16_t Start, TFault Fault, int Times) {
  std::lock_guard Lock(FMutex);
  FRules.push_back({Function, Start, Fault, Times});
}

std::vector<TFakeController::TQuery> TFakeController::Queries() const {
  std::lock_guard Lock(FMutex);
  return FQueries;
}

std::size_t TFakeController::QueryCount() const {
  std::lock_guard Lock(FMutex);
  return FQueries.size();
}

std::vector<std::uint8_t> TFakeController::Serve(const std::uint8_t* F, std::size_t Size) {
  std::lock_guard Lock(FMutex);
  // Eight bytes is the shortest request: address, function, two words and the CRC. A shorter
  // frame, or one for an address other than 1, gets silence and is not logged.
  if (Size < 8 || F[0] != 1) return {};
  TQuery Q{F[1], Word(F + 2), Word(F + 4), {}};
  if (Q.Function == 16) {
    // The values start at byte 7, after the byte count. The bound asks for both bytes of a word,
    // so a short frame is not read past its end.
    for (std::size_t I = 0; I < Q.Count && 7 + 2 * I + 1 < Size; ++I)
      Q.Values.push_back(Word(F + 7 + 2 * I));
  }
  if (Q.Function == 6) Q.Values = {Q.Count};  // a single write carries its value there
  // Logged before the fault rules run, so requests that are refused or left unanswered count as
  // queries too.
  FQueries.push_back(Q);

  for (auto& R : FRules) {
    // A rule used up (Times at 0) is passed over, which lets a later rule for the same request
    // take effect. A negative Times is not counted down and so never runs out.
    if (R.Function != Q.Function || R.Start != Q.Start || R.Times == 0) continue;
    if (R.Times > 0) --R.Times;
    if (R.Fault == TFault::Silent) return {};
    // An exception reply is the function code with its top bit set, then the code: function 16
    // comes back as 0x90, 2.
    return testsupport::WithCrc({1, static_cast<std::uint8_t>(Q.Function | 0x80), 2});
  }

  std::vector<std::uint8_t> Reply = {1, Q.Function};
  if (Q.Function == 3) {
    Reply.push_back(static_cast<std::uint8_t>(2 * Q.Count));
    const auto Text = FTexts.find(Q.Start);
    const auto Block = FReplies.find(Q.Start);
    // A fixed reply goes before a text, and a text before the registers. A fixed reply shorter
    // than the read is filled up with zeros.
    if (Block != FReplies.end()) {
      for (std::size_t I = 0; I < Q.Count; ++I)
        PutWord(Reply, I < Block->second.size() ? Block->second[I] : 0);
    } else if (Text != FTexts.end()) {
      // A read of 15 registers takes 30 bytes of text: a shorter text is followed by zeros, a
      // longer one is cut.
      std::vector<std::uint8_t> Bytes(2u * Q.Count, 0);
      std::copy_n(Text->second.begin(), std::min(Bytes.size(), Text->second.size()), Bytes.begin());
      Reply.insert(Reply.end(), Bytes.begin(), Bytes.end());
    } else {
      for (std::size_t I = 0; I < Q.Count; ++I) PutWord(Reply, FRegisters[(Q.Start + I) & 0xFFFF]);
    }
  } else if (Q.Function == 16) {
    for (std::size_t I = 0; I < Q.Values.size(); ++I)
      FRegisters[(Q.Start + I) & 0xFFFF] = Q.Values[I];
    PutWord(Reply, Q.Start);
    PutWord(Reply, Q.Count);
  } else if (Q.Function == 6) {
    FRegisters[Q.Start] = Q.Count;
    PutWord(Reply, Q.Start);
    PutWord(Reply, Q.Count);
  } else {
    return testsupport::WithCrc({1, static_cast<std::uint8_t>(Q.Function | 0x80), 1});
  }
  return testsupport::WithCrc(Reply);
}

std::unique_ptr<modbus::TSerialDevice> MakeDevice(std::shared_ptr<TFakeController> Controller) {
  return std::make_unique<testsupport::TServingDevice<TFakeController>>(std::move(Controller));
}

}  // namespace paramstest
