// The frame layer: buffer cursor rules, error checks, RTU/ASCII framing, inspection rules,
// bit packing and file records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modbus/bit_packing.h"
#include "modbus/checksums.h"
#include "modbus/file_record.h"
#include "modbus/frame_codec.h"
#include "modbus/modbus_buffer.h"
#include "modbus/modbus_error.h"
#include "modbus/query_builder.h"

using namespace modbus;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Expects Fn to raise EModbusError with exactly Text.
template <typename F>
void ExpectError(F&& Fn, const std::string& Text) {
  // A call that raises nothing reaches ADD_FAILURE, which records a failure and lets the test go
  // on. An exception of another type is not caught here and fails the test through gtest itself.
  try {
    Fn();
    ADD_FAILURE() << "no error, expected \"" << Text << "\"";
  } catch (const EModbusError& E) {
    EXPECT_EQ(E.what(), Text);
  }
}

// Setting the size to 0 also pulls the cursor back to 0, so the block lands at the start whatever
// the buffer held. The cursor ends up behind the last byte. With empty Data this becomes an empty
// PutBlock, which the buffer accepts as nothing to do.
void Fill(TModbusBuffer& B, const Bytes& Data) {
  B.SetSize(0);
  B.PutBlock(Data.data(), static_cast<std::int32_t>(Data.size()));
}

// Copies by size from the start and leaves the cursor out of it, so it can be called at any point
// of a test.
Bytes Content(const TModbusBuffer& B) {
  return Bytes(B.StartPtr(), B.StartPtr() + B.Size());
}

Bytes Ascii(const std::string& S) {
  return Bytes(S.begin(), S.end());
}

}  // namespace

TEST(Checksums, KnownVectors) {
  const Bytes Query = {0x01, 0x03, 0x00, 0x00, 0x00, 0x0A};
  const std::uint16_t Crc = CRC16(Query.data(), Query.size());
  // The CRC is the word 0xCDC5, and RTU sends its low byte first, so the wire shows C5 CD.
  EXPECT_EQ(Crc & 0xFF, 0xC5);  // sent first
  EXPECT_EQ(Crc >> 8, 0xCD);
  // The LRC is the two's complement of the byte sum: 0x01 + 0x03 + 0x0A = 0x0E, and 0x100 - 0x0E =
  // 0xF2.
  EXPECT_EQ(LRC8(Query.data(), Query.size()), 0xF2);
  // The published check value of CRC-16/MODBUS.
  const Bytes Check = Ascii("123456789");
  EXPECT_EQ(CRC16(Check.data(), Check.size()), 0x4B37);
  // With no bytes to work on, the CRC stays at its starting value and the null pointer is not
  // read.
  EXPECT_EQ(CRC16(nullptr, 0), 0xFFFF);
}

TEST(ModbusBuffer, PutAndGetFollowTheCursorRules) {
  TModbusBuffer B(8);
  B.PutByte(0x11);
  B.PutWordHiLo(0x2233);
  B.PutWordLoHi(0x4455);
  EXPECT_EQ(Content(B), (Bytes{0x11, 0x22, 0x33, 0x55, 0x44}));
  EXPECT_EQ(B.Position(), 5);

  B.Seek(smBufStart);
  EXPECT_EQ(B.GetByte(), 0x11);
  EXPECT_EQ(B.GetByte(), 0x11) << "Get must not move the cursor";
  B.Seek(smNextByte);
  EXPECT_EQ(B.GetWordHiLo(), 0x2233);
  // The cursor goes from 1 to 3, where 0x55 0x44 read low byte first gives 0x4455. smPriorWord
  // then takes the same two bytes back to 1.
  B.Seek(smNextWord);
  EXPECT_EQ(B.GetWordLoHi(), 0x4455);
  B.Seek(smPriorWord);
  EXPECT_EQ(B.Position(), 1);
  // The end is the size, 5 bytes written, and not the capacity of 8.
  B.Seek(smBufEnd);
  EXPECT_EQ(B.Position(), 5);

  // Reads are checked against the capacity, not the size.
  EXPECT_NO_THROW(B.GetWordHiLo());
  std::uint8_t Block[3];
  // From position 5 three bytes reach exactly the capacity of 8; a fourth would pass it.
  EXPECT_NO_THROW(B.GetBlock(Block, 3));
  ExpectError([&] { B.GetBlock(Block, 4); }, msg::NotEnoughSpace);
}

