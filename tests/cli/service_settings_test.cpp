// torvan service starts, password, maintenance-done, display, wifi and partner against
// torvan-sim: what the simulated controller holds afterwards, read from its state file, and
// refused values that leave it untouched.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/service_settings_command.h"
#include "sim_harness.h"

using namespace std::chrono_literals;
using simtest::TSimRun;
using simtest::TTempFolder;

namespace {

struct TRun {
  int Code;
  std::string Out, Err;
};

class ServiceSettings : public testing::Test {
 protected:
  // Input stands in for the keyboard: the password action reads it when its value is "-". The
  // other calls leave it empty, so nothing here waits for someone to type.
  TRun Service(const std::string& Action, const std::vector<std::string>& Values,
               const std::string& Input = "") {
    std::ostringstream Out, Err;
    std::istringstream In(Input);
    const int Code = cli::RunServiceSetting({Action, Values, Sim.Port(), 10}, Out, Err, In);
    return {Code, Out.str(), Err.str()};
  }
  nlohmann::json State() { return nlohmann::json::parse(simtest::ReadFile(StatePath)); }
  // A register missing from the state file reads as -1, which no 16-bit value can be, so it cannot
  // pass for an expected one.
  int Register(int Address) { return State().at("registers").value(std::to_string(Address), -1); }
  std::vector<int> Registers(int First, int Count) {
    std::vector<int> R;
    for (int K = 0; K < Count; ++K) R.push_back(Register(First + K));
    return R;
  }
  // The register image of one text: two characters to a word, the rest filled with blanks (0x20
  // twice). The default 16 words hold 32 characters; Text({}) is an all-blank field.
  std::vector<int> Text(std::vector<int> Head, int Size = 16) {
    Head.resize(static_cast<std::size_t>(Size), 0x2020);
    return Head;
  }

  // The order of these three members matters: the path needs the folder and the simulator needs
  // the path. Destruction runs backwards, so the simulator is gone before its folder is removed.
  TTempFolder Folder;
  const std::string StatePath = Folder / "state.json";
  TSimRun Sim{{"--state", StatePath}};
};

}  // namespace

TEST_F(ServiceSettings, CountersPasswordAndMaintenanceReachTheController) {
  auto R = Service("starts", {"4321"});
  ASSERT_EQ(R.Code, 0) << R.Err;
  EXPECT_NE(R.Out.find("register 37542 := 4321"), std::string::npos) << R.Out;
  EXPECT_EQ(State().at("starts"), 4321);

  R = Service("password", {"on"});
  ASSERT_EQ(R.Code, 0) << R.Err;
  EXPECT_TRUE(State().at("password_on").get<bool>());
  R = Service("password", {"off"});
  ASSERT_EQ(R.Code, 0) << R.Err;
  EXPECT_FALSE(State().at("password_on").get<bool>());

  // CRC-16/MODBUS of "12345" and "54321" from an independent implementation.
  R = Service("password", {"12345"});
  ASSERT_EQ(R.Code, 0) << R.Err;
  EXPECT_EQ(Register(37543), 0xA471);
  // Neither the password nor its CRC may be echoed. The CRC is searched for in decimal, 42097 for
  // 0xA471, the form in which the other actions report a register's value.
  EXPECT_EQ(R.Out.find("12345"), std::string::npos) << "the password was printed: " << R.Out;
  EXPECT_EQ(R.Out.find(std::to_string(0xA471)), std::string::npos) << "and its CRC: " << R.Out;
  // "-" takes the password from the input. The expected CRC covers the five digits alone, so the
  // line feed must not be counted in.
  R = Service("password", {"-"}, "54321\n");
  ASSERT_EQ(R.Code, 0) << R.Err;
  EXPECT_EQ(Register(37543), 0x8F82);

  // Taken before the key is sent, because the meter may move on in the meantime; hence the check
  // below asks for at least this value, not for the same one.
  const auto HourMeter = State().at("hour_meter_seconds").get<long>();
  R = Service("maintenance-done", {});
  ASSERT_EQ(R.Code, 0) << R.Err;
  EXPECT_NE(R.Out.find("register 19108 := 1104"), std::string::npos) << R.Out;
  // The controller takes the key as the hour meter of the last maintenance.
  EXPECT_GE(State().at("maintenance_at_seconds").get<long>(), HourMeter);
}

