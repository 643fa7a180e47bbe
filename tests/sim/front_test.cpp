// The pieces of the server front that need no port: reading a query, the command line,
// the reference meter's registers.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "modbus/checksums.h"
#include "sim/meter.h"
#include "sim/options.h"
#include "sim/server_binding.h"

using namespace sim;

namespace {

// Calls the query parser, the option parser and the meter directly on bytes and arguments held in
// memory. Queries are listed without their checksum, which this helper appends low byte first, as
// Modbus RTU sends it. Command lines run through one table, each with fresh options, and the
// result is checked only if parsing says to go on. Meter readings come back as register pairs,
// which FloatOf turns into floats again for comparison.
std::vector<std::uint8_t> Frame(std::vector<std::uint8_t> Bytes) {
  const std::uint16_t Crc = modbus::CRC16(Bytes.data(), Bytes.size());
  Bytes.push_back(static_cast<std::uint8_t>(Crc));
  Bytes.push_back(static_cast<std::uint8_t>(Crc >> 8));
  return Bytes;
}

TEST(Query, WhatEachFunctionCarries) {
  // Six bytes and the two of the checksum make 8. The temporary frame lives until the end of this
  // statement, so its pointer is good for this call only. 0x2711 is register 10001.
  auto Q = ParseQuery(Frame({1, 3, 0x27, 0x11, 0, 25}).data(), 8);
  ASSERT_TRUE(Q);
  EXPECT_EQ(Q->Function, 3);
  EXPECT_EQ(Q->Start, 10001);
  EXPECT_EQ(Q->Count, 25);

  // A single write has no count or byte count: the two bytes after the address are the value,
  // returned as a list of one so that both write functions are read alike.
  const auto Single = Frame({1, 6, 0x4A, 0xA4, 0, 5});
  Q = ParseQuery(Single.data(), Single.size());
  ASSERT_TRUE(Q);
  EXPECT_EQ(Q->Start, 19108);
  EXPECT_EQ(Q->Values, (std::vector<std::uint16_t>{5}));

  // After the register count 3 comes the byte count 6, two per register, and then the values, high
  // byte first.
  const auto Multiple = Frame({1, 16, 0x2F, 0x07, 0, 3, 6, 0x0A, 0x05, 0x0A, 0x16, 0x1E, 0x3B});
  Q = ParseQuery(Multiple.data(), Multiple.size());
  ASSERT_TRUE(Q);
  EXPECT_EQ(Q->Start, 12039);
  EXPECT_EQ(Q->Values, (std::vector<std::uint16_t>{0x0A05, 0x0A16, 0x1E3B}));
}

TEST(Query, FramesThatDoNotHoldWhatTheySay) {
  const std::vector<std::vector<std::uint8_t>> Bad = {
      Frame({1, 3, 0, 0}),                        // too short
      Frame({1, 16, 0, 0, 0, 2, 4, 0, 1}),        // two registers, one sent
      Frame({1, 16, 0, 0, 0, 2, 3, 0, 1, 0, 2}),  // byte count disagrees
      Frame({1, 8, 0, 0, 0, 0}),                  // a function the devices do not serve
  };
  // Each frame carries a correct checksum, so it is the content that has to get it refused.
  for (const auto& F : Bad) EXPECT_FALSE(ParseQuery(F.data(), F.size()));
}

struct TOptionCase {
  std::vector<const char*> Args;
  // Compared by sign, so 1 stands for any positive result of ParseOptions.
  int Code;  // -1: go on
  // Left empty for refused command lines, whose options are not looked at.
  std::function<void(const TSimOptions&)> Check;
};

TEST(Options, CommandLine) {
  const TOptionCase Cases[] = {
      {{},
       -1,
       [](const TSimOptions& O) {
         EXPECT_EQ(O.Identity.ModelCode, 0x6807);
         // The default speed depends on the device: 115200 for the controller, 19200 with --meter.
         // The cases below show that an explicit --baud overrides the latter.
         EXPECT_EQ(O.Line.Baud, 115200u);
         EXPECT_FALSE(O.Meter);
         EXPECT_FALSE(O.SerialGiven);
       }},
      {{"--meter"}, -1, [](const TSimOptions& O) { EXPECT_EQ(O.Line.Baud, 19200u); }},
      {{"--meter", "--baud", "9600"},
       -1,
       [](const TSimOptions& O) { EXPECT_EQ(O.Line.Baud, 9600u); }},
      {{"--model", "0x6806", "--serial", "12", "--date", "2023-11-05"},
       -1,
       [](const TSimOptions& O) {
         EXPECT_EQ(O.Identity.ModelCode, 0x6806);
         EXPECT_TRUE(O.SerialGiven);
         EXPECT_EQ(O.Identity.Made.Month, 11);
       }},
      {{"--garble", "3", "--reply-delay", "250", "--pace", "--silent"},
       -1,
       [](const TSimOptions& O) {
         EXPECT_EQ(O.Line.GarbleEvery, 3u);
         EXPECT_EQ(O.Line.ReplyDelayMs, 250u);
         EXPECT_TRUE(O.Line.Pace && O.Line.Silent);
       }},
      {{"--meter", "--meter-float", "18=nan", "--meter-float", "84=-inf", "--meter-refuse", "22"},
       -1,
       [](const TSimOptions& O) {
         ASSERT_EQ(O.MeterFloats.size(), 2u);
         EXPECT_EQ(O.MeterFloats[0].Register, 18);
         // NaN is unequal even to itself, so a plain comparison could never pass.
         EXPECT_TRUE(std::isnan(O.MeterFloats[0].Value));
         EXPECT_EQ(O.MeterFloats[1].Value, -std::numeric_limits<float>::infinity());
         EXPECT_EQ(O.MeterRefusals, std::vector<std::uint16_t>{22});
       }},
      {{"--fail-after", "0", "--exception-at", "3201", "--exception-at", "10001=6"},
       -1,
       [](const TSimOptions& O) {
         EXPECT_EQ(O.Line.FailAfter, 0u) << "zero replies is a controller that never answers";
         ASSERT_EQ(O.Line.Exceptions.size(), 2u);
         EXPECT_EQ(O.Line.Exceptions[0].Register, 3201);
         EXPECT_EQ(O.Line.Exceptions[0].Code, 4) << "server device failure unless told";
         EXPECT_EQ(O.Line.Exceptions[1].Code, 6);
       }},
      {{}, -1, [](const TSimOptions& O) { EXPECT_FALSE(O.Line.FailAfter); }},
      {{"--exception-at", "3201="}, 1, nullptr},
      {{"--exception-at", "3201=0"}, 1, nullptr},
      {{"--exception-at", "65536"}, 1, nullptr},
      {{"--exception-at", "-1"}, 1, nullptr},
      {{"--fail-after", "-1"}, 1, nullptr},
      {{"--meter-float", "99=1"}, 1, nullptr},  // its second register is not there
      {{"--meter-float", "18=abc"}, 1, nullptr},
      {{"--meter-float", "=1"}, 1, nullptr},
      {{"--meter-refuse", "100"}, 1, nullptr},
      {{"--model", "TorvanX"}, 1, nullptr},
      {{"--date", "2024-02-30"}, 1, nullptr},
      {{"--variant", "70000"}, 1, nullptr},
      {{"--garble", "0"}, 1, nullptr},
      {{"--nonsense"}, 1, nullptr},
  };
  for (const auto& C : Cases) {
    // ParseOptions gets arguments as main does, with the program's name first.
    std::vector<const char*> Argv = {"torvan-sim"};
    Argv.insert(Argv.end(), C.Args.begin(), C.Args.end());
    TSimOptions O;
    // Both streams are captured to keep the messages out of the test's output. Each capture has to
    // be fetched again before the next round, as GoogleTest permits one at a time per stream; that
    // is why stdout is fetched though its text is dropped.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const int Code = ParseOptions(static_cast<int>(Argv.size()), Argv.data(), O);
    testing::internal::GetCapturedStdout();
    const std::string Err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Code < 0 ? -1 : (Code > 0 ? 1 : 0), C.Code) << (C.Args.empty() ? "" : C.Args[0]);
    if (C.Code != -1) {
      EXPECT_FALSE(Err.empty()) << "a refusal says why";
    }
    // Calling an empty std::function throws, hence the test of C.Check.
    if (Code < 0 && C.Check) C.Check(O);
  }
}

