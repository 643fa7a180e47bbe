#pragma once

#include <cstddef>
#include <cstdint>

#include "modbus/serial_device.h"

namespace modbus {

// The size in bytes, check included, of the RTU reply to Query as far as Reply's first Got
// bytes tell it. ReplySizeUnknownYet: more bytes are needed to tell (at most three).
// ReplySizeUntold: the function code does not tell (custom and unknown functions, a 0x80
// that is no exception), so only the silence after the reply ends it.
inline constexpr std::int32_t ReplySizeUnknownYet = 0;
inline constexpr std::int32_t ReplySizeUntold = -1;
std::int32_t ExpectedReplySize(const std::uint8_t* Query, std::int32_t QuerySize,
                               const std::uint8_t* Reply, std::size_t Got);

// Ends a client's read of an RTU reply at the last byte of a reply whose size its first
// bytes announce and whose CRC is right. Anything else (a failed check, a byte beyond the
// announced size, a size nobody announces) leaves the read to end at the silence as
// always, so a corrupted byte count can never cut a reply short and leave its tail on the
// line. With the query echoed ahead of the reply, the echo alone is a whole frame (the
// worker then reads the reply) and a reply behind it is judged on its own.
class TReplyFrameEnd final : public TFrameEnd {
 public:
  // Query: the RTU query as sent; it must outlive this object.
  TReplyFrameEnd(const std::uint8_t* Query, std::int32_t QuerySize, bool EchoFirst)
      : FQuery(Query), FQuerySize(QuerySize), FEchoFirst(EchoFirst) {}

  bool IsWholeFrame(const std::uint8_t* Data, std::size_t Size) const override;

 private:
  bool IsWholeReply(const std::uint8_t* Data, std::size_t Size) const;

  const std::uint8_t* FQuery;
  std::int32_t FQuerySize;
  bool FEchoFirst;
};

}  // namespace modbus
