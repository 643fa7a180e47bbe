// The termios serial device on real pseudo-terminals: time-outs by poll(), interrupted
// system calls, short writes, hang-up, speeds and modem lines.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <system_error>
#include <thread>
#include <vector>

#include "modbus/posix_serial_device.h"
#include "modbus/serial_ports.h"
#include "support/pty_pair.h"

using namespace modbus;
using namespace std::chrono_literals;
using testsupport::TPtyPair;

namespace {

// Every other call of each kind is interrupted by a signal, and writes take at most three
// bytes at a time.
class TFlakyIo : public TPosixIo {
 public:
  int Interrupted = 0;
  int Poll(pollfd* Fds, nfds_t Count, int TimeoutMs) override {
    if (Flip(FPolls)) return Fail();
    return TPosixIo::Poll(Fds, Count, TimeoutMs);
  }
  ssize_t Read(int Fd, void* Buffer, std::size_t Size) override {
    if (Flip(FReads)) return Fail();
    return TPosixIo::Read(Fd, Buffer, Size);
  }
  ssize_t Write(int Fd, const void* Data, std::size_t Size) override {
    if (Flip(FWrites)) return Fail();
    return TPosixIo::Write(Fd, Data, std::min<std::size_t>(Size, 3));
  }

 private:
  static bool Flip(int& Calls) { return (Calls++ % 2) == 0; }
  int Fail() {
    ++Interrupted;
    errno = EINTR;
    return -1;
  }
  int FPolls = 0, FReads = 0, FWrites = 0;
};

std::vector<std::uint8_t> Pattern(std::size_t N) {
  std::vector<std::uint8_t> P(N);
  for (std::size_t I = 0; I < N; ++I) P[I] = static_cast<std::uint8_t>(I * 7);
  return P;
}

std::vector<std::uint8_t> ReadAll(int Fd, std::size_t N) {
  std::vector<std::uint8_t> Got;
  std::uint8_t Buf[256];
  while (Got.size() < N) {
    const ssize_t R = ::read(Fd, Buf, sizeof Buf);
    if (R <= 0) break;
    Got.insert(Got.end(), Buf, Buf + R);
  }
  return Got;
}

// Modem lines as a real port has them, with DSR as the test sets it.
class TModemIo : public TPosixIo {
 public:
  std::atomic<bool> Dsr{false};
  int ModemLines(int, int* Lines) override {
    *Lines = Dsr ? TIOCM_DSR : 0;
    return 0;
  }
};

// Runs Fn on another thread and gives it Limit: a call that never returns would hang the
// whole test program, so that ends it with a message instead.
template <typename TResult>
TResult Within(std::chrono::milliseconds Limit, std::function<TResult()> Fn) {
  auto F = std::async(std::launch::async, std::move(Fn));
  if (F.wait_for(Limit) != std::future_status::ready) {
    std::fprintf(stderr, "no return within %lld ms\n", static_cast<long long>(Limit.count()));
    std::_Exit(1);
  }
  return F.get();
}

}  // namespace

TEST(SerialDevice, SurvivesInterruptedCallsAndShortWrites) {
  TPtyPair Pty;
  TFlakyIo Io;
  auto Dev = TPosixSerialDevice::Adopt(Pty.Slave(), Io);
  ASSERT_TRUE(Dev);
  Dev->SetTimeouts({40, 1000, 1000});
  const auto Out = Pattern(100);
  EXPECT_EQ(Dev->Write(Out.data(), Out.size()), 100u);
  EXPECT_EQ(ReadAll(Pty.Master(), 100), Out);

  const auto In = Pattern(180);
  ASSERT_EQ(::write(Pty.Master(), In.data(), In.size()), 180);
  std::vector<std::uint8_t> Got(256);
  Got.resize(Dev->Read(Got.data(), Got.size()));
  EXPECT_EQ(Got, In);
  EXPECT_GT(Io.Interrupted, 10);
}

