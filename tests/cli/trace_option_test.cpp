// --trace, --stats and --retries on a noisy line: torvan-sim --garble 3 spoils the check of
// every third reply. With retries a download still completes and the trace and counters show
// what the line did; without, it stops naming the register, and the counters still print.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "diagnostics/trace_text.h"
#include "factory/access_password.h"
#include "sim_harness.h"
#include "torvan_run.h"

using clitest::Has;
using clitest::Torvan;
using clitest::TRun;
using simtest::TSimRun;
using simtest::TTempFolder;

namespace {

// The value of a "name: N" line of the counters; -1 when there is none.
long long Counter(const std::string& Err, const std::string& Name) {
  std::smatch M;
  const std::regex Line("(^|\n)" + Name + ": ([0-9]+)");
  return std::regex_search(Err, M, Line) ? std::stoll(M[2]) : -1;
}

// A frame line of the trace: "14:03:27.412 TX read holding registers ...".
const std::regex FrameLine("(^|\n)[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3} (TX|RX) ");

}  // namespace

TEST(TraceOption, ADownloadOnANoisyLineCompletesWithRetriesAndTheTraceShowsWhy) {
  TSimRun Sim({"--garble", "3"});
  TTempFolder Folder;
  const std::string File = Folder / "unit.par";
  const TRun R =
      Torvan({"download", "--retries", "3", "--trace", "-o", File, "--port", Sim.Port()});
  ASSERT_EQ(R.Code, 0) << R.Err;
  EXPECT_FALSE(simtest::ReadFile(File).empty());
  EXPECT_TRUE(std::regex_search(R.Err, FrameLine)) << R.Err;
  EXPECT_TRUE(Has(R.Err, "  invalid frame  ")) << R.Err;
  EXPECT_GT(Counter(R.Err, "invalid frames"), 0) << R.Err;
  EXPECT_GT(Counter(R.Err, "retries"), 0) << R.Err;
  EXPECT_EQ(Counter(R.Err, "time-outs"), 0) << R.Err;
  EXPECT_GT(Counter(R.Err, "requests"), 0) << R.Err;
}

TEST(TraceOption, StatsAlonePrintsOnlyTheCounters) {
  TSimRun Sim({"--garble", "3"});
  // A log listing: a dozen reads, a few of them spoiled.
  const TRun R = Torvan({"log", "failures", "--retries", "3", "--stats", "--port", Sim.Port()});
  ASSERT_EQ(R.Code, 0) << R.Err;
  EXPECT_FALSE(std::regex_search(R.Err, FrameLine)) << R.Err;
  EXPECT_GT(Counter(R.Err, "invalid frames"), 0) << R.Err;
  EXPECT_GT(Counter(R.Err, "retries"), 0) << R.Err;
  // Nothing of it on stdout, where the listing goes.
  EXPECT_EQ(Counter(R.Out, "requests"), -1) << R.Out;
  EXPECT_TRUE(Has(R.Out, "001  ")) << R.Out;
}

TEST(TraceOption, WithoutRetriesTheDownloadStopsNamingTheRegisterAndTheCountersStillPrint) {
  TSimRun Sim({"--garble", "3"});
  TTempFolder Folder;
  const TRun R = Torvan({"download", "--stats", "-o", Folder / "unit.par", "--port", Sim.Port()});
  EXPECT_EQ(R.Code, 2) << R.Err;
  EXPECT_TRUE(std::regex_search(R.Err, std::regex("register [0-9]+"))) << R.Err;
  EXPECT_GT(Counter(R.Err, "invalid frames"), 0) << R.Err;
  EXPECT_EQ(Counter(R.Err, "retries"), 0) << R.Err;
}

// The scan of identify and a status read go through the same link: their frames are traced
// too.
TEST(TraceOption, IdentifyAndStatusTraceTheirFrames) {
  TSimRun Sim({});
  for (const char* Command : {"identify", "status"}) {
    const TRun R = Torvan({Command, "--trace", "--port", Sim.Port()});
    ASSERT_EQ(R.Code, 0) << Command << ": " << R.Err;
    EXPECT_TRUE(std::regex_search(R.Err, FrameLine)) << Command << ": " << R.Err;
    EXPECT_GT(Counter(R.Err, "normal replies"), 0) << Command << ": " << R.Err;
  }
}

// Passwords written from the command line show nowhere in the trace: not the network
// password's words, not the access password's CRC (the frames stay, with "**" in their place).
TEST(TraceOption, HidesThePasswordsItWrites) {
  TSimRun Sim({});
  const std::string Network = "Zq7!Kp4w";
  const TRun Wifi =
      Torvan({"service", "wifi", "Oficina", Network, "--trace", "--port", Sim.Port()});
  ASSERT_EQ(Wifi.Code, 0) << Wifi.Err;
  const TRun Access =
      Torvan({"service", "password", "set", "54321", "--trace", "--port", Sim.Port()});
  ASSERT_EQ(Access.Code, 0) << Access.Err;
  const std::string Trace = Wifi.Err + Access.Err;
  EXPECT_TRUE(Has(Trace, "write multiple registers 16200 +32  answered")) << Trace;
  EXPECT_TRUE(Has(Trace, "write single register 37543 = ****  answered")) << Trace;
  const std::uint16_t Crc = *factory::PasswordCrc("54321");
  const auto Hex = [](int Hi, int Lo) {
    return diag::HexBytes(
        modbus::TFrameData{static_cast<std::uint8_t>(Hi), static_cast<std::uint8_t>(Lo)});
  };
  std::vector<std::string> Secrets = {Hex(Crc >> 8, Crc & 0xFF), std::to_string(Crc)};
  for (std::size_t I = 0; I < Network.size(); I += 2)
    Secrets.push_back(Hex(Network[I], Network[I + 1]));
  for (const std::string& Secret : Secrets)
    EXPECT_FALSE(Has(Trace, Secret)) << Secret << "\n" << Trace;
}
