// mbpoll, a Modbus client that owes nothing to our library, reads the simulator.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "sim_harness.h"

using namespace simtest;

namespace {

// Runs mbpoll once and returns the register values it printed ("[10001]: 26631").
// Port is a pseudo-terminal, or tcp://HOST:PORT for mbpoll's Modbus TCP client.
std::map<int, int> Mbpoll(const std::string& Port, int Start, int Count) {
  const std::string Tcp = "tcp://";
  std::string Where = "-m rtu -b 115200 -d 8 -s 1 -P none " + Port;
  if (Port.rfind(Tcp, 0) == 0) {
    const auto Colon = Port.rfind(':');
    Where =
        "-m tcp -p " + Port.substr(Colon + 1) + " " + Port.substr(Tcp.size(), Colon - Tcp.size());
  }
  const std::string Command = "mbpoll -a 1 -t 4 -0 -1 -o 2 -r " + std::to_string(Start) + " -c " +
                              std::to_string(Count) + " " + Where + " 2>&1";
  std::map<int, int> Values;
  FILE* Out = ::popen(Command.c_str(), "r");
  if (!Out) return Values;
  const std::regex Line(R"(^\[(\d+)\]:\s+(-?\d+))");
  char Buffer[256];
  while (std::fgets(Buffer, sizeof Buffer, Out)) {
    std::cmatch M;
    if (std::regex_search(Buffer, M, Line)) Values[std::stoi(M[1])] = std::stoi(M[2]);
  }
  ::pclose(Out);
  return Values;
}

TEST(SimInterop, MbpollReadsTheSameIdentificationBlock) {
  // On the serial port, and behind the Modbus TCP gateway (our client then speaks Modbus
  // TCP too: both stacks must agree on the frames).
  const std::vector<std::vector<std::string>> Runs = {
      {"--model", "TorvanC", "--serial", "31337"},
      {"--model", "TorvanD", "--serial", "31337"},
      {"--model", "TorvanC", "--serial", "31337", "--tcp", "0"},
  };
  for (const auto& Args : Runs) {
    const std::string& Model = Args[1];
    TSimRun Sim(Args);
    modbus::TRegValues Ours;
    {
      TLink Link(Sim.Port());
      const TResult R = Link.Read(10001, 25);
      ASSERT_EQ(R.Reply, modbus::srNormalReply);
      Ours = R.Values;
    }
    const auto Theirs = Mbpoll(Sim.Port(), 10001, 25);
    ASSERT_EQ(Theirs.size(), 25u) << Sim.Port();
    for (int I = 0; I < 25; ++I) {
      // mbpoll prints a holding register as unsigned, with the signed value after it.
      EXPECT_EQ(Theirs.at(10001 + I), Ours[I]) << Model << " register " << 10001 + I;
    }
    EXPECT_EQ(Theirs.at(10003), 31337);
  }
}

}  // namespace
