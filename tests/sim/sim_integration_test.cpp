// The real torvan-sim process, driven over its pseudo-terminal by our own Modbus client,
// as the suite drives a controller.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "modbus/posix_serial_device.h"
#include "sim/identification.h"
#include "sim/name_tables.h"
#include "sim/text_codec.h"
#include "sim_harness.h"
#include "suite_loader.h"

using namespace simtest;
using namespace std::chrono_literals;
using modbus::srExceptionReply;
using modbus::srNormalReply;

namespace {

// ---------------------------------------------------------------- identification

struct TIdentCase {
  // Passed to the simulator as it stands, so it may be a name or a number in text form.
  const char* Model;
  std::uint16_t Code;
};
// Test names show the model, not a dump of the case's bytes.
void PrintTo(const TIdentCase& C, std::ostream* Os) {
  *Os << C.Model;
}

class SimIdentification : public testing::TestWithParam<TIdentCase> {};

// The block is compared whole with the one the library builds for the same identity. The two
// literal checks after it do not depend on that function: the date word is 11776 + 352 + 5 =
// 12133.
TEST_P(SimIdentification, BlockNamesTheModelAndTheUnit) {
  const auto& C = GetParam();
  TSimRun Sim({"--model", C.Model, "--variant", "7", "--serial", "4242", "--date", "2023-11-05"});
  TLink Link(Sim.Port());
  const TResult R = Link.Read(10001, 25);
  // The reply must be normal before the words are indexed below, since a failed request need not
  // carry any.
  ASSERT_EQ(R.Reply, srNormalReply);
  sim::TIdentity Id;
  Id.ModelCode = C.Code;
  Id.Variant = 7;
  Id.Serial = 4242;
  Id.Made = {2023, 11, 5};
  const auto Expected = sim::IdentificationBlock(Id, sim::ModelOf(C.Code));
  EXPECT_EQ(R.Values, modbus::TRegValues(Expected.begin(), Expected.end()));
  EXPECT_EQ(R.Values[0], C.Code);
  EXPECT_EQ(R.Values[3], (23 << 9) | (11 << 5) | 5);
}

// The last row gives the model as a decimal number, 26630, which is 0x6806. Test names are made
// from the code.
INSTANTIATE_TEST_SUITE_P(
    Family, SimIdentification,
    testing::Values(TIdentCase{"TorvanB", 0x6805}, TIdentCase{"TorvanC", 0x6807},
                    TIdentCase{"TorvanD", 0x6804}, TIdentCase{"TorvanF", 0x6803},
                    TIdentCase{"Halden", 0x6808}, TIdentCase{"HaldenM", 0x6809},
                    TIdentCase{"26630", 0x6806}),
    [](const auto& Info) { return std::to_string(Info.param.Code); });

// ---------------------------------------------------------------- one simulator, many requests

class SimController : public testing::Test {
 protected:
  SimController()
      : Sim({"--state", Folder / "state.json", "--firmware-out", Folder / "image.bin"}) {}
  // Declared before Sim because the simulator's arguments are built from its path, and because
  // members are destroyed in reverse order: the process has ended before the folder goes.
  TTempFolder Folder;
  TSimRun Sim;
};

TEST_F(SimController, NameEndsAtItsZeroByte) {
  TLink Link(Sim.Port());
  // Name 1 is the block that starts at 3002, whatever 3001's block holds there.
  const TResult R = Link.Read(3002, 15);
  ASSERT_EQ(R.Reply, srNormalReply);
  ASSERT_EQ(R.Values.size(), 15u);
  // The suite's text capture: printable bytes of the reply frame up to the first zero byte.
  std::string Captured;
  // The frame's address, function code and byte count come before the text. The count for 15
  // registers is 30, below the first printable character, so the filter drops it and the header
  // adds nothing to the name.
  for (const auto B : Link.LastFrame()) {
    if (B == 0) break;
    if (B > 31) Captured += static_cast<char>(B);
  }
  const std::string Expected = sim::Utf8ToLatin1("Parada de Emergência");
  EXPECT_EQ(Captured, Expected);
  const auto& F = Link.LastFrame();
  ASSERT_GT(F.size(), 3 + Expected.size());
  // The text starts at byte 3, after the address, the function code and the byte count, so its
  // ending zero is at 3 plus its length.
  EXPECT_EQ(F[3 + Expected.size()], 0) << "the zero byte follows the name";
  EXPECT_EQ(static_cast<std::uint8_t>(F[3 + 15]), 0xEA) << "ê goes as one Latin-1 byte";
}

TEST_F(SimController, ParameterBlockWriteShowsInTheStateFile) {
  TLink Link(Sim.Port());
  modbus::TRegValues Block2(50);
  // Each register gets its own value, 7000 to 7049, so a block stored one register off would show.
  for (std::size_t I = 0; I < Block2.size(); ++I) Block2[I] = static_cast<std::uint16_t>(7000 + I);
  ASSERT_EQ(Link.Write(5055, Block2).Reply, srNormalReply);
  // The file is read as soon as the reply is in, without polling, so the test also holds the
  // simulator to saving before it answers.
  const auto State = nlohmann::json::parse(ReadFile(Folder / "state.json"));
  for (std::size_t I = 0; I < Block2.size(); ++I)
    EXPECT_EQ(State["registers"][std::to_string(5055 + I)], Block2[I]) << 5055 + I;
  EXPECT_EQ(Link.Read(5055, 50).Values, Block2);
}

// Runs in real time, unlike the keypad tests on the virtual clock, so the running state is polled
// for up to 15 s instead of being expected at a fixed moment.
TEST_F(SimController, StartKeyRunsTheEngineOnlyInManual) {
  TLink Link(Sim.Port());
  constexpr std::uint16_t Keys = 19108, Start = 5, Manual = 2;
  // A start the controller took would show at once as cranking (state 1) in word 14000.
  ASSERT_EQ(Link.WriteSingle(Keys, Start).Reply, srNormalReply);
  // The comparison is with a vector of one zero, so a request that brought no value back fails
  // here as well.
  EXPECT_EQ(Link.Read(14000, 1).Values, modbus::TRegValues{0}) << "AUTO ignores START";
  ASSERT_EQ(Link.WriteSingle(Keys, Manual).Reply, srNormalReply);
  ASSERT_EQ(Link.WriteSingle(Keys, Start).Reply, srNormalReply);
  EXPECT_NE(Link.Read(14000, 1).Values[0], 0) << "MANUAL takes START";
  const TResult Running = Link.ReadUntil(
      14000, 72, [](const auto& V) { return V[0] == 2; }, 15s);
  // On a timeout the last reply may hold no values, and the indexing below would then read out of
  // range.
  ASSERT_EQ(Running.Values.size(), 72u);
  EXPECT_EQ(Running.Values[0], 2) << "running";
  EXPECT_GT(Running.Values[27], 1700) << "rpm";
  EXPECT_TRUE(Running.Values[7] & (1u << 1)) << "MANUAL lamp";
  EXPECT_TRUE(Running.Values[7] & (1u << 8)) << "engine lamp";
}

// Walks both logs as a reader of the unit does: take the position and the count from the header,
// then step back through the ring from the newest record to the oldest.
TEST_F(SimController, LogHeaderAndRecordsAgree) {
  TLink Link(Sim.Port());
  // Also makes sure that the event log has a known newest record before it is read.
  ASSERT_EQ(Link.WriteSingle(19108, 2).Reply, srNormalReply);  // MANUAL: event 30
  for (const auto& [Header, Records] : {std::pair{7102, 7000}, std::pair{8202, 8000}}) {
    const TResult H = Link.Read(static_cast<std::uint16_t>(Header), 2);
    ASSERT_EQ(H.Reply, srNormalReply);
    // The first header word holds the position in its high byte and the count in its low byte; the
    // second word has the log's size in its low byte.
    std::uint8_t Position = H.Values[0] >> 8;
    const std::uint8_t Count = H.Values[0] & 0xFF;
    ASSERT_GT(Count, 0);
    EXPECT_GE(H.Values[1] & 0xFF, Count) << "the size holds the records";
    std::vector<std::uint32_t> Stamps;
    for (int I = 0; I < Count; ++I) {
      // Steps back one slot and wraps from 0 to the last record. With position 2 and count 3 the
      // order is 1, 0, 2; with position 3 and count 3 it is 2, 1, 0.
      Position = Position > 0 ? Position - 1 : Count - 1;
      // The address picks a record, not a register pair: record 5 is read at the base plus 5, and
      // neighbouring addresses give neighbouring records although each read returns two words.
      const TResult R = Link.Read(static_cast<std::uint16_t>(Records + Position), 2);
      ASSERT_EQ(R.Reply, srNormalReply) << "record " << int(Position);
      // The high word comes first. The result is a time in seconds whose last part, modulo 60,
      // carries the code in the event log.
      Stamps.push_back(std::uint32_t{R.Values[0]} << 16 | R.Values[1]);
    }
    // Newest first; within a minute the seconds are the code, so order shows to the minute.
    for (std::size_t I = 1; I < Stamps.size(); ++I) EXPECT_LE(Stamps[I] / 60, Stamps[I - 1] / 60);
    if (Header == 8202) {
      EXPECT_EQ(Stamps[0] % 60, 30u) << "the newest event is the MANUAL key";
    }
  }
}

TEST_F(SimController, AddressesItDoesNotHaveGetAnException) {
  TLink Link(Sim.Port());
  // Requests are kept as functions and made inside the loop, one after another on the same link,
  // so every refusal must also leave the link fit for the next request.
  struct {
    const char* What;
    std::function<TResult()> Request;
    // The codes are the standard Modbus ones: 1 for a function that is not supported, 2 for an
    // address and 3 for a value.
    std::uint8_t Code;
  } const Cases[] = {
      {"unknown register", [&] { return Link.Read(9000, 1); }, 2},
      {"one past the identification", [&] { return Link.Read(10001, 26); }, 2},
      {"name past the last", [&] { return Link.Read(3021, 15); }, 2},
      {"read-only identification", [&] { return Link.WriteSingle(10001, 1); }, 2},
      {"unknown key", [&] { return Link.WriteSingle(19108, 99); }, 3},
      {"no such day",
       [&] {
         return Link.Write(12039, {0x0A00, 0x0A16, 0x1E3B});
       },
       3},
      {"input registers", [&] { return Link.ReadInput(10001, 1); }, 1},
  };
  for (const auto& C : Cases) {
    const TResult R = C.Request();
    EXPECT_EQ(R.Reply, srExceptionReply) << C.What;
    EXPECT_EQ(R.ExceptionCode, C.Code) << C.What;
  }
  EXPECT_EQ(Link.Read(10001, 1).Reply, srNormalReply) << "and it still answers";
}

// The suite's side of a firmware transfer over a plain port.
void Transfer(const std::string& Port, simtest::TSuiteLoader& Suite) {
  // O_NOCTTY keeps the port from becoming the test's controlling terminal.
  const int Fd = ::open(Port.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(Fd, 0);
  // The port is put into raw mode before anything is sent. Otherwise the terminal layer could
  // echo, translate or hold back bytes, and an image contains every byte value.
  termios T{};
  ::tcgetattr(Fd, &T);
  ::cfmakeraw(&T);
  ::tcsetattr(Fd, TCSANOW, &T);
  ASSERT_TRUE(modbus::SetTerminalSpeed(Fd, 115200));
  // A write that takes only part of the bytes fails the test. The assertion leaves just this
  // lambda, so the loop below still needs its own deadline.
  auto Send = [Fd](const std::string& Bytes) {
    ASSERT_EQ(::write(Fd, Bytes.data(), Bytes.size()), static_cast<ssize_t>(Bytes.size()));
  };
  // The transfer opens with a Modbus frame; from then on the line carries the loader's own packets
  // and the image's raw bytes.
  const auto Frame = Suite.StartFrame();
  Send(std::string(Frame.begin(), Frame.end()));
  const auto Deadline = std::chrono::steady_clock::now() + 20s;
  while (!Suite.SentFim && std::chrono::steady_clock::now() < Deadline) {
    pollfd P{Fd, POLLIN, 0};
    // The short poll returns even when the line is silent, so the deadline is looked at about ten
    // times a second.
    if (::poll(&P, 1, 100) <= 0) continue;
    char Buffer[512];
    const ssize_t N = ::read(Fd, Buffer, sizeof Buffer);
    // The suite's side may have nothing to answer; an empty string then writes zero bytes, which
    // the check in Send accepts.
    if (N > 0) Send(Suite.Receive(std::string(Buffer, static_cast<std::size_t>(N))));
  }
  ::close(Fd);
}

TEST_F(SimController, LoaderReceivesA1000ByteImageExactly) {
  std::vector<std::uint8_t> Image(1000);
  // As 13 is odd, 256 bytes in a row take every value once. Zero, carriage return and the loader's
  // own marker characters are thus all in the image and must pass unchanged.
  for (std::size_t I = 0; I < Image.size(); ++I) Image[I] = static_cast<std::uint8_t>(I * 13 + 5);
  {
    TLink Link(Sim.Port());
    ASSERT_EQ(Link.Read(10001, 25).Reply, srNormalReply);
  }  // the suite closes its Modbus link before it opens the plain port
  simtest::TSuiteLoader Suite(Image);
  Transfer(Sim.Port(), Suite);
  // Transfer can return early on a failed assertion or at its deadline, so the end is checked here
  // before the packets are compared.
  ASSERT_TRUE(Suite.SentFim) << Sim.Process().Stderr();
  EXPECT_EQ(Suite.Packets, (std::vector<std::string>{"R", "?", "?", "z", "?", "$"}));

  const std::string Out = Folder / "image.bin";
  const auto Deadline = std::chrono::steady_clock::now() + 10s;
  // The end mark can be sent before the file is complete, or before it exists, so the size is
  // polled. The content is compared only afterwards.
  while (ReadFile(Out).size() < Image.size() && std::chrono::steady_clock::now() < Deadline)
    std::this_thread::sleep_for(20ms);
  EXPECT_EQ(ReadFile(Out), std::string(Image.begin(), Image.end()));

  // After its reboot it is a Modbus controller again.
  TLink Link(Sim.Port());
  // The controller may be silent while it restarts. Each unanswered read lasts as long as the
  // link's timeout of one second, so the loop needs no sleep of its own.
  const auto Again = std::chrono::steady_clock::now() + 15s;
  TResult R;
  do {
    R = Link.Read(10001, 25);
  } while (R.Reply != srNormalReply && std::chrono::steady_clock::now() < Again);
  EXPECT_EQ(R.Reply, srNormalReply) << Sim.Process().Stderr();
}

// ---------------------------------------------------------------- line behaviour

struct TLineCase {
  const char* Name;
  std::vector<std::string> Args;
  modbus::TServerReply Reply;
  // The default lets the rows that use the normal speed leave this out.
  std::uint32_t ClientBaud = 115200;
};
void PrintTo(const TLineCase& C, std::ostream* Os) {
  *Os << C.Name;
}

class SimLine : public testing::TestWithParam<TLineCase> {};

TEST_P(SimLine, FaultsTheSuiteMustSurvive) {
  TSimRun Sim(GetParam().Args);
  // The timeout of 400 ms is well below the 1500 ms delay of the Late row, so that reply must
  // count as none, and the silent rows end quickly.
  TLink Link(Sim.Port(), GetParam().ClientBaud, 400);
  EXPECT_EQ(Link.Read(10001, 25).Reply, GetParam().Reply);
}

// A controller that dies after a few replies stays dead; the register it refuses is refused
// whichever request touches it, and its neighbours are not.
TEST(SimLineFaults, FailAfterAnswersThatManyThenNothing) {
  TSimRun Sim({"--fail-after", "2"});
  TLink Link(Sim.Port(), 115200, 300);
  EXPECT_EQ(Link.Read(10001, 25).Reply, srNormalReply);
  EXPECT_EQ(Link.Read(10001, 25).Reply, srNormalReply);
  // Repeated to show that the silence lasts, and that a failed request does not bring the
  // controller back.
  for (int I = 0; I < 3; ++I) EXPECT_EQ(Link.Read(10001, 25).Reply, modbus::srNone) << I;
}

TEST(SimLineFaults, ExceptionAtARegisterAnswersEveryRequestTouchingIt) {
  // A register alone is refused with exception 4; a number after the equals sign picks another
  // code, here 6.
  TSimRun Sim({"--exception-at", "5057", "--exception-at", "10005=6"});
  TLink Link(Sim.Port());
  // The code is checked along with the reply, so an exception for some other reason does not pass.
  const auto Refused = [&](const TResult& R, int Code) {
    EXPECT_EQ(R.Reply, srExceptionReply);
    EXPECT_EQ(R.ExceptionCode, Code);
  };
  // The first read covers 5055 to 5104 and so includes 5057. The write to 5056 reaches it with its
  // second value, and the read from 10001 includes 10005.
  Refused(Link.Read(5055, 50), 4);
  Refused(Link.Read(5057, 1), 4);
  Refused(Link.Write(5056, {1, 2}), 4);
  Refused(Link.WriteSingle(5057, 7), 4);
  Refused(Link.Read(10001, 25), 6);
  // These two reads cover 5055 to 5056 and 5058 to 5059, the registers right beside the refused
  // one.
  EXPECT_EQ(Link.Read(5055, 2).Reply, srNormalReply);
  EXPECT_EQ(Link.Read(5058, 2).Reply, srNormalReply);
}

// A pseudo-terminal passes bytes on whatever speeds are set, so the silence at unequal speeds is
// the simulator's own doing. FastSpeed shows that the same high speed works when both sides use
// it.
INSTANTIATE_TEST_SUITE_P(
    Faults, SimLine,
    testing::Values(TLineCase{"Plain", {}, srNormalReply},
                    TLineCase{"Paced", {"--pace"}, srNormalReply},
                    TLineCase{"Silent", {"--silent"}, modbus::srNone},
                    TLineCase{"OtherSpeed", {"--baud", "512000"}, modbus::srNone},
                    TLineCase{"FastSpeed", {"--baud", "512000"}, srNormalReply, 512000},
                    TLineCase{"SlowerClient", {}, modbus::srNone, 9600},
                    TLineCase{"Garbled", {"--garble", "1"}, modbus::srInvalidFrame},
                    TLineCase{"Late", {"--reply-delay", "1500"}, modbus::srNone}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// A state file the simulator cannot read may be the only copy of a controller's memory: the
// simulator stops with the reason, before it serves, and the file stays byte for byte.
TEST(SimStart, UnreadableStateFileIsLeftAsItIsAndStopsTheSimulator) {
  TTempFolder Folder;
  const struct {
    const char* Name;
    // A std::string because the NotJson bytes include zeros, at which a plain literal would end.
    // Its length is therefore given: 10 bytes and the 7 of " binary" make 17.
    std::string Bytes;
  } Cases[] = {
      {"WrongValue", "{\"registers\": {\"5001\": \"high\"}}"},
      {"NotJson", std::string("\x7F"
                              "ELF\x02\x01\x01\0\0\0 binary",
                              17)},
      {"Truncated", "{\"registers\": {\"5001\": 2"},
      {"Empty", ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Path = Folder / C.Name;
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the simulator starts.
    std::ofstream(Path, std::ios::binary) << C.Bytes;
    // Started directly, because TSimRun throws when no port is announced, and that is the outcome
    // wanted here.
    testsupport::TChildProcess Sim({TORVAN_SIM_PATH, "--state", Path});
    EXPECT_FALSE(Sim.ReadLine(10s)) << "it served";
    const auto Status = Sim.Wait(10s);
    // The status is dereferenced next, so a process that is still running must end the test here.
    ASSERT_TRUE(Status) << "it did not stop";
    EXPECT_TRUE(WIFEXITED(*Status) && WEXITSTATUS(*Status) == 1);
    // The message must name the path, and the check below wants the option that gets the user out
    // of this state.
    EXPECT_NE(Sim.Stderr().find("cannot read the state file " + Path), std::string::npos)
        << Sim.Stderr();
    EXPECT_NE(Sim.Stderr().find("--reset-state"), std::string::npos) << Sim.Stderr();
    EXPECT_EQ(ReadFile(Path), C.Bytes);
  }
}

TEST(SimStart, ResetStateServesFactorySettingsAndReplacesTheFile) {
  TTempFolder Folder;
  const std::string Path = Folder / "state.json";
  // The word "high" is no register value, so a plain start would refuse this file. It also marks
  // the old content for the check further down.
  std::ofstream(Path) << "{\"registers\": {\"5001\": \"high\"}}";
  TSimRun Sim({"--state", Path, "--reset-state"});
  TLink Link(Sim.Port());
  EXPECT_EQ(Link.Read(5001, 1).Values, modbus::TRegValues{190}) << "the factory setting";
  // Finding the word means that the old file is still there: the option alone does not touch it,
  // and the first write below replaces it.
  EXPECT_NE(ReadFile(Path).find("high"), std::string::npos) << "replaced before any write";
  ASSERT_EQ(Link.Write(5001, {200}).Reply, srNormalReply);
  EXPECT_EQ(nlohmann::json::parse(ReadFile(Path))["registers"]["5001"], 200);
}

TEST(SimStart, LinkPointsAtThePortUntilTheEnd) {
  TTempFolder Folder;
  const std::string Link = Folder / "torvan0";
  TSimRun Sim({"--link", Link});
  // readlink adds no ending zero. The buffer is cleared and one byte is held back, so the text is
  // ended whatever its length.
  char Target[256] = {};
  ASSERT_GT(::readlink(Link.c_str(), Target, sizeof Target - 1), 0);
  EXPECT_EQ(std::string(Target), Sim.Port());
  {
    // Opens the port through the link itself. The inner scope closes the client before the
    // simulator is stopped.
    TLink Client(Link);
    EXPECT_EQ(Client.Read(10001, 1).Reply, srNormalReply);
  }
  // Stopped here and not left to the destructor, so that the link can be looked for afterwards.
  // The destructor calls Stop again and must still get the clean exit status.
  const auto Status = Sim.Process().Stop();
  ASSERT_TRUE(Status);
  EXPECT_TRUE(WIFEXITED(*Status) && WEXITSTATUS(*Status) == 0);
  struct stat St {};
  // lstat looks at the link itself. stat would follow it and fail as well when just the port was
  // gone and a dangling link remained.
  EXPECT_NE(::lstat(Link.c_str(), &St), 0) << "the link goes with the simulator";
}

// Whoever started the simulator may stop it the moment its port is announced, before its
// loop runs; that SIGTERM must not be lost (it was, and the simulator served on until killed).
TEST(SimStart, StopsOnSigtermRightAfterItsPortLine) {
  // The moment between the port line and the running loop is short, so one pass could miss it by
  // luck; twenty make a lost signal likely to show.
  for (int I = 0; I < 20; ++I) {
    // Uses the bare process so that nothing delays the signal after the line is read and the exit
    // status can be examined here.
    testsupport::TChildProcess P({TORVAN_SIM_PATH});
    const auto Line = P.ReadLine(10s);
    ASSERT_TRUE(Line && Line->rfind("PORT ", 0) == 0);
    ::kill(P.Pid(), SIGTERM);
    const auto Status = P.Wait(3s);
    ASSERT_TRUE(Status) << "run " << I << ": still serving 3 s after SIGTERM";
    EXPECT_TRUE(WIFEXITED(*Status) && WEXITSTATUS(*Status) == 0) << I;
  }
}

TEST(SimStart, MeterAnswersItsInputRegisters) {
  TSimRun Sim({"--meter", "--volts", "230", "--amps", "4.5"});
  TLink Link(Sim.Port(), 19200);
  // Registers 16 to 21 hold three phases, each a 32-bit float in two registers.
  const TResult R = Link.ReadInput(16, 6);
  ASSERT_EQ(R.Reply, srNormalReply);
  for (int P = 0; P < 3; ++P) {
    // Wire bytes W1 high, W1 low, W2 high, W2 low are the float's bytes from the least significant.
    const std::uint16_t W1 = R.Values[2 * P], W2 = R.Values[2 * P + 1];
    // The least significant byte comes first. For 230.0, whose bits are 0x43660000, W1 is 0x0000
    // and W2 is 0x6643: the low byte 0x43 goes to the top and 0x66 below it.
    const std::uint32_t Bits = std::uint32_t(W2 & 0xFF) << 24 | std::uint32_t(W2 >> 8) << 16 |
                               std::uint32_t(W1 & 0xFF) << 8 | (W1 >> 8);
    float V;
    // Copying the bytes is the defined way to read an integer's bits as a float; a pointer cast
    // would break the aliasing rules.
    std::memcpy(&V, &Bits, sizeof V);
    EXPECT_FLOAT_EQ(V, 230.0f);
  }
  EXPECT_EQ(Link.ReadInput(50, 2).Reply, srNormalReply) << "the suite's presence probe";
  EXPECT_EQ(Link.Read(16, 2).ExceptionCode, 1) << "no holding registers";
}

}  // namespace