float FloatOf(std::uint16_t W1, std::uint16_t W2) {
  // The suite's decoding: the wire bytes W1 high, W1 low, W2 high, W2 low, least significant first.
  const std::uint32_t Bits = std::uint32_t(W2 & 0xFF) << 24 | std::uint32_t(W2 >> 8) << 16 |
                             std::uint32_t(W1 & 0xFF) << 8 | (W1 >> 8);
  // For 220.0 the words are 0x0000 and 0x5C43: 0x43 becomes the top byte and 0x5C the next, giving
  // 0x435C0000, the bits of 220.0f.
  return std::bit_cast<float>(Bits);
}

TEST(Meter, ReadingsAsTheSuiteDecodesThem) {
  EXPECT_EQ(MeterWords(220.0f), (std::array<std::uint16_t, 2>{0x0000, 0x5C43}));
  // The meter is set up with 230.0 and 4.5, which come back at 16 to 20 and at 22 and 26. The
  // value at 84 is derived: 230 times the square root of 3 is 398.37.
  TMeter M(230.0, 4.5);
  // The argument is the Modbus function: this meter answers 4, read input registers, and not 3.
  EXPECT_TRUE(M.Accepts(4));
  EXPECT_FALSE(M.Accepts(3));
  const struct {
    std::uint16_t Start;
    float Value;
  } Reads[] = {{16, 230.0f}, {18, 230.0f}, {20, 230.0f}, {22, 4.5f},
               {26, 4.5f},   {50, 60.0f},  {84, 398.37f}};
  for (const auto& R : Reads) {
    const auto Got = M.Read(4, R.Start, 2);
    ASSERT_EQ(Got.Access, TAccess::Ok);
    EXPECT_NEAR(FloatOf(Got.Values[0], Got.Values[1]), R.Value, 0.01) << R.Start;
  }
  // Register 99 is the last one, so a pair may start at 98 but not at 99.
  EXPECT_EQ(M.Read(4, 98, 2).Access, TAccess::Ok);
  EXPECT_EQ(M.Read(4, 99, 2).Access, TAccess::IllegalAddress);
  EXPECT_EQ(M.Read(4, 16, 0).Access, TAccess::IllegalAddress);
  // Readings and refusals a test chooses.
  M.SetFloat(18, 220.25f);
  // The read starts at 16, so indexes 2 and 3 are registers 18 and 19. A float holds 220.25
  // exactly, which allows an exact comparison.
  EXPECT_EQ(FloatOf(M.Read(4, 16, 6).Values[2], M.Read(4, 16, 6).Values[3]), 220.25f);
  M.Refuse(22);
  EXPECT_EQ(M.Read(4, 22, 6).Access, TAccess::IllegalAddress);
  EXPECT_EQ(M.Read(4, 24, 2).Access, TAccess::Ok) << "only reads that start there";
  EXPECT_EQ(M.Write(16, {1}).Access, TAccess::IllegalAddress);
}

}  // namespace
