// The state file: what a write leaves in it, a round trip through it, and files that are
// not what they should be.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "sim/state_file.h"
#include "sim/text_codec.h"

using namespace sim;

namespace {

// The folder starts out empty, so a state file exists only once a test writes or saves one at
// Path.
class StateFile : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so the template has to be a writable array, not a pointer
    // to a literal.
    char Dir[] = "/tmp/torvan-state-XXXXXX";
    ASSERT_TRUE(::mkdtemp(Dir));
    Folder = Dir;
    Path = Folder + "/state.json";
  }
  // rmdir removes only an empty folder, so the file has to go first. In a test that made no file,
  // unlink fails and the result is ignored.
  void TearDown() override {
    ::unlink(Path.c_str());
    ::rmdir(Folder.c_str());
  }
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the test loads it.
  void WriteFile(const std::string& Text) { std::ofstream(Path) << Text; }

  std::string Folder, Path;
  // gtest builds a new fixture object for each test, so writes made by one test do not reach the
  // next.
  TController Ctl{TControllerConfig{}};
};

TEST_F(StateFile, ShowsWhatTheSuiteWrote) {
  std::vector<std::uint16_t> Block2(50);
  // Distinct values, 4000 to 4049 for registers 5055 to 5104, let a shifted or swapped register
  // show up.
  for (std::size_t I = 0; I < Block2.size(); ++I) Block2[I] = static_cast<std::uint16_t>(4000 + I);
  ASSERT_EQ(Ctl.Write(5055, Block2).Access, TAccess::Ok);
  std::vector<std::uint16_t> Lines = PackBytes("ABC                             Torvan", 32);
  // Words that are still zero become 0x2020, two ASCII spaces, so blanks and not NULs follow the
  // text.
  for (auto& W : Lines) W = W ? W : 0x2020;
  ASSERT_EQ(Ctl.Write(16000, Lines).Access, TAccess::Ok);
  ASSERT_EQ(Ctl.Write(28001, {0x1A2B, 0x3C4D, 0x5E6F}).Access, TAccess::Ok);
  ASSERT_EQ(Ctl.Write(19108, {2}).Access, TAccess::Ok);

  const auto J = nlohmann::json::parse(StateJson(Ctl));
  for (std::size_t I = 0; I < Block2.size(); ++I)
    EXPECT_EQ(J["registers"][std::to_string(5055 + I)], Block2[I]);
  // 0x41 is "A" and 0x42 is "B": the first character of a pair sits in the high byte.
  EXPECT_EQ(J["registers"]["16000"], 0x4142);
  EXPECT_EQ(J["texts"]["display_line_1"], "ABC");
  EXPECT_EQ(J["texts"]["display_line_2"], "Torvan");
  // The three words written to 28001 appear as their hex digits, in register order, after "SM".
  EXPECT_EQ(J["texts"]["partner"], "SM1A2B3C4D5E6F");
  // Follows from the 2 written to 19108; the round trip below writes 3 there and expects
  // Inhibited.
  EXPECT_EQ(J["mode"], "MANUAL");
  EXPECT_EQ(J["model"], "TorvanC");
  EXPECT_EQ(J["identification"][0], ModelTorvanC);
  EXPECT_FALSE(J["registers"].contains("14001")) << "live status is not memory";
}

TEST_F(StateFile, RoundTripRestoresTheMemory) {
  ASSERT_EQ(Ctl.Write(5001, {200}).Access, TAccess::Ok);
  ASSERT_EQ(Ctl.Write(4000, std::vector<std::uint16_t>(25, 1234)).Access, TAccess::Ok);
  ASSERT_EQ(Ctl.Write(37541, {2500}).Access, TAccess::Ok);
  ASSERT_EQ(Ctl.Write(37544, {1}).Access, TAccess::Ok);
  ASSERT_EQ(Ctl.Write(19108, {3}).Access, TAccess::Ok);
  std::string Error;
  ASSERT_TRUE(SaveStateFile(Path, Ctl, Error)) << Error;

  // A second controller with factory settings: written values it shows after the load must have
  // come from the file.
  TController Fresh{TControllerConfig{}};
  std::string Message;
  ASSERT_EQ(LoadStateFile(Path, Fresh, Message), TLoadOutcome::Loaded) << Message;
  // Compares the whole memory; the two checks below confirm that the loaded state also reaches
  // register reads and the panel.
  EXPECT_EQ(Fresh.Memory(), Ctl.Memory());
  EXPECT_EQ(Fresh.ReadHolding(5001, 1).Values[0], 200);
  EXPECT_EQ(Fresh.Panel().Mode(), TMode::Inhibited);
}