TEST(ModbusBuffer, RangeErrorsCarryTheValueAndChangeNothing) {
  TModbusBuffer B(4);
  B.PutBlock("\x01\x02\x03", 3);
  // The cursor may stand at the size, here 3, but not beyond it, even though the capacity is 4.
  ExpectError([&] { B.Seek(smNextByte); }, "Buffer position is invalid (4)");
  ExpectError([&] { B.SetPosition(-1); }, "Buffer position is invalid (-1)");
  ExpectError([&] { B.SetSize(5); }, "Buffer size is invalid (5)");
  ExpectError([&] { B.SetSize(-1); }, "Buffer size is invalid (-1)");
  // One byte is free and a word needs two. The refused word must not leave half of itself behind,
  // which the position and size below confirm.
  ExpectError([&] { B.PutWordHiLo(1); }, msg::NotEnoughSpace);
  EXPECT_EQ(B.Position(), 3);
  EXPECT_EQ(B.Size(), 3);
  B.PutByte(4);
  ExpectError([&] { B.PutByte(5); }, msg::NotEnoughSpace);
  EXPECT_EQ(Content(B), (Bytes{1, 2, 3, 4}));

  B.PutBlock(nullptr, 0);  // an empty block is nothing, even at the end
  B.SetSize(2);
  EXPECT_EQ(B.Position(), 2) << "lowering the size pulls the cursor down";
  B.SetPosition(1);
  // Raising the size leaves the cursor where it was; only lowering the size below the cursor moves
  // it.
  B.SetSize(3);
  EXPECT_EQ(B.Position(), 1);
}

TEST(ModbusBuffer, ErrorChecksCoverBytesBeforeTheCursor) {
  TModbusBuffer B(16);
  Fill(B, {0x01, 0x03, 0x00, 0x00, 0x00, 0x0A, 0xEE});
  // The cursor stands behind the six query bytes, so 0xEE is left out and the results match those
  // of the plain checksum functions for the same query.
  B.SetPosition(6);
  EXPECT_EQ(B.CRC16(), 0xCDC5);
  EXPECT_EQ(B.LRC8(), 0xF2);
}

TEST(FrameCodec, EncodesRtuAndAsciiWithTheirChecks) {
  TModbusBuffer B(256);
  B.PutBlock("\x01\x03\x00\x00\x00\x0A", 6);
  TFrameCodec Rtu{tmRTU, cmClient};
  // The check is appended to the buffer itself, at the cursor. EncodeFrame adds none of its own,
  // so it must come after EmitErrorCheck.
  Rtu.EmitErrorCheck(B);
  EXPECT_EQ(Content(B), (Bytes{0x01, 0x03, 0x00, 0x00, 0x00, 0x0A, 0xC5, 0xCD}));
  std::uint8_t Out[600];
  EXPECT_EQ(Rtu.EncodeFrame(B, Out, sizeof Out), 8);
  // The frame takes 8 bytes, so room for 7 is refused with an error and not cut short.
  ExpectError([&] { Rtu.EncodeFrame(B, Out, 7); }, msg::EncodeFailed);

  TModbusBuffer A(255);
  A.PutBlock("\x01\x03\x00\x00\x00\x0A", 6);
  TFrameCodec AsciiCodec{tmASCII, cmClient};
  AsciiCodec.EmitErrorCheck(A);
  // The LRC sits in the buffer as one binary byte. Encoding writes a colon, two hex digits for
  // each of the 7 bytes, then CR and LF: 1 + 14 + 2 = 17 characters.
  const std::int32_t N = AsciiCodec.EncodeFrame(A, Out, sizeof Out);
  EXPECT_EQ(Bytes(Out, Out + N), Ascii(":01030000000AF2\r\n"));
  ExpectError([&] { AsciiCodec.EncodeFrame(A, Out, N - 1); }, msg::EncodeFailed);

  TModbusBuffer Empty(8);
  // An empty buffer encodes to nothing, so an output size of 0 is enough and no error is raised.
  EXPECT_EQ(Rtu.EncodeFrame(Empty, Out, 0), 0);
}

struct TDecodeCase {
  // Becomes the last part of the gtest name, so it must be unique in the suite and hold only
  // letters, digits or underscores.
  const char* Name;
  TTransmissionMode TM;
  // Changes the shortest frame accepted: four RTU bytes pass for a server or a monitor but not for
  // a client.
  TConnectionMode CM;
  Bytes Wire;
  bool Valid;
  Bytes Decoded;  // checked when valid
};
// Test names show the case's name, not a dump of its bytes.
void PrintTo(const TDecodeCase& C, std::ostream* Os) {
  *Os << C.Name;
}

