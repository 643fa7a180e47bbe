/*
 * Names the Modbus function codes as byte constants, the type in which a frame carries them. All
 * stay below 0x80, the bit a reply sets to mark an exception.
 */
#pragma once

#include <cstdint>

namespace modbus {

// The Modbus function codes this library builds, answers or dispatches on.
namespace fc {
// These values go on the wire, so they are fixed by the protocol and must not be renumbered to
// close the gaps.
inline constexpr std::uint8_t ReadCoils = 1;
inline constexpr std::uint8_t ReadDiscreteInputs = 2;
inline constexpr std::uint8_t ReadHoldingRegisters = 3;
inline constexpr std::uint8_t ReadInputRegisters = 4;
inline constexpr std::uint8_t WriteSingleCoil = 5;
inline constexpr std::uint8_t WriteSingleRegister = 6;
inline constexpr std::uint8_t ReadExceptionStatus = 7;
inline constexpr std::uint8_t Diagnostics = 8;
inline constexpr std::uint8_t WriteMultipleCoils = 15;
inline constexpr std::uint8_t WriteMultipleRegisters = 16;
inline constexpr std::uint8_t ReportServerID = 17;
inline constexpr std::uint8_t ReadFileRecord = 20;
inline constexpr std::uint8_t WriteFileRecord = 21;
inline constexpr std::uint8_t MaskWriteSingleRegister = 22;
inline constexpr std::uint8_t ReadWriteMultipleRegisters = 23;
}  // namespace fc

}  // namespace modbus
