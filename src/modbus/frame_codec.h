#pragma once

#include <cstdint>

#include "modbus/modbus_buffer.h"
#include "modbus/modbus_types.h"

namespace modbus {

// The wire format of RTU and ASCII frames and the inspection rules the worker and the
// client apply. Pure functions of the transmission and connection modes, so the fuzzer and
// the tests can drive them without a port.
struct TFrameCodec {
  TTransmissionMode TransmissionMode = tmRTU;
  TConnectionMode ConnectionMode = cmClient;

  // Smallest valid frame in bytes (error check included) for this connection mode.
  std::int32_t MinimumFrameSize() const {
    return MinimumFrameSize(TransmissionMode, ConnectionMode);
  }
  static std::int32_t MinimumFrameSize(TTransmissionMode TM, TConnectionMode CM);

  // Appends the error check of the bytes before the cursor.
  void EmitErrorCheck(TModbusBuffer& Buffer) const;
  // Size of the error check on the wire-byte level: 2 (CRC) or 1 (LRC).
  std::int32_t ErrorCheckSize() const { return TransmissionMode == tmRTU ? 2 : 1; }

  // Buffer bytes 0..Size-1 to wire bytes; returns the wire length. Raises
  // "Failed to encode frame" when Dest is too small.
  std::int32_t EncodeFrame(const TModbusBuffer& Buffer, std::uint8_t* Dest,
                           std::int32_t DestSize) const;

  // Wire bytes to buffer content; returns whether a frame with a valid check was decoded.
  // Raises "Failed to decode frame" when the frame does not fit the buffer.
  bool DecodeFrame(const std::uint8_t* Data, TModbusBuffer& Buffer, std::int32_t DataSize) const;

  // Inspection of decoded frames (the header is the single address byte).
  static std::uint8_t FrameAddress(const TModbusBuffer& Frame) { return Frame.StartPtr()[0]; }
  static std::uint8_t FrameCommand(const TModbusBuffer& Frame) { return Frame.StartPtr()[1]; }
  static bool SameAddress(const TModbusBuffer& Query, const TModbusBuffer& Reply);
  static bool SameCommand(const TModbusBuffer& Query, const TModbusBuffer& Reply);
  bool IsExceptionReply(const TModbusBuffer& Reply) const;
  // Fills ExceptionCode and Exception from an exception reply.
  static void GetExceptionInfo(const TModbusBuffer& Reply, TTransactionInfo& Info);
};

// Maps a raw exception code to its TServerException (1..8 keep their value).
TServerException ExceptionFromCode(std::uint8_t Code);

}  // namespace modbus
