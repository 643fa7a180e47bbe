#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace diag {

// What a technician needs to read an RTU frame off the line at a glance: whose it is, which
// function, which registers, and whether it arrived whole. Any bytes of any length give a
// summary; what cannot be told from them stays empty.
struct TFrameSummary {
  bool CheckOk = false;  // long enough and its CRC matches
  std::uint8_t Address = 0;
  std::uint8_t Function = 0;  // without the exception bit
  bool Exception = false;
  std::uint8_t ExceptionCode = 0;
  std::optional<std::uint16_t> Start;
  std::optional<std::uint16_t> Count;     // registers or bits
  std::optional<std::uint16_t> Value;     // single writes
  bool ValueHidden = false;               // a single write's value that is a secret
  std::optional<std::uint8_t> ByteCount;  // replies to reads, multiple writes
};

// Sent: a query as the client builds it. Received: a reply to one.
TFrameSummary Summarize(bool Sent, const std::uint8_t* Data, std::size_t Size);

// "read holding registers", "write multiple registers", "function 65".
std::string FunctionName(std::uint8_t Function);

}  // namespace diag