TEST(SerialDevice, SilenceEndsARead) {
  TPtyPair Pty;
  auto Dev = TPosixSerialDevice::Adopt(Pty.Slave());
  Dev->SetTimeouts({30, 2000, 1000});
  std::thread Writer([&] {
    (void)!::write(Pty.Master(), "\x01\x02\x03", 3);
    std::this_thread::sleep_for(150ms);  // far longer than the inter-byte time-out
    (void)!::write(Pty.Master(), "\x04\x05", 2);
  });
  std::uint8_t Buf[16];
  EXPECT_EQ(Dev->Read(Buf, sizeof Buf), 3u) << "the first frame ends at the gap";
  EXPECT_EQ(Dev->Read(Buf, sizeof Buf), 2u);
  EXPECT_EQ(Buf[0], 0x04);
  Writer.join();

  Dev->SetTimeouts({30, 60, 1000});
  EXPECT_EQ(Dev->Read(Buf, sizeof Buf), 0u) << "nothing within the total time-out";
  // A full read area ends the read too.
  (void)!::write(Pty.Master(), "\x01\x02\x03\x04\x05\x06", 6);
  EXPECT_EQ(Dev->Read(Buf, 4), 4u);
  EXPECT_EQ(Dev->Read(Buf, 4), 2u);
}

TEST(SerialDevice, InterruptWakesAReadWithoutTotalLimit) {
  TPtyPair Pty;
  auto Dev = TPosixSerialDevice::Adopt(Pty.Slave());
  Dev->SetTimeouts({30, 0, 1000});
  std::thread Waker([&] {
    std::this_thread::sleep_for(50ms);
    Dev->Interrupt();
  });
  std::uint8_t Buf[8];
  EXPECT_EQ(Dev->Read(Buf, sizeof Buf), 0u);
  Waker.join();
}

// Ends a read when the bytes so far are "AB".
struct TEndAtAB final : TFrameEnd {
  bool IsWholeFrame(const std::uint8_t* Data, std::size_t Size) const override {
    return Size == 2 && Data[0] == 'A' && Data[1] == 'B';
  }
};

TEST(SerialDevice, ReadFrameEndsAtAWholeFrameAndOtherwiseAtTheSilence) {
  TPtyPair Pty;
  auto Dev = TPosixSerialDevice::Adopt(Pty.Slave());
  Dev->SetTimeouts({300, 2000, 1000});
  const TEndAtAB End;
  std::uint8_t Buf[16];
  (void)!::write(Pty.Master(), "AB", 2);
  const auto Start = std::chrono::steady_clock::now();
  EXPECT_EQ(Dev->ReadFrame(Buf, sizeof Buf, End), 2u);
  EXPECT_LT(std::chrono::steady_clock::now() - Start, 300ms) << "waited for the silence";
  // One byte more than a whole frame: only the silence ends it.
  (void)!::write(Pty.Master(), "ABC", 3);
  EXPECT_EQ(Dev->ReadFrame(Buf, sizeof Buf, End), 3u);
}

TEST(SerialDevice, DsrLowPastTheWriteTimeoutSendsNothing) {
  TPtyPair Pty;
  TModemIo Io;
  auto Dev = TPosixSerialDevice::Adopt(Pty.Slave(), Io);
  TLineSettings L;
  L.Parity = psNone;
  L.FlowControl = fcDtrDsr;
  ASSERT_TRUE(Dev->ApplyLine(L));
  Dev->SetTimeouts({30, 100, 60});
  const std::uint8_t Frame[] = {1, 2, 3, 4};
  EXPECT_EQ(Dev->Write(Frame, sizeof Frame), 0u) << "a write time-out";
  pollfd P{Pty.Master(), POLLIN, 0};
  EXPECT_EQ(::poll(&P, 1, 50), 0) << "nothing went out";

  Io.Dsr = true;
  EXPECT_EQ(Dev->Write(Frame, sizeof Frame), 4u);
  EXPECT_EQ(ReadAll(Pty.Master(), 4), std::vector<std::uint8_t>(Frame, Frame + 4));

  // Without a write time-out only Interrupt ends the wait for DSR.
  Io.Dsr = false;
  Dev->SetTimeouts({30, 100, 0});
  std::thread Waker([&] {
    std::this_thread::sleep_for(50ms);
    Dev->Interrupt();
  });
  EXPECT_EQ(Within<std::size_t>(5000ms, [&] { return Dev->Write(Frame, sizeof Frame); }), 0u);
  Waker.join();
}

