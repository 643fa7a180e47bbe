/*
 * Converts between buffered frames and their RTU or ASCII wire form, and inspects decoded replies.
 * On the way out EmitErrorCheck must run before EncodeFrame, which copies the bytes or expands
 * them to hex but adds no check itself. On the way in DecodeFrame fills the buffer, check bytes
 * included, and reports whether the check matches. The inspection functions read fixed offsets
 * without looking at the size first, so they belong after a successful decode.
 */
#include "modbus/frame_codec.h"

#include <cstring>

#include "modbus/checksums.h"
#include "modbus/modbus_error.h"

namespace modbus {

namespace {
constexpr char HexDigits[] = "0123456789ABCDEF";

// Deliberately lenient: characters are not validated, a malformed pair gives a wrong byte
// and the LRC rejects the frame.
std::uint8_t DigitValue(std::uint8_t C) {
  // 'A' is 65 and gives 10; '0' is 48 and gives 0.
  return static_cast<std::uint8_t>(C > 64 ? C - 55 : C - 48);
}
}  // namespace

std::int32_t TFrameCodec::MinimumFrameSize(TTransmissionMode TM, TConnectionMode CM) {
  const bool Client = CM == cmClient;
  // Address, function code and check take 4 bytes in RTU and 3 in ASCII. A client receives
  // replies, and the shortest of those also carries an exception code.
  if (TM == tmRTU) return Client ? 5 : 4;
  return Client ? 4 : 3;
}

void TFrameCodec::EmitErrorCheck(TModbusBuffer& Buffer) const {
  if (TransmissionMode == tmRTU) {
    // The CRC goes out low byte first, the order DecodeFrame compares in.
    Buffer.PutWordLoHi(Buffer.CRC16());
  } else {
    Buffer.PutByte(Buffer.LRC8());
  }
}

std::int32_t TFrameCodec::EncodeFrame(const TModbusBuffer& Buffer, std::uint8_t* Dest,
                                      std::int32_t DestSize) const {
  const std::int32_t Size = Buffer.Size();
  if (Size == 0) return 0;
  const std::uint8_t* Src = Buffer.StartPtr();
  if (TransmissionMode == tmRTU) {
    if (Size > DestSize) Raise(msg::EncodeFailed);
    std::memcpy(Dest, Src, static_cast<std::size_t>(Size));
    return Size;
  }
  // Two hex digits per byte plus colon, CR and LF: 6 buffer bytes become 15 characters.
  const std::int32_t Len = 2 * Size + 3;
  if (Len > DestSize) Raise(msg::EncodeFailed);
  std::uint8_t* P = Dest;
  *P++ = ':';
  for (std::int32_t I = 0; I < Size; ++I) {
    *P++ = static_cast<std::uint8_t>(HexDigits[Src[I] >> 4]);
    *P++ = static_cast<std::uint8_t>(HexDigits[Src[I] & 0x0F]);
  }
  *P++ = 0x0D;
  *P++ = 0x0A;
  return Len;
}

bool TFrameCodec::DecodeFrame(const std::uint8_t* Data, TModbusBuffer& Buffer,
                              std::int32_t DataSize) const {
  Buffer.SetSize(0);
  const std::int32_t MinSize = MinimumFrameSize();
  std::uint8_t* Out = Buffer.StartPtr();
  if (TransmissionMode == tmRTU) {
    if (DataSize < MinSize) return false;
    if (DataSize > Buffer.Capacity()) Raise(msg::DecodeFailed);
    std::memcpy(Out, Data, static_cast<std::size_t>(DataSize));
    Buffer.SetSize(DataSize);
    const std::uint16_t Crc = CRC16(Out, static_cast<std::size_t>(DataSize - 2));
    return Out[DataSize - 2] == static_cast<std::uint8_t>(Crc) &&
           Out[DataSize - 1] == static_cast<std::uint8_t>(Crc >> 8);
  }
  // The length test stands first so that the first and the last two characters exist when they are
  // read. A colon, digit pairs, CR and LF always add up to an odd length.
  if (DataSize < MinSize + 3 || DataSize % 2 == 0 || Data[0] != ':' || Data[DataSize - 2] != 0x0D ||
      Data[DataSize - 1] != 0x0A) {
    return false;
  }
  const std::int32_t Count = (DataSize - 3) / 2;
  if (Count > Buffer.Capacity()) Raise(msg::DecodeFailed);
  for (std::int32_t I = 0; I < Count; ++I) {
    Out[I] =
        static_cast<std::uint8_t>((DigitValue(Data[1 + 2 * I]) << 4) + DigitValue(Data[2 + 2 * I]));
  }
  Buffer.SetSize(Count);
  return LRC8(Out, static_cast<std::size_t>(Count - 1)) == Out[Count - 1];
}

bool TFrameCodec::SameAddress(const TModbusBuffer& Query, const TModbusBuffer& Reply) {
  return Reply.StartPtr()[0] == Query.StartPtr()[0];
}

bool TFrameCodec::SameCommand(const TModbusBuffer& Query, const TModbusBuffer& Reply) {
  // An exception reply repeats the function code with bit 7 set, so the bit is masked off: 0x83
  // matches a query with 3.
  return (Reply.StartPtr()[1] & 0x7F) == Query.StartPtr()[1];
}

bool TFrameCodec::IsExceptionReply(const TModbusBuffer& Reply) const {
  // An exception reply has one exact size, 5 bytes in RTU and 4 in ASCII. cmClient is passed
  // explicitly so that the result does not depend on this codec's own connection mode.
  return Reply.Size() == MinimumFrameSize(TransmissionMode, cmClient) && Reply.StartPtr()[1] > 0x80;
}

void TFrameCodec::GetExceptionInfo(const TModbusBuffer& Reply, TTransactionInfo& Info) {
  Info.ExceptionCode = Reply.StartPtr()[2];
  Info.Exception = ExceptionFromCode(Info.ExceptionCode);
}

TServerException ExceptionFromCode(std::uint8_t Code) {
  return (Code >= 1 && Code <= 8) ? static_cast<TServerException>(Code) : seUnknown;
}

}  // namespace modbus
