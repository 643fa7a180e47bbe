/*
 * Carries RTU frames over Modbus TCP by changing the wrapping: one direction drops the CRC and
 * prepends a header, the other strips the header and computes a new CRC. TakeMbapReply builds on
 * this, cutting frames from the received bytes until one matches the transaction identifier. The
 * unit identifier doubles as the RTU address, so it is both the last header byte and the first
 * byte the length counts; hence MbapHeaderSize - 1.
 */
#include "modbus/mbap.h"

#include "modbus/checksums.h"

namespace modbus {

std::optional<TMbapHeader> DecodeMbapHeader(const std::uint8_t* Data) {
  TMbapHeader H;
  H.TransactionId = static_cast<std::uint16_t>(Data[0] << 8 | Data[1]);
  const auto Protocol = static_cast<std::uint16_t>(Data[2] << 8 | Data[3]);
  H.Length = static_cast<std::uint16_t>(Data[4] << 8 | Data[5]);
  H.Unit = Data[6];
  // At least the unit identifier and a function code.
  if (Protocol != 0 || H.Length < 2 || H.Length > MbapMaxLength) return std::nullopt;
  return H;
}

std::optional<std::vector<std::uint8_t>> RtuToMbap(const std::uint8_t* Rtu, std::size_t Size,
                                                   std::uint16_t TransactionId) {
  // Address, function code, CRC at least.
  if (Size < 4 || Size - 2 > MbapMaxLength) return std::nullopt;
  const std::size_t Length = Size - 2;  // the CRC stays behind; TCP checks its own bytes
  std::vector<std::uint8_t> Frame;
  // An 8-byte RTU query has Length 6 and becomes 12 bytes.
  Frame.reserve(MbapHeaderSize - 1 + Length);
  Frame.push_back(static_cast<std::uint8_t>(TransactionId >> 8));
  Frame.push_back(static_cast<std::uint8_t>(TransactionId));
  Frame.push_back(0);
  Frame.push_back(0);
  Frame.push_back(static_cast<std::uint8_t>(Length >> 8));
  Frame.push_back(static_cast<std::uint8_t>(Length));
  Frame.insert(Frame.end(), Rtu, Rtu + Length);
  return Frame;
}

std::vector<std::uint8_t> MbapToRtu(const std::uint8_t* Frame, std::size_t Size) {
  // Size must cover at least the 6 bytes skipped here; TakeMbapReply passes the size of a whole
  // frame.
  std::vector<std::uint8_t> Rtu(Frame + MbapHeaderSize - 1, Frame + Size);
  const std::uint16_t Crc = CRC16(Rtu.data(), Rtu.size());
  Rtu.push_back(static_cast<std::uint8_t>(Crc & 0xFF));
  Rtu.push_back(static_cast<std::uint8_t>(Crc >> 8));
  return Rtu;
}

std::optional<std::vector<std::uint8_t>> TakeMbapReply(std::vector<std::uint8_t>& Pending,
                                                       std::uint16_t TransactionId) {
  while (Pending.size() >= MbapHeaderSize) {
    const auto Header = DecodeMbapHeader(Pending.data());
    if (!Header) {
      Pending.clear();
      return std::nullopt;
    }
    const std::size_t Whole = MbapHeaderSize - 1 + Header->Length;
    // Nothing is removed here, so the caller can append more bytes and call again.
    if (Pending.size() < Whole) return std::nullopt;
    const auto End = Pending.begin() + static_cast<std::ptrdiff_t>(Whole);
    std::optional<std::vector<std::uint8_t>> Reply;
    // The reply is copied out before the erase destroys its bytes. A frame with another identifier
    // is erased as well, and the loop goes on to the next.
    if (Header->TransactionId == TransactionId) Reply = MbapToRtu(Pending.data(), Whole);
    Pending.erase(Pending.begin(), End);
    if (Reply) return Reply;
  }
  return std::nullopt;
}

}  // namespace modbus
