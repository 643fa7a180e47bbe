// A Modbus TCP gateway's byte stream as the TCP device meets it: arriving in pieces of any
// size, each piece added to what is pending and every whole reply taken from its head.
// Beyond "no crash", for any input:
//   - a reply taken is an RTU frame of 4 to 256 bytes with a right check;
//   - it is the unit identifier and PDU of a frame of the stream that carried the
//     transaction identifier asked for, never bytes from anywhere else;
//   - what stays pending is less than a header, or starts with a header that can start a
//     frame whose bytes have not all come;
//   - pending never holds more than was received.
//
// Input: bytes 0-1 = the transaction identifier asked for, byte 2 = the size of the pieces
// (0 counts as 1), then the stream.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "modbus/checksums.h"
#include "modbus/mbap.h"

using namespace modbus;

namespace {

// libFuzzer treats an abort as a finding and keeps the input that caused it.
void Check(bool Condition) {
  if (!Condition) std::abort();
}

// Whether Rtu (without its check) follows, in Stream, a header with TransactionId.
bool CameFrom(const std::vector<std::uint8_t>& Rtu, const std::uint8_t* Stream, std::size_t Size,
              std::uint16_t TransactionId) {
  const std::size_t Body = Rtu.size() - 2;
  for (std::size_t I = 0; I + MbapHeaderSize - 1 + Body <= Size; ++I) {
    if (Stream[I] != TransactionId >> 8 || Stream[I + 1] != (TransactionId & 0xFF)) continue;
    if (std::equal(Rtu.begin(), Rtu.begin() + static_cast<std::ptrdiff_t>(Body),
                   Stream + I + MbapHeaderSize - 1))
      return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 3) return 0;
  const auto TransactionId = static_cast<std::uint16_t>(Data[0] << 8 | Data[1]);
  const std::size_t Piece = std::max<std::size_t>(Data[2], 1);
  const std::uint8_t* Stream = Data + 3;
  const std::size_t StreamSize = Size - 3;

  std::vector<std::uint8_t> Pending;
  std::size_t Received = 0;
  while (Received < StreamSize) {
    const std::size_t N = std::min(Piece, StreamSize - Received);
    Pending.insert(Pending.end(), Stream + Received, Stream + Received + N);
    Received += N;
    while (const auto Rtu = TakeMbapReply(Pending, TransactionId)) {
      Check(Rtu->size() >= 4 && Rtu->size() <= 256);
      Check(CRC16(Rtu->data(), Rtu->size()) == 0);
      Check(CameFrom(*Rtu, Stream, Received, TransactionId));
    }
    Check(Pending.size() <= Received);
    if (Pending.size() >= MbapHeaderSize) {
      const auto Header = DecodeMbapHeader(Pending.data());
      Check(Header.has_value());
      Check(Pending.size() < MbapHeaderSize - 1 + Header->Length);
    }
  }
  return 0;
}
