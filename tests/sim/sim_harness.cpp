/*
 * Runs the simulator as a child process and gives the tests blocking requests on top of an
 * event-driven Modbus client. The process tells its port in its first output line, and a link is
 * then opened on that port. A request goes out through FClient; its callback fills FResult and
 * sets FDone while Wait turns the event loop, and Wait clears FDone again. A link therefore
 * carries one request at a time, and its callbacks run only while a call is turning the loop.
 */
#include "sim_harness.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace simtest {

namespace {
using namespace std::chrono_literals;
// Generous: the machine may be busy; a healthy simulator answers in milliseconds.
constexpr auto StartLimit = 10s;
// Longer than the receive timeouts the tests give the client, so a silent controller ends as a
// reply of srNone, and the exception in Wait is left for a client that never completes.
constexpr auto RequestLimit = 10s;

std::vector<std::string> Command(const std::vector<std::string>& Args) {
  std::vector<std::string> Argv = {TORVAN_SIM_PATH};
  Argv.insert(Argv.end(), Args.begin(), Args.end());
  return Argv;
}
}  // namespace

TSimRun::TSimRun(const std::vector<std::string>& Args) : FProcess(Command(Args)) {
  const auto Line = FProcess.ReadLine(StartLimit);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // path begins after those five characters.
  if (!Line || Line->rfind("PORT ", 0) != 0)
    throw std::runtime_error("torvan-sim announced no port; stderr: " + FProcess.Stderr());
  FPort = Line->substr(5);
}

void TSimRun::Kill() {
  // Tells the destructor not to expect a clean exit, which a process ended by SIGKILL cannot have.
  FKilled = true;
  ::kill(FProcess.Pid(), SIGKILL);
  FProcess.Wait(StartLimit);
}

TSimRun::~TSimRun() {
  if (FKilled) return;
  const auto Status = FProcess.Stop();
  // A missing status, death by a signal and a non-zero exit code all count. The failure is
  // recorded and not thrown, as a destructor must not throw.
  if (!Status || !WIFEXITED(*Status) || WEXITSTATUS(*Status) != 0)
    ADD_FAILURE() << "torvan-sim did not end cleanly on SIGTERM; stderr:\n" << FProcess.Stderr();
}

TLink::TLink(const std::string& Port, std::uint32_t Baud, std::uint32_t TimeoutMs) {
  using namespace modbus;
  FConnection.SetPort(Port);
  FConnection.SetCustomBaudRate(Baud);
  FConnection.SetParity(psNone);
  FConnection.SetDTREnabled(false);
  FConnection.SetRTSEnabled(false);
  FConnection.SetReceiveTimeout(TimeoutMs);
  // Keeps the raw frame beside the decoded values, for tests that look at the bytes themselves.
  FConnection.OnFrameReceive = [this](TModbusConnection&, const TFrameData& D) { FLastFrame = D; };
  auto Registers = [this](TModbusClient&, const TTransactionInfo& Info, std::uint16_t,
                          std::uint16_t, const TRegValues& Values) {
    FResult = {Info.Reply, Info.ExceptionCode, Values};
    FDone = true;
  };
  FClient.OnHoldingRegistersRead = Registers;
  FClient.OnInputRegistersRead = Registers;
  FClient.OnMultipleRegistersWrite = Registers;
  // The callback for a single write has a different signature; its one value is wrapped so that
  // callers get the same TResult.
  FClient.OnSingleRegisterWrite = [this](TModbusClient&, const TTransactionInfo& Info,
                                         std::uint16_t, std::uint16_t Value) {
    FResult = {Info.Reply, Info.ExceptionCode, {Value}};
    FDone = true;
  };
  FClient.SetConnection(&FConnection);
  FConnection.Open();
}

// The client is detached while both objects are still alive, so it is not left pointing at a
// connection that is being destroyed.
TLink::~TLink() {
  FConnection.Close();
  FClient.SetConnection(nullptr);
}

TResult TLink::Wait() {
  if (!FLoop.RunUntil([this] { return FDone; }, RequestLimit))
    throw std::runtime_error("no completion from the client");
  // Without this the next Wait would return at once with the old result.
  FDone = false;
  return FResult;
}

TResult TLink::Read(std::uint16_t Start, std::uint16_t Count) {
  FClient.ReadHoldingRegisters(Start, Count);
  return Wait();
}

TResult TLink::ReadInput(std::uint16_t Start, std::uint16_t Count) {
  FClient.ReadInputRegisters(Start, Count);
  return Wait();
}

TResult TLink::Write(std::uint16_t Start, const modbus::TRegValues& Values) {
  FClient.WriteMultipleRegisters(Start, Values);
  return Wait();
}

TResult TLink::WriteSingle(std::uint16_t Register, std::uint16_t Value) {
  FClient.WriteSingleRegister(Register, Value);
  return Wait();
}

TResult TLink::ReadUntil(std::uint16_t Start, std::uint16_t Count,
                         const std::function<bool(const modbus::TRegValues&)>& Done,
                         std::chrono::milliseconds Limit) {
  const auto Deadline = std::chrono::steady_clock::now() + Limit;
  for (;;) {
    // Reads before looking at the clock, so there is at least one reply. On a timeout the last
    // reply comes back even though Done did not hold, and the caller must check it.
    TResult R = Read(Start, Count);
    if ((R.Reply == modbus::srNormalReply && Done(R.Values)) ||
        std::chrono::steady_clock::now() > Deadline)
      return R;
    // Between polls, as the suite's own status poll does.
    FLoop.RunUntil([] { return false; }, 100ms);
  }
}

// A file that cannot be opened gives an empty string, so a test can poll for a file that does not
// exist yet.
std::string ReadFile(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

}  // namespace simtest
