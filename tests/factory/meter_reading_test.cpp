// The meter's float decoding and its conversion to the controller's words, from vectors
// worked out by hand from the IEEE-754 bit patterns.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "factory/meter_reading.h"

using factory::TMeterReading;

namespace {

// The two registers of a float whose wire bytes are its bytes from the least significant.
std::array<std::uint16_t, 2> Words(float V) {
  const auto B = std::bit_cast<std::uint32_t>(V);
  return {static_cast<std::uint16_t>((B & 0xFF) << 8 | (B >> 8 & 0xFF)),
          static_cast<std::uint16_t>((B >> 16 & 0xFF) << 8 | B >> 24)};
}

modbus::TRegValues Reply(float A, float B, float C) {
  modbus::TRegValues R;
  for (float V : {A, B, C}) {
    const auto W = Words(V);
    R.insert(R.end(), W.begin(), W.end());
  }
  return R;
}

}  // namespace

TEST(HEXTOFLOAT, WireBytesAreTheSinglesBytesFromTheLeastSignificant) {
  const struct {
    std::uint16_t W1, W2;
    float Value;
  } Cases[] = {
      {0x0000, 0x5C43, 220.0f},  // bytes 00 00 5C 43 on the wire
      {0x0000, 0x803F, 1.0f},   {0x0000, 0x20C0, -2.5f},
      {0xCDCC, 0xCC3D, 0.1f},   {0x0000, 0x0000, 0.0f},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(factory::HEXTOFLOAT(C.W1, C.W2), C.Value) << std::hex << C.W1 << ' ' << C.W2;
  }
}

TEST(ReadTenths, ReadingsBecomeRoundedTenthsOrAreRefused) {
  constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float Inf = std::numeric_limits<float>::infinity();
  const struct {
    float A, B, C;
    TMeterReading::TProblem Problem;
    int Phase;
    std::array<std::uint16_t, 3> Words;
  } Cases[] = {
      {220.0f, 220.25f, 220.75f, TMeterReading::None, 0, {2200, 2202, 2208}},  // halves to even
      {0.0f, 0.25f, 0.35f, TMeterReading::None, 0, {0, 2, 4}},
      {6553.5f, 1.0f, 2.0f, TMeterReading::None, 0, {65535, 10, 20}},  // the largest word
      {220.0f, NaN, 220.0f, TMeterReading::NotFinite, 2, {}},
      {220.0f, 220.0f, Inf, TMeterReading::NotFinite, 3, {}},
      {-Inf, 220.0f, 220.0f, TMeterReading::NotFinite, 1, {}},
      {6553.75f, 1.0f, 2.0f, TMeterReading::OutOfRange, 1, {}},   // would wrap to 1
      {5.0f, -0.25f, 5.0f, TMeterReading::OutOfRange, 2, {}},     // would wrap to 65534
      {5.0f, -0.04f, 5.0f, TMeterReading::None, 0, {50, 0, 50}},  // rounds to zero
  };
  for (const auto& C : Cases) {
    const auto R = factory::ReadTenths(Reply(C.A, C.B, C.C));
    EXPECT_EQ(R.Problem, C.Problem) << C.A << ' ' << C.B << ' ' << C.C;
    EXPECT_EQ(R.Phase, C.Phase) << C.A << ' ' << C.B << ' ' << C.C;
    EXPECT_EQ(R.Words, C.Words) << C.A << ' ' << C.B << ' ' << C.C;
    if (C.Problem != TMeterReading::None) {
      EXPECT_FALSE(factory::DescribePt(R).empty());
      EXPECT_NE(factory::DescribeEn(R).find("phase " + std::to_string(C.Phase)), std::string::npos);
    }
  }
  auto Short = Reply(220, 220, 220);
  Short.pop_back();
  EXPECT_EQ(factory::ReadTenths(Short).Problem, TMeterReading::Short);
}

TEST(VoltageBlock, ByModel) {
  const struct {
    std::uint16_t Model;
    std::optional<std::uint16_t> Block;
  } Cases[] = {
      {0x6803, 16},           {0x6804, 16},           {0x6807, 16},       // TorvanF, D, C
      {0x6805, 84},                                                       // TorvanB: phase to phase
      {0x6808, std::nullopt}, {0x6809, std::nullopt}, {0, std::nullopt},  // Halden, HaldenM
  };
  for (const auto& C : Cases) EXPECT_EQ(factory::VoltageBlock(C.Model), C.Block) << C.Model;
}
