// The command line speaks one way in every command: numbers with a decimal point, names
// typed in any case, the exit code of words the controller did not take in every help, and
// each reading of a piped watch headed by its time.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "sim_harness.h"
#include "torvan_run.h"

using clitest::Has;
using clitest::Torvan;
using clitest::TRun;
using namespace std::chrono_literals;

TEST(OneVoice, StatusNumbersTakeADecimalPoint) {
  simtest::TSimRun Sim({});
  const TRun R = Torvan({"status", "--port", Sim.Port()});
  ASSERT_EQ(R.Code, 0) << R.Err;
  EXPECT_TRUE(std::regex_search(R.Out, std::regex("V FN +[0-9]+\\.[0-9] "))) << R.Out;
  EXPECT_TRUE(std::regex_search(R.Out, std::regex("battery +[0-9]+\\.[0-9] V"))) << R.Out;
  EXPECT_FALSE(std::regex_search(R.Out, std::regex("[0-9],[0-9]"))) << R.Out;
}

TEST(OneVoice, NamesAreTakenInAnyCase) {
  simtest::TSimRun Sim({});
  for (const std::vector<std::string>& Args :
       {std::vector<std::string>{"key", "auto"}, {"key", "Reset"}, {"log", "FAILURES"}}) {
    std::vector<std::string> Line = Args;
    Line.insert(Line.end(), {"--port", Sim.Port()});
    const TRun R = Torvan(Line);
    EXPECT_EQ(R.Code, 0) << clitest::Joined(Line) << "\n" << R.Err;
  }
}

TEST(OneVoice, EveryHelpListsTheExitOfWordsNotTaken) {
  for (const char* Command : {"upload", "key", "status"}) {
    const TRun R = Torvan({Command, "--help"});
    EXPECT_TRUE(Has(
        R.Out, "4    refused by the controller: a manual key outside MANUAL, or words an upload"))
        << Command << "\n"
        << R.Out;
  }
}

TEST(OneVoice, APipedWatchHeadsEachReadingWithItsTime) {
  simtest::TSimRun Sim({});
  testsupport::TChildProcess P({TORVAN_CLI_PATH, "status", "--watch", "--port", Sim.Port()});
  int Readings = 0;
  std::string Out;
  while (const auto Line = P.ReadLine(30s)) {
    Out += *Line + "\n";
    if (std::regex_match(*Line, std::regex("read at [0-9]{2}:[0-9]{2}:[0-9]{2}"))) ++Readings;
    if (Readings == 2) break;
  }
  EXPECT_EQ(Readings, 2) << Out;
  EXPECT_EQ(Out.find('\x1B'), std::string::npos) << "no cursor movement into a pipe";
}