TEST(SerialDevice, InterruptStopsOnlyAWriteWithoutTimeout) {
  TPtyPair Pty;  // nobody reads the master, so the pseudo-terminal's buffer fills up
  auto Dev = TPosixSerialDevice::Adopt(Pty.Slave());
  const std::vector<std::uint8_t> Big(1 << 20, 0x55);
  for (const std::uint32_t Total : {0u, 300u}) {
    Dev->SetTimeouts({30, 100, Total});
    std::thread Waker([&] {
      std::this_thread::sleep_for(50ms);
      Dev->Interrupt();
    });
    const auto Start = std::chrono::steady_clock::now();
    const auto Written =
        Within<std::size_t>(5000ms, [&] { return Dev->Write(Big.data(), Big.size()); });
    const auto Took = std::chrono::steady_clock::now() - Start;
    Waker.join();
    EXPECT_LT(Written, Big.size());
    if (Total > 0) {
      // poll() counts whole milliseconds, so the last one may come a little short.
      EXPECT_GE(Took, std::chrono::milliseconds(Total - 10)) << "ran to its time-out";
    }
  }
}

TEST(SerialDevice, HangUpIsAnError) {
  TPtyPair Pty;
  auto Dev = TPosixSerialDevice::Adopt(Pty.Slave());
  Dev->SetTimeouts({30, 500, 500});
  Pty.CloseMaster();
  std::uint8_t Buf[8];
  EXPECT_THROW(Dev->Read(Buf, sizeof Buf), std::system_error);
  EXPECT_THROW(Dev->Write(Buf, 1), std::system_error);
}

TEST(SerialDevice, WriteStopsShortAtItsTimeout) {
  TPtyPair Pty;  // nobody reads the master, so the pseudo-terminal's buffer fills up
  auto Dev = TPosixSerialDevice::Adopt(Pty.Slave());
  Dev->SetTimeouts({30, 100, 60});
  const std::vector<std::uint8_t> Big(1 << 20, 0x55);
  const auto Written = Dev->Write(Big.data(), Big.size());
  EXPECT_GT(Written, 0u);
  EXPECT_LT(Written, Big.size());
}

TEST(SerialDevice, AppliesLineSettingsAndAnySpeed) {
  TPtyPair Pty;
  auto Dev = TPosixSerialDevice::Adopt(Pty.Slave());
  for (std::uint32_t Speed : {115200u, 512000u, 9600u}) {
    TLineSettings L;
    L.BaudRate = Speed;
    L.Parity = psNone;
    ASSERT_TRUE(Dev->ApplyLine(L)) << Speed;
    EXPECT_EQ(GetTerminalSpeed(Pty.Slave()), Speed);
  }
  // A pseudo-terminal forces 8 bits without parity, so the flags are checked as built.
  TLineSettings Odd;
  Odd.Parity = psOdd;
  Odd.DataBits = db7;
  Odd.StopBits = sb2;
  Odd.FlowControl = fcRtsCts;
  termios T{};
  T.c_iflag = IXON;
  MakeTermios(Odd, T);
  EXPECT_TRUE(T.c_cflag & CRTSCTS);
  EXPECT_TRUE(T.c_iflag & INPCK);
  EXPECT_EQ(T.c_cc[VMIN], 0);
  EXPECT_EQ(T.c_cflag & CSIZE, static_cast<tcflag_t>(CS7));
  EXPECT_TRUE(T.c_cflag & PARENB);
  EXPECT_TRUE(T.c_cflag & PARODD);
  EXPECT_TRUE(T.c_cflag & CSTOPB);
  EXPECT_FALSE(T.c_iflag & IXON) << "software flow control stays off";

  TLineSettings Zero;
  Zero.BaudRate = 0;
  EXPECT_FALSE(Dev->ApplyLine(Zero));
  // No modem lines on a pseudo-terminal: not an error.
  EXPECT_NO_THROW(Dev->SetRTS(true));
  EXPECT_NO_THROW(Dev->SetDTR(false));
}