TEST_F(ServiceSettings, TextsAndPartnerAreWrittenPacked) {
  auto R = Service("display", {"ABC", ""});
  ASSERT_EQ(R.Code, 0) << R.Err;
  // "ABC" packs high byte first: A and B give 0x4142, C and a filling blank give 0x4320. The empty
  // second text must still be written as blanks, so all 32 registers are compared.
  auto Both = Text({0x4142, 0x4320});
  const auto Blank = Text({});
  Both.insert(Both.end(), Blank.begin(), Blank.end());
  EXPECT_EQ(Registers(16000, 32), Both);

  R = Service("wifi", {"", "Ação"});
  ASSERT_EQ(R.Code, 0) << R.Err;
  auto Network = Text({});
  // "Ação" is one byte a character in Windows-1252: 41 E7 E3 6F, hence two words. Sent as UTF-8 it
  // would take six bytes and fill three.
  const auto Password = Text({0x41E7, 0xE36F});
  Network.insert(Network.end(), Password.begin(), Password.end());
  EXPECT_EQ(Registers(16200, 32), Network);
  EXPECT_EQ(R.Out.find("Ação"), std::string::npos) << "the password was printed: " << R.Out;

  R = Service("partner", {"SM1A2B3C4D5E6F"});
  ASSERT_EQ(R.Code, 0) << R.Err;
  // The twelve digits after SM are cut into three words of four. A plain 0 in their place clears
  // all three.
  EXPECT_EQ(Registers(28001, 3), (std::vector<int>{0x1A2B, 0x3C4D, 0x5E6F}));
  R = Service("partner", {"0"});
  ASSERT_EQ(R.Code, 0) << R.Err;
  EXPECT_EQ(Registers(28001, 3), (std::vector<int>{0, 0, 0}));
}

TEST_F(ServiceSettings, RefusedValuesWriteNothing) {
  // Known contents go in first, so a refused command that wrote even part of its values would
  // change the state compared at the end.
  ASSERT_EQ(Service("display", {"Torvan", "Controles"}).Code, 0);
  ASSERT_EQ(Service("partner", {"SM000100020003"}).Code, 0);
  const auto Before = State();
  struct TCase {
    const char* Action;
    std::vector<std::string> Values;
    const char* Says;  // part of the message
  };
  // Positions count characters from 1, not bytes: the € of "Preço 10€" is the 9th character,
  // though ç takes two bytes before it. The partner cases hold 11 and 13 digits, a lower-case
  // prefix and a letter outside A to F; 65536 is one above the range.
  const TCase Cases[] = {
      {"display", {"Preço 10€", "x"}, "“€” (U+20AC) at character 9"},
      {"wifi", {"Rede", "senha€"}, "PASSWORD: character 6"},
      {"partner", {"SM1A2B3C4D5E6"}, "12 hexadecimal digits"},
      {"partner", {"SM1A2B3C4D5E6F0"}, "12 hexadecimal digits"},
      {"partner", {"sm1A2B3C4D5E6F"}, "12 hexadecimal digits"},
      {"partner", {"SM1A2B3C4D5EXF"}, "\"5EXF\""},
      {"password", {"1234"}, "5 digits"},
      {"password", {"123456"}, "5 digits"},
      {"starts", {"65536"}, "0..65535"},
  };
  for (const auto& C : Cases) {
    const auto R = Service(C.Action, C.Values);
    EXPECT_EQ(R.Code, 1) << C.Action;
    EXPECT_NE(R.Err.find(C.Says), std::string::npos) << R.Err;
    EXPECT_NE(R.Err.find("nothing written"), std::string::npos) << R.Err;
    // Only the wifi case holds this word. Its message may give the field and the position of the
    // bad character, but not the text typed.
    EXPECT_EQ(R.Err.find("senha"), std::string::npos) << "the password was printed: " << R.Err;
  }
  EXPECT_EQ(State(), Before);
}

TEST_F(ServiceSettings, TheCommandLineReachesEachSubCommand) {
  // Through the torvan program itself: its parsing, --fast and the options after "set".
  const std::vector<std::vector<std::string>> Commands = {
      {"service", "starts", "17", "--fast", "--port", Sim.Port()},
      {"service", "password", "set", "on", "--port", Sim.Port(), "--fast"},
      {"service", "partner", "SM00000000000A", "--port", Sim.Port()},
  };
  for (const auto& Args : Commands) {
    std::vector<std::string> Argv = {TORVAN_CLI_PATH};
    Argv.insert(Argv.end(), Args.begin(), Args.end());
    testsupport::TChildProcess P(Argv);
    // Empties the child's output until it closes, so that the child cannot stall on a full pipe
    // before the wait below.
    while (P.ReadLine(30s)) {
    }
    const auto Status = P.Wait(30s);
    // The exit code can be read only from a status that exists and tells of a normal exit, so this
    // check must stop the test when it fails.
    ASSERT_TRUE(Status && WIFEXITED(*Status)) << Args[1];
    EXPECT_EQ(WEXITSTATUS(*Status), 0) << Args[1];
  }
  EXPECT_EQ(State().at("starts"), 17);
  EXPECT_TRUE(State().at("password_on").get<bool>());
  // The leading zeros count: 00000000000A fills all three words, and only the last is not zero.
  EXPECT_EQ(Registers(28001, 3), (std::vector<int>{0, 0, 0x000A}));
}
