/*
 * Maps a named baud rate to its speed by table lookup.
 */
#include "modbus/modbus_types.h"

namespace modbus {

std::uint32_t BaudRateValue(TBaudRate Rate) {
  // Entries follow the order of TBaudRate, so br9600, value 6, finds 9600.
  static constexpr std::uint32_t Speeds[] = {110,    300,    600,    1200,  2400,  4800,
                                             9600,   14400,  19200,  38400, 56000, 57600,
                                             115200, 128000, 256000, 0};
  const auto I = static_cast<unsigned>(Rate);
  return I < sizeof(Speeds) / sizeof(Speeds[0]) ? Speeds[I] : 0;
}

}  // namespace modbus
