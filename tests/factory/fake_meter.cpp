/*
 * Answers Modbus read requests as a reference meter would, from a table of 100 registers that
 * tests fill with floats. Tests store values and faults, MakeMeterDevice puts the meter behind a
 * serial device, and Serve turns a request frame into a reply. An accepted request is logged
 * before faults apply, so unanswered ones can be counted too. One mutex guards registers, faults
 * and log, so test and link may use them from different threads.
 */
#include "fake_meter.h"

#include <bit>
#include <cstring>

#include "support/scripted_peer.h"
#include "support/serving_device.h"

namespace factorytest {

namespace {

constexpr std::uint16_t Everything = 0xFFFF;

}  // namespace

void TFakeMeter::SetFloat(std::uint16_t Register, float Value) {
  std::lock_guard Lock(FMutex);
  const auto B = std::bit_cast<std::uint32_t>(Value);
  // Least significant byte first: 220.0f is 0x435C0000, so the two registers hold 0x0000 and
  // 0x5C43.
  FRegisters[Register] = static_cast<std::uint16_t>((B & 0xFF) << 8 | (B >> 8 & 0xFF));
  FRegisters[Register + 1u] = static_cast<std::uint16_t>((B >> 16 & 0xFF) << 8 | B >> 24);
}

void TFakeMeter::Fail(std::uint16_t Start, TFault Fault) {
  std::lock_guard Lock(FMutex);
  FFaults[Start] = Fault;
}

void TFakeMeter::Heal() {
  std::lock_guard Lock(FMutex);
  FFaults.clear();
}

std::vector<TFakeMeter::TQuery> TFakeMeter::Queries() const {
  std::lock_guard Lock(FMutex);
  return FQueries;
}

std::vector<std::uint8_t> TFakeMeter::Serve(const std::uint8_t* F, std::size_t Size) {
  std::lock_guard Lock(FMutex);
  // Shorter than a whole request, or meant for a unit other than 1: no reply and no log entry.
  if (Size < 8 || F[0] != 1) return {};
  const TQuery Q{F[1], static_cast<std::uint16_t>(F[2] << 8 | F[3]),
                 static_cast<std::uint16_t>(F[4] << 8 | F[5])};
  FQueries.push_back(Q);
  if (FFaults.count(Everything)) return {};
  const auto Fault = FFaults.find(Q.Start);
  if (Fault != FFaults.end() && Fault->second == TFault::Silent) return {};
  // A function other than 4 or a block running past register 99 gets exception 2, like the
  // requested fault.
  if (Q.Function != 4 || (Fault != FFaults.end() && Fault->second == TFault::Exception) ||
      Q.Start + Q.Count > FRegisters.size())
    return testsupport::WithCrc({1, static_cast<std::uint8_t>(Q.Function | 0x80), 2});
  // A short reply announces and carries one register less than asked for.
  const std::size_t Count =
      Fault != FFaults.end() && Fault->second == TFault::Short ? Q.Count - 1u : Q.Count;
  std::vector<std::uint8_t> Reply = {1, 4, static_cast<std::uint8_t>(2 * Count)};
  for (std::size_t I = 0; I < Count; ++I) {
    Reply.push_back(static_cast<std::uint8_t>(FRegisters[Q.Start + I] >> 8));
    Reply.push_back(static_cast<std::uint8_t>(FRegisters[Q.Start + I]));
  }
  return testsupport::WithCrc(Reply);
}

std::unique_ptr<modbus::TSerialDevice> MakeMeterDevice(std::shared_ptr<TFakeMeter> Meter) {
  return std::make_unique<testsupport::TServingDevice<TFakeMeter>>(std::move(Meter));
}

}  // namespace factorytest