TEST(SerialDevice, OpenRefusesWhatIsNoSerialPort) {
  std::string Error;
  EXPECT_EQ(TPosixSerialDevice::Open("/nonexistent/ttyX", &Error), nullptr);
  EXPECT_NE(Error.find("/nonexistent/ttyX"), std::string::npos);
  EXPECT_EQ(TPosixSerialDevice::Open("/dev/null", &Error), nullptr);
  EXPECT_NE(Error.find("not a terminal"), std::string::npos);
}

namespace {
// A driver with serial settings, as a USB adapter's has, or none, as a pseudo-terminal's.
class TDriverIo : public TPosixIo {
 public:
  bool HasSettings = true;
  int Flags = 0;
  int Sets = 0;
  int GetSerial(int, serial_struct* S) override {
    if (!HasSettings) {
      errno = ENOTTY;
      return -1;
    }
    *S = serial_struct{};
    S->flags = Flags;
    return 0;
  }
  int SetSerial(int, const serial_struct* S) override {
    ++Sets;
    Flags = S->flags;
    return 0;
  }
};
}  // namespace

// An adapter that holds bytes back to fill its packets would add its delay to every reply;
// the port asks for low latency while it is open and leaves the driver as it found it.
TEST(SerialDevice, AsksAUsbDriverForLowLatencyWhileOpen) {
  struct TCase {
    const char* Name;
    bool HasSettings;
    int FlagsBefore;
    int FlagsOpen;
    int Sets;  // over open and close
  };
  const TCase Cases[] = {
      {"adapter", true, ASYNC_SKIP_TEST, ASYNC_SKIP_TEST | ASYNC_LOW_LATENCY, 2},
      {"already low latency", true, ASYNC_LOW_LATENCY, ASYNC_LOW_LATENCY, 0},
      {"no such setting", false, 0, 0, 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TPtyPair Pty;
    TDriverIo Io;
    Io.HasSettings = C.HasSettings;
    Io.Flags = C.FlagsBefore;
    std::string Error;
    auto Dev = TPosixSerialDevice::Open(Pty.SlavePath(), &Error, Io);
    ASSERT_TRUE(Dev) << Error;
    EXPECT_EQ(Io.Flags, C.FlagsOpen);
    Dev.reset();
    EXPECT_EQ(Io.Flags, C.FlagsBefore);
    EXPECT_EQ(Io.Sets, C.Sets);
  }
}

TEST(SerialPorts, ListsRealDevicesThenTheExtraPaths) {
  namespace fs = std::filesystem;
  const fs::path Root = fs::temp_directory_path() / ("torvan-tty-" + std::to_string(::getpid()));
  fs::remove_all(Root);
  for (const char* Name : {"ttyUSB0", "ttyACM1", "ttyS0", "ttyS1", "tty0", "ttyS10"}) {
    fs::create_directories(Root / Name);
  }
  for (const char* Name : {"ttyUSB0", "ttyACM1", "ttyS0", "ttyS1", "ttyS10"}) {
    fs::create_directories(Root / Name / "device");
  }
  std::ofstream(Root / "ttyS0" / "type") << "4\n";  // a 16550A
  std::ofstream(Root / "ttyS1" / "type") << "0\n";  // an empty legacy slot
  std::ofstream(Root / "ttyS10" / "type") << "0\n";

  std::vector<std::string> Ports = {"stale"};
  ListSerialPorts(Ports, Root.string(), "/tmp/sim-a::/tmp/sim-b");
  EXPECT_EQ(Ports,
            (std::vector<std::string>{"ttyACM1", "ttyS0", "ttyUSB0", "/tmp/sim-a", "/tmp/sim-b"}));
  // A device listed already, by its path, and an entry given twice are scanned once.
  ListSerialPorts(Ports, Root.string(), "/dev/ttyS0:/tmp/sim-a:/tmp/sim-a:tcp://h:502:tcp://h:502");
  EXPECT_EQ(Ports,
            (std::vector<std::string>{"ttyACM1", "ttyS0", "ttyUSB0", "/tmp/sim-a", "tcp://h:502"}));

  ListSerialPorts(Ports, (Root / "missing").string(), nullptr);
  EXPECT_TRUE(Ports.empty());
  fs::remove_all(Root);

  EXPECT_EQ(PortPath("ttyUSB0"), "/dev/ttyUSB0");
  EXPECT_EQ(PortPath("/tmp/torvan-sim"), "/tmp/torvan-sim");
}
