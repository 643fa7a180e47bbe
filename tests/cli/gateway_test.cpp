// The torvan command through network gateways: the simulator behind a Modbus TCP gateway and
// behind a transparent one gives the same parameter file as on its serial port, takes an
// upload back, and a gateway that cannot be reached is named for what went wrong.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "sim_harness.h"
#include "support/closed_port.h"
#include "torvan_run.h"

using clitest::Has;
using clitest::Torvan;
using simtest::TSimRun;
using simtest::TTempFolder;

namespace {

class Gateway : public testing::TestWithParam<const char*> {};

// Each call tries the gateway once, as a scan does; a reply lost while the machine is busy
// with other tests is sent again rather than taken for an absent controller.
clitest::TRun ThroughGateway(std::vector<std::string> Args, const std::string& Port) {
  for (const char* A : {"--port", Port.c_str(), "--retries", "3"}) Args.emplace_back(A);
  return Torvan(Args);
}

TEST_P(Gateway, DownloadAndUploadAsOnTheSerialPort) {
  TTempFolder Folder;
  const std::string Serial = Folder / "serial.par", Net = Folder / "net.par";
  {
    TSimRun Sim({});
    ASSERT_EQ(Torvan({"download", "-o", Serial, "--port", Sim.Port()}).Code, 0);
  }
  TSimRun Sim({GetParam(), "0"});
  ASSERT_TRUE(Has(Sim.Port(), "://127.0.0.1:")) << Sim.Port();
  // The speed behind a gateway is the gateway's own setting: not ours to report.
  const auto Id = ThroughGateway({"identify"}, Sim.Port());
  ASSERT_EQ(Id.Code, 0) << Id.Err;
  EXPECT_TRUE(Has(Id.Out, "port     " + Sim.Port())) << Id.Out;
  EXPECT_FALSE(Has(Id.Out, "speed")) << Id.Out;
  const auto Down = ThroughGateway({"download", "-o", Net}, Sim.Port());
  ASSERT_EQ(Down.Code, 0) << Down.Err;
  EXPECT_TRUE(Has(Down.Out, "on " + Sim.Port())) << Down.Out;
  EXPECT_EQ(simtest::ReadFile(Net), simtest::ReadFile(Serial));

  // A changed word goes up through the gateway and comes back down.
  std::string Changed = simtest::ReadFile(Net);
  const auto At = Changed.find("par10=");
  ASSERT_NE(At, std::string::npos);
  const auto End = Changed.find_first_of("\r\n", At);
  const int Old = std::stoi(Changed.substr(At + 6, End - At - 6));
  Changed.replace(At, End - At, "par10=" + std::to_string(Old == 0 ? 1 : Old - 1));
  const std::string Up = Folder / "up.par", Back = Folder / "back.par";
  { std::ofstream(Up, std::ios::binary) << Changed; }
  const auto Upload = ThroughGateway({"upload", Up}, Sim.Port());
  ASSERT_EQ(Upload.Code, 0) << Upload.Out << Upload.Err;
  ASSERT_EQ(ThroughGateway({"download", "-o", Back}, Sim.Port()).Code, 0);
  EXPECT_EQ(simtest::ReadFile(Back), Changed);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Gateway, testing::Values("--tcp", "--rtu-tcp"),
                         [](const auto& Info) {
                           return std::string(Info.param) == "--tcp" ? "ModbusTcp" : "RtuOverTcp";
                         });

// A transparent gateway made of socat: one TCP connection bridged to the simulator's
// pseudo-terminal at the controller's speed, the bytes passed as they are. Our RTU over TCP
// client then meets a stream split and joined by someone else's code.
TEST(RtuOverTcp, ThroughSocatGivesTheSameFileAsTheSerialPort) {
  using namespace std::chrono_literals;
  TTempFolder Folder;
  const std::string Bridged = Folder / "bridged.par", Direct = Folder / "direct.par";
  TSimRun Sim({});
  testsupport::TChildProcess Socat({"sh", "-c",
                                    "exec socat -d -d TCP-LISTEN:0,bind=127.0.0.1,reuseaddr FILE:" +
                                        Sim.Port() + ",raw,echo=0,b115200 2>&1"});
  std::string Port;
  const std::regex Listening(R"(listening on AF=2 127\.0\.0\.1:(\d+))");
  while (Port.empty()) {
    const auto Line = Socat.ReadLine(10s);
    ASSERT_TRUE(Line) << "socat did not say where it listens";
    std::smatch M;
    if (std::regex_search(*Line, M, Listening)) Port = M[1];
  }
  const auto R = Torvan({"download", "-o", Bridged, "--port", "rtu+tcp://127.0.0.1:" + Port});
  ASSERT_EQ(R.Code, 0) << R.Err;
  Socat.Stop();  // socat serves one connection; the port is the simulator's alone again
  ASSERT_EQ(Torvan({"download", "-o", Direct, "--port", Sim.Port()}).Code, 0);
  EXPECT_EQ(simtest::ReadFile(Bridged), simtest::ReadFile(Direct));
}

struct TUnreachable {
  const char* Name;
  std::string Port;
  std::string Says;
};

TEST(GatewayUnreachable, IsNamed) {
  const std::string Closed = testsupport::ClosedTcpPort();
  const std::vector<TUnreachable> Cases = {
      {"refused", "tcp://127.0.0.1:" + Closed, "connection refused by 127.0.0.1:" + Closed},
      {"refused rtu", "rtu+tcp://127.0.0.1:" + Closed, "connection refused by 127.0.0.1:" + Closed},
      // .invalid never resolves (RFC 6761).
      {"unknown host", "tcp://no-such-gateway.invalid:502", "unknown host no-such-gateway.invalid"},
      {"no port", "rtu+tcp://127.0.0.1", "give the gateway's TCP port"},
      {"bad port", "tcp://127.0.0.1:70000", "the port must be a number from 1 to 65535"},
  };
  for (const auto& C : Cases) {
    const auto R = Torvan({"identify", "--timeout", "5", "--port", C.Port});
    EXPECT_EQ(R.Code, 2) << C.Name;
    EXPECT_TRUE(Has(R.Err, C.Says)) << C.Name << ": " << R.Err;
  }
}

TEST(GatewayFirmware, ModbusTcpIsRefusedBeforeAnythingIsSent) {
  TTempFolder Folder;
  const std::string Image = Folder / "new.Bin", Received = Folder / "received.bin";
  {
    std::string Bytes(4096, '\0');
    for (std::size_t I = 0; I < Bytes.size(); ++I) Bytes[I] = static_cast<char>(I * 13 + I / 101);
    std::ofstream(Image, std::ios::binary) << Bytes;
  }
  TSimRun Sim({"--tcp", "0", "--firmware-out", Received});
  const auto R = Torvan({"firmware", Image, "--port", Sim.Port()});
  EXPECT_EQ(R.Code, 2);
  EXPECT_TRUE(Has(R.Err, "cannot carry the firmware loader's byte stream")) << R.Err;
  EXPECT_TRUE(Has(R.Err, "nothing was sent")) << R.Err;
  EXPECT_FALSE(std::ifstream(Received).good());
}

}  // namespace
