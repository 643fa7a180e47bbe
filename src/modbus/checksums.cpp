#include "modbus/checksums.h"

#include <array>

namespace modbus {

namespace {
constexpr std::array<std::uint16_t, 256> BuildCrcTable() {
  std::array<std::uint16_t, 256> T{};
  for (unsigned I = 0; I < 256; ++I) {
    std::uint16_t C = static_cast<std::uint16_t>(I);
    for (int K = 0; K < 8; ++K)
      C = (C & 1) ? static_cast<std::uint16_t>((C >> 1) ^ 0xA001)
                  : static_cast<std::uint16_t>(C >> 1);
    T[I] = C;
  }
  return T;
}

// Built once, as constant initialisation of the library, so it is ready before any other
// static object (or connection) can use it; read-only afterwards, so workers share it
// without locks.
constexpr std::array<std::uint16_t, 256> CrcTable = BuildCrcTable();
}  // namespace

std::uint16_t CRC16(const std::uint8_t* Data, std::size_t Size) {
  std::uint16_t Crc = 0xFFFF;
  for (std::size_t I = 0; I < Size; ++I) Crc = CrcTable[(Crc ^ Data[I]) & 0xFF] ^ (Crc >> 8);
  return Crc;
}

std::uint8_t LRC8(const std::uint8_t* Data, std::size_t Size) {
  std::uint8_t Sum = 0;
  for (std::size_t I = 0; I < Size; ++I) Sum = static_cast<std::uint8_t>(Sum + Data[I]);
  return static_cast<std::uint8_t>(0 - Sum);
}

}  // namespace modbus
