#pragma once

#include <cstdint>

#include "modbus/frame_codec.h"
#include "modbus/modbus_transaction.h"
#include "modbus/modbus_types.h"

namespace modbus {

// What the client worker makes of the N bytes one read gave it, for the transaction T in
// flight: decodes them into T's reply buffer and returns the outcome, first match wins
// (nothing, not a frame, another server's frame, another function's reply, an exception,
// a normal reply). For an exception reply it also fills T.Info's Exception and
// ExceptionCode; it leaves T.Info.Reply to the caller. A free function so that the fuzzer
// drives exactly the worker's rules without a port.
TServerReply ClassifyReply(const TFrameCodec& Codec, TModbusTransaction& T,
                           const std::uint8_t* Reply, std::int32_t N);

}  // namespace modbus
