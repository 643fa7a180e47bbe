#pragma once

#include <cstdint>

#include "modbus/diagnostic_action.h"
#include "modbus/file_record.h"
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
// Registers written by a combined read/write (code 23).
inline constexpr std::int32_t MaxReadWriteRegisters = 121;
// Data bytes of a custom request: address, command, data and CRC fill the 256-byte frame.
inline constexpr std::int32_t MaxCustomDataSize = 252;
// Largest function data (byte count included) of a file-record query or reply.
inline constexpr std::int32_t MaxFileRecordData = 253;

// "Register count must be between 1 and %d" / "Starting register index is invalid (%d)".
void CheckRegisterRange(std::uint16_t Start, std::int64_t Count, std::int32_t MaxCount);
// "Discrete i/o count must be between 1 and %d" / "Starting discrete i/o index is invalid (%d)".
void CheckBitRange(std::uint16_t Start, std::int64_t Count, std::int32_t MaxCount);
// "File record list is empty or invalid": no record, or the query or its reply would not
// fit the frame.
void CheckReadFileRecords(const TModbusFileRecordList& List);
void CheckWriteFileRecords(const TModbusFileRecordList& List);
// "Invalid request data size (%d)".
void CheckCustomDataSize(std::int64_t Size);

// Codes 1, 2, 3 and 4: start and count.
void PutReadRange(TModbusBuffer& B, std::uint8_t Command, std::uint16_t Start, std::uint16_t Count);
void PutDiagnostics(TModbusBuffer& B, TDiagnosticAction Action);
void PutReadFileRecord(TModbusBuffer& B, const TModbusFileRecordList& List);
void PutWriteFileRecord(TModbusBuffer& B, const TModbusFileRecordList& List);
void PutMaskWriteSingleRegister(TModbusBuffer& B, std::uint16_t RegAddr, std::uint16_t AndMask,
                                std::uint16_t OrMask);
void PutReadWriteMultipleRegisters(TModbusBuffer& B, std::uint16_t StartRegToRead,
                                   std::uint16_t RegCountToRead, std::uint16_t StartRegToWrite,
                                   const TRegValues& RegValuesToWrite);
void PutCustom(TModbusBuffer& B, std::uint8_t Command, const TFrameData& RequestData);
void PutWriteSingleCoil(TModbusBuffer& B, std::uint16_t BitAddr, bool BitValue);
void PutWriteSingleRegister(TModbusBuffer& B, std::uint16_t RegAddr, std::uint16_t RegValue);
void PutWriteMultipleCoils(TModbusBuffer& B, std::uint16_t StartBit, const TBitValues& Bits);
void PutWriteMultipleRegisters(TModbusBuffer& B, std::uint16_t StartReg, const TRegValues& Values);

}  // namespace query
}  // namespace modbus