TEST_F(StateFile, PartialFileChangesOnlyWhatItHolds) {
  WriteFile(R"({"registers": {"5001": 205, "1201": 170}, "starts": 9})");
  TController Factory{TControllerConfig{}};
  std::string Message;
  ASSERT_EQ(LoadStateFile(Path, Ctl, Message), TLoadOutcome::Loaded) << Message;
  EXPECT_EQ(Ctl.ReadHolding(5001, 1).Values[0], 205);
  EXPECT_EQ(Ctl.ReadHolding(1201, 1).Values[0], 170);
  // The "starts" key is no register entry, yet its value is read back at register 37542.
  EXPECT_EQ(Ctl.ReadHolding(37542, 1).Values[0], 9);
  // Covers 5002 to 5139, leaving out 5001 because the file changed it. Factory never loads a file
  // and so supplies the expected defaults.
  EXPECT_EQ(Ctl.ReadHolding(5002, 138).Values, Factory.ReadHolding(5002, 138).Values);
}

// SetUp makes the folder but no file, and the loader reports that as an outcome of its own, apart
// from Malformed.
TEST_F(StateFile, MissingFileIsNoError) {
  std::string Message;
  EXPECT_EQ(LoadStateFile(Path, Ctl, Message), TLoadOutcome::Missing);
}

// Name becomes part of the test's name, so it must be unique and made of letters and digits.
// Reason is a piece of the expected message, not the whole of it.
struct TMalformedCase {
  const char* Name;
  const char* Text;
  const char* Reason;
};
// Test names show the case's name, not the addresses of its texts.
void PrintTo(const TMalformedCase& C, std::ostream* Os) {
  *Os << C.Name;
}

class MalformedState : public StateFile, public testing::WithParamInterface<TMalformedCase> {};

TEST_P(MalformedState, IsReportedAndTheFactorySettingsStay) {
  const auto& [Name, Text, Reason] = GetParam();
  WriteFile(Text);
  // Held by value, so it keeps the state from before the load for the comparison at the end.
  const TControllerMemory Before = Ctl.Memory();
  std::string Message;
  EXPECT_EQ(LoadStateFile(Path, Ctl, Message), TLoadOutcome::Malformed);
  EXPECT_NE(Message.find(Path), std::string::npos) << Message;
  EXPECT_NE(Message.find(Reason), std::string::npos) << Message;
  EXPECT_EQ(Ctl.Memory(), Before) << "nothing of a bad file is taken";
}

// 70000 is beyond 65535, the largest 16-bit number, and is tried as a value, a register number and
// a start count. IdentificationRegister pairs an acceptable entry for 5001 with a refused one, to
// check that a good entry is not kept from a refused file.
INSTANTIATE_TEST_SUITE_P(
    Files, MalformedState,
    testing::Values(
        TMalformedCase{"NotJson", "{not json", "parse"}, TMalformedCase{"Empty", "", "parse"},
        TMalformedCase{"Array", "[1, 2]", "JSON object"},
        TMalformedCase{"RegistersArray", R"({"registers": [5001, 1]})",
                       "\"registers\" must be an object"},
        TMalformedCase{"RegisterNotANumber", R"({"registers": {"abc": 1}})",
                       "\"abc\" is not a register number"},
        TMalformedCase{"NegativeValue", R"({"registers": {"5001": -1}})", "registers.5001"},
        TMalformedCase{"ValueTooLarge", R"({"registers": {"5001": 70000}})", "registers.5001"},
        TMalformedCase{"FractionalValue", R"({"registers": {"5001": 1.5}})", "registers.5001"},
        TMalformedCase{"IdentificationRegister", R"({"registers": {"5001": 1, "10001": 2}})",
                       "register 10001"},
        TMalformedCase{"RegisterTooLarge", R"({"registers": {"70000": 1}})",
                       "\"70000\" is not a register number"},
        TMalformedCase{"UnknownMode", R"({"mode": "TESTE"})", "\"mode\""},
        TMalformedCase{"PasswordOnNotBoolean", R"({"password_on": 1})", "password_on"},
        TMalformedCase{"StartsTooLarge", R"({"starts": 70000})", "starts"},
        TMalformedCase{"LogWithoutRecords", R"({"event_log": {"position": 0, "count": 0}})",
                       "lacks \"records\""},
        TMalformedCase{"LogRecordsBeyondCount",
                       R"({"failure_log": {"position": 0, "count": 0, "records": [1, 2]}})",
                       "failure log holds 2 records"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
