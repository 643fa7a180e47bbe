#pragma once

#include <cstdint>

#include "modbus/modbus_buffer.h"
#include "modbus/modbus_types.h"

namespace modbus {

// Argument checks and function data of the requests, shared by the client and by the
// connection's own broadcast writes so both build byte-identical queries with the same
// messages. Each Put* writes the function code and its data at the cursor; the caller
// writes the address before and the error check after.
namespace query {

inline constexpr std::int32_t MaxReadRegisters = 125;
inline constexpr std::int32_t MaxWriteRegisters = 123;
inline constexpr std::int32_t MaxReadBits = 2008;
inline constexpr std::int32_t MaxWriteBits = 1976;

// "Register count must be between 1 and %d" / "Starting register index is invalid (%d)".
void CheckRegisterRange(std::uint16_t Start, std::int64_t Count, std::int32_t MaxCount);
// "Discrete i/o count must be between 1 and %d" / "Starting discrete i/o index is invalid (%d)".
void CheckBitRange(std::uint16_t Start, std::int64_t Count, std::int32_t MaxCount);

void PutWriteSingleCoil(TModbusBuffer& B, std::uint16_t BitAddr, bool BitValue);
void PutWriteSingleRegister(TModbusBuffer& B, std::uint16_t RegAddr, std::uint16_t RegValue);
void PutWriteMultipleCoils(TModbusBuffer& B, std::uint16_t StartBit, const TBitValues& Bits);
void PutWriteMultipleRegisters(TModbusBuffer& B, std::uint16_t StartReg, const TRegValues& Values);

}  // namespace query
}  // namespace modbus