class FrameDecode : public testing::TestWithParam<TDecodeCase> {};

TEST_P(FrameDecode, ClassifiesWireBytes) {
  const auto& C = GetParam();
  // The longest RTU frame has 256 bytes with its two CRC bytes. The ASCII form has a single LRC
  // byte instead, so its binary content is one byte shorter.
  TModbusBuffer B(C.TM == tmRTU ? 256 : 255);
  TFrameCodec Codec{C.TM, C.CM};
  EXPECT_EQ(Codec.DecodeFrame(C.Wire.data(), B, static_cast<std::int32_t>(C.Wire.size())), C.Valid);
  if (C.Valid) {
    // The decoded content keeps its check bytes, CRC or LRC. After a refused frame nothing is said
    // about what the buffer holds.
    EXPECT_EQ(Content(B), C.Decoded);
  }
}

const Bytes ReadQuery = {0x01, 0x03, 0x00, 0x00, 0x00, 0x0A, 0xC5, 0xCD};
// 4 bytes with a correct CRC: address, function, CRC.
const Bytes Short4 = {0x01, 0x07, 0x41, 0xE2};

// Each bad frame returns false and raises nothing. A whole ASCII frame has an odd length, one
// colon plus pairs of digits plus CR and LF, so 18 characters cannot be one. Hex digits must be
// upper case: lower-case ones give other values, and the LRC then fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameDecode,
    testing::Values(
        TDecodeCase{"RtuGood", tmRTU, cmClient, ReadQuery, true, ReadQuery},
        TDecodeCase{"RtuBadCrc",
                    tmRTU,
                    cmClient,
                    {0x01, 0x03, 0x00, 0x00, 0x00, 0x0A, 0xC5, 0xCE},
                    false,
                    {}},
        TDecodeCase{"RtuFourBytesIsNoClientFrame", tmRTU, cmClient, Short4, false, {}},
        TDecodeCase{"RtuFourBytesIsAServerFrame", tmRTU, cmServer, Short4, true, Short4},
        TDecodeCase{"RtuFourBytesInMonitor", tmRTU, cmMonitor, Short4, true, Short4},
        TDecodeCase{"RtuEmpty", tmRTU, cmServer, {}, false, {}},
        TDecodeCase{"AsciiGood",
                    tmASCII,
                    cmClient,
                    Ascii(":01030000000AF2\r\n"),
                    true,
                    {0x01, 0x03, 0x00, 0x00, 0x00, 0x0A, 0xF2}},
        TDecodeCase{
            "AsciiLowerCaseIsMisread", tmASCII, cmClient, Ascii(":01030000000af2\r\n"), false, {}},
        TDecodeCase{"AsciiBadLrc", tmASCII, cmClient, Ascii(":01030000000AF3\r\n"), false, {}},
        TDecodeCase{"AsciiNoColon", tmASCII, cmClient, Ascii(";01030000000AF2\r\n"), false, {}},
        TDecodeCase{"AsciiNoCr", tmASCII, cmClient, Ascii(":01030000000AF2\n\n"), false, {}},
        TDecodeCase{"AsciiNoLf", tmASCII, cmClient, Ascii(":01030000000AF2\r\r"), false, {}},
        TDecodeCase{
            "AsciiEvenLength", tmASCII, cmClient, Ascii(":01030000000AF2\r\n\n"), false, {}},
        TDecodeCase{"AsciiTooShort", tmASCII, cmClient, Ascii(":01\r\n"), false, {}},
        TDecodeCase{"AsciiShortServerFrame",
                    tmASCII,
                    cmServer,
                    Ascii(":0107F8\r\n"),
                    true,
                    {0x01, 0x07, 0xF8}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(FrameCodec, OversizedFramesRaise) {
  TFrameCodec Rtu{tmRTU, cmClient};
  TModbusBuffer Small(8);
  Bytes Nine(9, 0);
  // A frame larger than the buffer raises instead of returning false. Nine zero bytes have a wrong
  // CRC as well, so the size has to be judged before the check.
  ExpectError([&] { Rtu.DecodeFrame(Nine.data(), Small, 9); }, msg::DecodeFailed);
  TFrameCodec Asc{tmASCII, cmClient};
  Bytes Text = Ascii(":000000000000000000\r\n");  // 9 bytes of content
  ExpectError([&] { Asc.DecodeFrame(Text.data(), Small, static_cast<std::int32_t>(Text.size())); },
              msg::DecodeFailed);
}

TEST(FrameCodec, InspectionRules) {
  struct TCase {
    TTransmissionMode TM;
    Bytes Reply;
    bool Exception;
  };
  // An exception reply has a function code above 0x80 and an exact length: address, function, code
  // and check make 5 bytes in RTU and 4 in ASCII, where the LRC is one byte.
  const TCase Cases[] = {
      {tmRTU, {0x01, 0x83, 0x02, 0xC0, 0xF1}, true},
      {tmRTU, {0x01, 0x80, 0x02, 0x00, 0x00}, false},  // 0x80 itself is not an exception
      {tmRTU,
       {0x01, 0x83, 0x02, 0x00, 0x00, 0x00},
       false},  // an exception reply is exactly 5 bytes
      {tmASCII, {0x01, 0x83, 0x02, 0x7A}, true},
      {tmASCII, {0x01, 0x83, 0x02, 0x00, 0x7A}, false},
  };
  for (const auto& C : Cases) {
    TModbusBuffer B(256);
    Fill(B, C.Reply);
    // The extra parentheses keep the comma inside the braces from splitting the macro's argument.
    EXPECT_EQ((TFrameCodec{C.TM, cmClient}.IsExceptionReply(B)), C.Exception);
  }

  TModbusBuffer Q(256), R(256);
  Fill(Q, {0x01, 0x03});
  Fill(R, {0x01, 0x83, 0x0B, 0, 0});
  EXPECT_TRUE(TFrameCodec::SameAddress(Q, R));
  // The exception bit is ignored in the comparison: 0x83 answers command 0x03.
  EXPECT_TRUE(TFrameCodec::SameCommand(Q, R));
  TTransactionInfo Info;
  TFrameCodec::GetExceptionInfo(R, Info);
  // The raw code is kept even when it has no named exception, so 0x0B still arrives as 11 beside
  // seUnknown.
  EXPECT_EQ(Info.ExceptionCode, 11);
  EXPECT_EQ(Info.Exception, seUnknown);
  // Here both differ: address 2 against 1, and 0x84 without its exception bit is 4 against 3.
  Fill(R, {0x02, 0x84, 0x06, 0, 0});
  EXPECT_FALSE(TFrameCodec::SameAddress(Q, R));
  EXPECT_FALSE(TFrameCodec::SameCommand(Q, R));
  TFrameCodec::GetExceptionInfo(R, Info);
  EXPECT_EQ(Info.Exception, seServerBusy);
  EXPECT_EQ(ExceptionFromCode(0), seUnknown);
  EXPECT_EQ(ExceptionFromCode(8), seMemoryParityError);
  EXPECT_EQ(ExceptionFromCode(9), seUnknown);
}

TEST(BitPacking, NineBooleansTakeTwoBytes) {
  TBitValues Bits = {true, false, true, false, false, false, false, true, true};
  TModbusBuffer B(8);
  PackBits(Bits, B);
  // The first boolean goes to the lowest bit. Bits 0, 2 and 7 give 1 + 4 + 128 = 0x85, and the
  // ninth value becomes bit 0 of the second byte.
  EXPECT_EQ(Content(B), (Bytes{0x85, 0x01}));
  EXPECT_EQ(PackedSize(9), 2);
  EXPECT_EQ(PackedSize(8), 1);
  EXPECT_EQ(PackedSize(0), 0);

  // Unpacking starts at the cursor, which packing left behind the last byte, so it has to go back
  // first.
  B.Seek(smBufStart);
  TBitValues Back;
  // The count must be passed in, as two bytes could stand for anything from 9 to 16 booleans.
  UnpackBits(B, 9, Back);
  EXPECT_EQ(Back, Bits);

  // The second byte is read only when a ninth bit is wanted; past the end raises, with
  // what was read already stored.
  TModbusBuffer One(8);
  One.PutByte(0xFF);
  One.Seek(smBufStart);
  // Starts as all false, so a true value at index 7 can only come from the byte read before the
  // error.
  TBitValues Partial(9, false);
  ExpectError([&] { UnpackBits(One, 9, Partial); }, "Buffer position is invalid (2)");
  EXPECT_TRUE(Partial[7]);
}

TEST(FileRecord, RangeEndsAtRegister9999) {
  // Registers 9990 to 9999 are exactly ten. An eleventh would be 10000, and the error then names
  // the starting register, not the count.
  TModbusFileRecord Ok(4, 9990, 10);
  EXPECT_EQ(Ok.RegCount(), 10);
  ExpectError([] { TModbusFileRecord Bad(4, 9990, 11); },
              "Starting register index is invalid (9990)");
  ExpectError([&] { Ok.SetRegCount(11); }, "Starting register index is invalid (9990)");
  EXPECT_EQ(Ok.RegCount(), 10) << "a refused resize changes nothing";
  // Valid indexes run from 0 to RegCount() - 1, counted within the record and not from its
  // starting register.
  ExpectError([&] { Ok.RegValue(10); }, "Register index is invalid (10)");
  ExpectError([&] { Ok.SetRegValue(-1, 0); }, "Register index is invalid (-1)");
  Ok.SetRegValue(9, 0xBEEF);
  // Moving the start keeps the values: index 9 now stands for register 9009 and still holds
  // 0xBEEF.
  Ok.SetStartReg(9000);
  EXPECT_EQ(Ok.RegValue(9), 0xBEEF);
}

TEST(FileRecord, ListOwnsItsRecords) {
  TModbusFileRecordList L;
  // Add returns a reference to the record in the list. A is read after B was added, so growing the
  // list must not move earlier records.
  auto& A = L.Add(1, 0, 3);
  auto& B = L.Add(2, 10, std::vector<std::uint16_t>{7, 8});
  EXPECT_EQ(A.RegValues(), (TRegValues{0, 0, 0}));
  EXPECT_EQ(B.RegValue(1), 8);
  EXPECT_EQ(L.Count(), 2);
  // Remove finds a record by its address and returns the index it had, or -1 when the list does
  // not hold it.
  EXPECT_EQ(L.Remove(&B), 1);
  EXPECT_EQ(L.Remove(&B), -1);
  // Register 9999 plus one more passes the end of the file. The list must not keep a trace of the
  // refused record.
  EXPECT_THROW(L.Add(1, 9999, 2), EModbusError);
  EXPECT_EQ(L.Count(), 1);
  L.Clear();
  EXPECT_EQ(L.Count(), 0);
}

TEST(QueryChecks, CountsAndRangesUseTheFixedTexts) {
  struct TCase {
    std::uint16_t Start;
    std::int64_t Count;
    std::int32_t Max;
    const char* Error;  // null when accepted
  };
  // 65500 + 36 - 1 = 65535 is the last address, so 36 registers fit and 37 do not. The count is
  // held against Max, which differs by function: 125 for reads, 123 for writes.
  const TCase Registers[] = {
      {65500, 36, 125, nullptr},
      {65500, 37, 125, "Starting register index is invalid (65500)"},
      {0, 0, 125, "Register count must be between 1 and 125"},
      {0, 126, 125, "Register count must be between 1 and 125"},
      {0, 124, 123, "Register count must be between 1 and 123"},
  };
  for (const auto& C : Registers) {
    if (C.Error) {
      ExpectError([&] { query::CheckRegisterRange(C.Start, C.Count, C.Max); }, C.Error);
    } else {
      EXPECT_NO_THROW(query::CheckRegisterRange(C.Start, C.Count, C.Max));
    }
  }
  // The limit of 1976 bits is 247 full data bytes, so 1977 would need one more.
  ExpectError([] { query::CheckBitRange(0, 1977, query::MaxWriteBits); },
              "Discrete i/o count must be between 1 and 1976");
  ExpectError([] { query::CheckBitRange(65535, 2, query::MaxWriteBits); },
              "Starting discrete i/o index is invalid (65535)");
}

TEST(QueryBuilder, WritesTheFunctionData) {
  TModbusBuffer B(256);
  // Only function code and data are written; the unit address and the error check are not part of
  // it. A coil switched on is sent as 0xFF00.
  query::PutWriteSingleCoil(B, 5, true);
  EXPECT_EQ(Content(B), (Bytes{5, 0x00, 0x05, 0xFF, 0x00}));
  Fill(B, {});
  // Start 0x1388 is followed by the register count 2, the byte count 4 and the values, high byte
  // first.
  query::PutWriteMultipleRegisters(B, 0x1388, {0x0102, 0x0304});
  EXPECT_EQ(Content(B), (Bytes{16, 0x13, 0x88, 0x00, 0x02, 0x04, 0x01, 0x02, 0x03, 0x04}));
  Fill(B, {});
  // Ten coils take two bytes. The first eight give 1 + 4 + 8 + 64 + 128 = 0xCD, the last two give
  // 0x01, and the unused high bits stay zero.
  query::PutWriteMultipleCoils(B, 19,
                               {true, false, true, true, false, false, true, true, true, false});
  EXPECT_EQ(Content(B), (Bytes{15, 0x00, 0x13, 0x00, 0x0A, 0x02, 0xCD, 0x01}));
}
