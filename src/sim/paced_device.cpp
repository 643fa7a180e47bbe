#include "sim/paced_device.h"

#include <algorithm>
#include <thread>

#include "modbus/checksums.h"

namespace sim {

using TClock = std::chrono::steady_clock;

TPacedDevice::TPacedDevice(std::unique_ptr<modbus::TSerialDevice> Port) : FPort(std::move(Port)) {}

bool TPacedDevice::SetQueueSizes(std::int32_t InputSize, std::int32_t OutputSize) {
  return FPort->SetQueueSizes(InputSize, OutputSize);
}

bool TPacedDevice::SetTimeouts(const modbus::TPortTimeouts& Timeouts) {
  return FPort->SetTimeouts(Timeouts);
}

bool TPacedDevice::ApplyLine(const modbus::TLineSettings& Line) {
  if (Line.BaudRate == 0) return FPort->ApplyLine(Line);
  // A start bit, the data bits, the parity bit, the stop bits.
  const std::int64_t Bits = 1 + (Line.DataBits == modbus::db7 ? 7 : 8) +
                            (Line.Parity != modbus::psNone ? 1 : 0) +
                            (Line.StopBits == modbus::sb2 ? 2 : 1);
  FByteTime = Bits * 1'000'000'000 / Line.BaudRate;
  return FPort->ApplyLine(Line);
}

bool TPacedDevice::TQueryEnd::IsWholeFrame(const std::uint8_t* Data, std::size_t Size) const {
  if (Size < 2) return false;
  std::size_t Expected = 0;
  switch (Data[1]) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
      Expected = 8;  // address, function, two words, CRC
      break;
    case 15:
    case 16:
      if (Size < 7) return false;
      Expected = 9 + Data[6];  // and the byte count's worth of data
      break;
    default:
      return false;  // nothing to go by: the silence ends it
  }
  if (Size != Expected) return false;
  const std::uint16_t Crc = modbus::CRC16(Data, Size - 2);
  return Data[Size - 2] == (Crc & 0xFF) && Data[Size - 1] == (Crc >> 8);
}

std::size_t TPacedDevice::Read(std::uint8_t* Buffer, std::size_t Capacity) {
  return FPort->ReadFrame(Buffer, Capacity, FQueryEnd);
}

std::size_t TPacedDevice::Write(const std::uint8_t* Data, std::size_t Size) {
  const std::chrono::nanoseconds ByteTime(FByteTime.load());
  // The silence of three and a half characters that told the query's end.
  const auto Start = TClock::now() + ByteTime * 7 / 2;
  std::size_t Sent = 0;
  while (Sent < Size && !FInterrupted) {
    // Every byte whose last bit is on the far side by now; at high speeds one wake-up
    // hands over several.
    const auto Elapsed = TClock::now() - Start;
    std::size_t Due = ByteTime.count() == 0 ? Size
                      : Elapsed.count() < 0 ? 0
                                            : static_cast<std::size_t>(Elapsed / ByteTime);
    Due = std::min(Due, Size);
    if (Due > Sent) {
      const std::size_t Want = Due - Sent;
      const std::size_t N = FPort->Write(Data + Sent, Want);
      Sent += N;
      if (N < Want) break;  // the port's own write time-out
      continue;
    }
    std::this_thread::sleep_until(Start + ByteTime * static_cast<std::int64_t>(Sent + 1));
  }
  return Sent;
}

void TPacedDevice::Drain() {
  FPort->Drain();
}

void TPacedDevice::Purge(bool Receive, bool Transmit) {
  FPort->Purge(Receive, Transmit);
}

void TPacedDevice::SetRTS(bool Raised) {
  FPort->SetRTS(Raised);
}

void TPacedDevice::SetDTR(bool Raised) {
  FPort->SetDTR(Raised);
}

void TPacedDevice::Interrupt() {
  FInterrupted = true;
  FPort->Interrupt();
}

}  // namespace sim
