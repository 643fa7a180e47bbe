// The monitor's reading of frames: every function the suite sends, the replies to them,
// exceptions, and bytes that are no frame at all.
#include "diagnostics/frame_summary.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "diagnostics/trace_text.h"
#include "modbus/checksums.h"

using diag::Summarize;

namespace {

// Modbus RTU sends the CRC with its low byte first, the reverse of the register values in the
// body: a CRC of 0x1234 goes out as 34 12.
std::vector<std::uint8_t> WithCheck(std::vector<std::uint8_t> Body) {
  const std::uint16_t Crc = modbus::CRC16(Body.data(), Body.size());
  Body.push_back(static_cast<std::uint8_t>(Crc & 0xFF));
  Body.push_back(static_cast<std::uint8_t>(Crc >> 8));
  return Body;
}

// Sent matters because the same function has a different layout each way: after the function byte,
// a read request carries a register and a count, its reply a byte count and the data. Name becomes
// part of the test's name, so it must be unique and made of letters, digits or underscores.
struct TCase {
  const char* Name;
  bool Sent;
  std::vector<std::uint8_t> Body;  // without the check
  const char* Text;                // FunctionText
};

// GoogleTest finds this by its name and uses it in failure messages in place of a dump of the
// struct's bytes.
void PrintTo(const TCase& C, std::ostream* Os) {
  *Os << C.Name;
}

class FrameSummary : public testing::TestWithParam<TCase> {};

TEST_P(FrameSummary, NamesFunctionAndRegisters) {
  const TCase& C = GetParam();
  const auto Frame = WithCheck(C.Body);
  const auto S = Summarize(C.Sent, Frame.data(), Frame.size());
  EXPECT_TRUE(S.CheckOk);
  EXPECT_EQ(S.Address, C.Body[0]);
  EXPECT_EQ(diag::FunctionText(S), C.Text);
}

// Registers are two bytes, high byte first: 0x36, 0xB0 is 14000 and 0x4E, 0x20 is 20000. A read
// reply does not repeat its register, so its text has the function alone, while both write replies
// repeat theirs. 0x83 is function 3 with the exception bit 0x80 set and is named as function 3.
INSTANTIATE_TEST_SUITE_P(
    Functions, FrameSummary,
    testing::Values(
        TCase{"ReadHolding", true, {1, 3, 0x36, 0xB0, 0, 10}, "read holding registers 14000 +10"},
        TCase{"ReadHoldingReply", false, {1, 3, 4, 0, 1, 0, 2}, "read holding registers"},
        TCase{"ReadInput", true, {1, 4, 0, 0, 0, 2}, "read input registers 0 +2"},
        TCase{"ReadCoils", true, {1, 1, 0, 5, 0, 8}, "read coils 5 +8"},
        TCase{"WriteSingle", true, {1, 6, 0x4E, 0x20, 0, 5}, "write single register 20000 = 5"},
        TCase{
            "WriteSingleEcho", false, {1, 6, 0x4E, 0x20, 0, 5}, "write single register 20000 = 5"},
        TCase{"WriteMultiple",
              true,
              {1, 16, 0, 1, 0, 2, 4, 0, 7, 0, 8},
              "write multiple registers 1 +2"},
        TCase{"WriteMultipleReply", false, {1, 16, 0, 1, 0, 2}, "write multiple registers 1 +2"},
        TCase{"Broadcast", true, {0, 6, 0, 1, 0, 9}, "write single register 1 = 9"},
        TCase{"Exception", false, {1, 0x83, 2}, "read holding registers"},
        TCase{"Custom", true, {1, 65, 1, 2, 3}, "function 65"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(FrameSummaryTest, ExceptionRepliesCarryTheirCode) {
  // 0x90 is 0x80 + 16, so the function must come back as 16 with the exception bit taken off.
  const auto Frame = WithCheck({1, 0x90, 4});
  const auto S = Summarize(false, Frame.data(), Frame.size());
  EXPECT_TRUE(S.Exception);
  EXPECT_EQ(S.Function, 16);
  EXPECT_EQ(S.ExceptionCode, 4);
}

TEST(FrameSummaryTest, AWrongCheckOrAShortFrameIsNotWhole) {
  auto Frame = WithCheck({1, 3, 2, 0, 7});
  // One flipped bit in the last byte spoils the check and leaves the body intact.
  Frame.back() ^= 1;
  EXPECT_FALSE(Summarize(false, Frame.data(), Frame.size()).CheckOk);
  // Address, function and two check bytes make 4, so a shorter frame cannot be whole. Size 0 and a
  // null pointer are valid input too and give a dash.
  for (std::size_t Size = 0; Size < 4; ++Size) {
    const std::uint8_t Bytes[] = {1, 3, 0, 0};
    EXPECT_FALSE(Summarize(true, Bytes, Size).CheckOk) << Size;
  }
  EXPECT_EQ(diag::FunctionText(Summarize(true, nullptr, 0)), "-");
}

TEST(FrameSummaryTest, AnyBytesOfAnyLengthGiveASummaryAndALine) {
  // Noise on the line: every length up to a full frame and past it, with and without a
  // right check; nothing may read past the bytes given (the sanitizers watch).
  std::mt19937 Random(7);
  for (std::size_t Size = 0; Size <= 300; ++Size) {
    for (const bool Sent : {false, true}) {
      std::vector<std::uint8_t> Bytes(Size);
      for (auto& B : Bytes) B = static_cast<std::uint8_t>(Random());
      // Odd sizes from 3 up get a right check in place of their last two bytes, so the length
      // stays Size and random bodies also pass the check.
      if (Size >= 2 && Size % 2) Bytes = WithCheck({Bytes.begin(), Bytes.end() - 2});
      diag::TFrameRecord Record;
      Record.Sent = Sent;
      Record.Bytes = Bytes;
      Record.Summary = Summarize(Sent, Bytes.data(), Bytes.size());
      // Two digits a byte and a space between bytes: 3 bytes give 8 characters. Zero is handled
      // apart because 0 * 3 - 1 would wrap round in an unsigned type.
      EXPECT_EQ(diag::HexBytes(Bytes).size(), Size == 0 ? 0 : Size * 3 - 1);
      EXPECT_FALSE(diag::TraceLine(Record).empty());
    }
  }
}

}  // namespace
