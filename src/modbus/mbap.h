#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace modbus {

// Modbus TCP's MBAP header: transaction identifier, protocol identifier (always 0), the
// count of the bytes that follow (unit identifier and PDU), and the unit identifier.
inline constexpr std::size_t MbapHeaderSize = 7;
// A PDU holds at most 253 bytes, as in RTU.
inline constexpr std::uint16_t MbapMaxLength = 1 + 253;

struct TMbapHeader {
  std::uint16_t TransactionId = 0;
  std::uint16_t Length = 0;  // unit identifier + PDU
  std::uint8_t Unit = 0;
};

// The header at Data (MbapHeaderSize bytes), or nothing when it cannot start a frame (a
// protocol other than Modbus, a length no PDU has): the stream is then out of step.
std::optional<TMbapHeader> DecodeMbapHeader(const std::uint8_t* Data);

// The RTU frame (address, PDU, CRC) as an MBAP frame with the given transaction
// identifier; nothing when the frame is too short or too long to be one.
std::optional<std::vector<std::uint8_t>> RtuToMbap(const std::uint8_t* Rtu, std::size_t Size,
                                                   std::uint16_t TransactionId);

// A whole MBAP frame as the RTU frame the rest of the library speaks: the unit identifier as
// the address, then the PDU and its CRC.
std::vector<std::uint8_t> MbapToRtu(const std::uint8_t* Frame, std::size_t Size);

// Takes the reply to the query sent with TransactionId from the head of Pending, the bytes
// received so far: whole frames before it (late replies to queries given up on) are dropped,
// and a header that cannot start a frame drops everything (the stream is out of step, and
// nothing after it can be trusted to start one). Returns the reply as an RTU frame, or
// nothing while it has not come whole; Pending then keeps what may still be part of it.
std::optional<std::vector<std::uint8_t>> TakeMbapReply(std::vector<std::uint8_t>& Pending,
                                                       std::uint16_t TransactionId);

}  // namespace modbus
