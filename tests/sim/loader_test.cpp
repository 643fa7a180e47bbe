// The firmware loader's state machine against the suite's side of the transfer, byte for
// byte, with the faults a transfer can meet.
#include <gtest/gtest.h>

#include "sim/controller.h"
#include "sim/loader.h"
#include "suite_loader.h"

using namespace sim;
using namespace std::chrono_literals;

namespace {

std::vector<std::uint8_t> Image(std::size_t Size) {
  std::vector<std::uint8_t> I(Size);
  for (std::size_t K = 0; K < Size; ++K) I[K] = static_cast<std::uint8_t>(K * 7 + K / 256);
  return I;
}

TFirmwareAnnounce AnnounceOf(const std::vector<std::uint8_t>& Frame) {
  // What the controller takes from the start frame's four registers.
  TController Ctl{TControllerConfig{}};
  std::vector<std::uint16_t> Regs;
  for (int R = 0; R < 4; ++R)
    Regs.push_back(static_cast<std::uint16_t>(Frame[7 + 2 * R] << 8 | Frame[8 + 2 * R]));
  return *Ctl.Write(33001, Regs).Firmware;
}

enum class TFault { None, Short, Long, WrongEnd, WrongModel, NoEnd };

struct TLoaderCase {
  const char* Name;
  std::size_t Size;
  TFault Fault;
  std::vector<std::string> Packets;  // what the suite sees, for the good transfers
  const char* Message;               // part of the failure message
};
// Test names show the case's name, not a dump of its bytes.
void PrintTo(const TLoaderCase& C, std::ostream* Os) {
  *Os << C.Name;
}

class LoaderTransfer : public testing::TestWithParam<TLoaderCase> {};

TEST_P(LoaderTransfer, EndsAsTheLineDecides) {
  const auto& C = GetParam();
  const auto Data = Image(C.Size);
  simtest::TSuiteLoader Suite(Data);
  if (C.Fault == TFault::Short) Suite.LastChunkError = -10;
  if (C.Fault == TFault::Long) Suite.LastChunkError = 10;
  if (C.Fault == TFault::WrongEnd) Suite.EndMark = "Fin";
  if (C.Fault == TFault::NoEnd) Suite.EndMark = "";
  TFirmwareAnnounce Announce = AnnounceOf(Suite.StartFrame());
  ASSERT_EQ(Announce.Size, C.Size);
  if (C.Fault == TFault::WrongModel) Announce.Model[3] ^= 0xFF;

  TLoader Loader(Announce, 0ms);
  std::chrono::milliseconds Now{0};
  // The line, one exchange at a time; silence lets the clock run until the loader gives up.
  while (!Loader.Finished() && Now < 60s) {
    const std::string Answer = Suite.Receive(Loader.TakeOutput());
    Now += 10ms;
    if (Answer.empty()) {
      Now += 500ms;
      Loader.Tick(Now);
    } else {
      Loader.Receive(reinterpret_cast<const std::uint8_t*>(Answer.data()), Answer.size(), Now);
    }
  }
  ASSERT_TRUE(Loader.Finished()) << "the loader must never hang";
  if (!C.Message) {
    EXPECT_EQ(Loader.State(), TLoader::TState::Done) << Loader.Message();
    EXPECT_EQ(Loader.Image(), Data);
    EXPECT_EQ(Suite.Packets, C.Packets);
    EXPECT_TRUE(Suite.SentFim);
  } else {
    EXPECT_EQ(Loader.State(), TLoader::TState::Failed);
    EXPECT_NE(Loader.Message().find(C.Message), std::string::npos) << Loader.Message();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Transfers, LoaderTransfer,
    testing::Values(
        // 3 full chunks and one of 232: the size question comes only before the short one.
        TLoaderCase{"Image1000", 1000, TFault::None, {"R", "?", "?", "z", "?", "$"}, nullptr},
        TLoaderCase{"Image512", 512, TFault::None, {"R", "?", "$"}, nullptr},
        TLoaderCase{"Image256", 256, TFault::None, {"R", "$"}, nullptr},
        TLoaderCase{"Image100", 100, TFault::None, {"R", "$"}, nullptr},
        TLoaderCase{"Image4", 4, TFault::None, {"R", "$"}, nullptr},
        TLoaderCase{"ShortImage", 1000, TFault::Short, {}, "shorter"},
        TLoaderCase{"LongImage", 1000, TFault::Long, {}, "longer"},
        TLoaderCase{"LongSingleChunk", 100, TFault::Long, {}, "longer"},
        TLoaderCase{"WrongEndMark", 1000, TFault::WrongEnd, {}, "wrong end mark"},
        TLoaderCase{"NoEndMark", 1000, TFault::NoEnd, {}, "no \"Fim\""},
        TLoaderCase{"WrongModelBytes", 1000, TFault::WrongModel, {}, "model bytes"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(Loader, SizeAnswerMustMatchTheChunkLeft) {
  TLoader Loader(TFirmwareAnnounce{300, {}}, 0ms);
  EXPECT_EQ(Loader.TakeOutput(), "*R#");
  const std::string First(256, 'x');
  Loader.Receive(reinterpret_cast<const std::uint8_t*>(First.data()), First.size(), 1ms);
  EXPECT_EQ(Loader.TakeOutput(), "*z#");
  const std::uint8_t Wrong[] = {'r', 0x01, 0x00};
  Loader.Receive(Wrong, 3, 2ms);
  EXPECT_EQ(Loader.State(), TLoader::TState::Failed);
  EXPECT_NE(Loader.Message().find("72 00 2C"), std::string::npos) << Loader.Message();
}

TEST(Loader, SilenceIsMeasuredFromTheLastByte) {
  TLoader Loader(TFirmwareAnnounce{1000, {}}, 0ms);
  const std::uint8_t Some[100] = {};
  Loader.Receive(Some, sizeof Some, 2000ms);
  Loader.Tick(4000ms);
  EXPECT_FALSE(Loader.Finished());
  Loader.Tick(5000ms);
  EXPECT_EQ(Loader.State(), TLoader::TState::Failed);
}

}  // namespace
