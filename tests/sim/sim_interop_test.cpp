// mbpoll, a Modbus client that owes nothing to our library, reads the simulator.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>

#include "sim_harness.h"

using namespace simtest;

namespace {

// Runs mbpoll once and returns the register values it printed ("[10001]: 26631").
std::map<int, int> Mbpoll(const std::string& Port, int Start, int Count) {
  const std::string Command = "mbpoll -m rtu -a 1 -b 115200 -d 8 -s 1 -P none -t 4 -0 -1 -o 2 -r " +
                              std::to_string(Start) + " -c " + std::to_string(Count) + " " + Port +
                              " 2>&1";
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
  for (const char* Model : {"TorvanC", "TorvanD"}) {
    TSimRun Sim({"--model", Model, "--serial", "31337"});
    modbus::TRegValues Ours;
    {
      TLink Link(Sim.Port());
      const TResult R = Link.Read(10001, 25);
      ASSERT_EQ(R.Reply, modbus::srNormalReply);
      Ours = R.Values;
    }
    const auto Theirs = Mbpoll(Sim.Port(), 10001, 25);
    ASSERT_EQ(Theirs.size(), 25u) << Model;
    for (int I = 0; I < 25; ++I) {
      // mbpoll prints a holding register as unsigned, with the signed value after it.
      EXPECT_EQ(Theirs.at(10001 + I), Ours[I]) << Model << " register " << 10001 + I;
    }
    EXPECT_EQ(Theirs.at(10003), 31337);
  }
}

}  // namespace
