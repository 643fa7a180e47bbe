#pragma once

#include <termios.h>

#include <atomic>
#include <memory>
#include <string>

#include "modbus/posix_io.h"
#include "modbus/serial_device.h"

namespace modbus {

// How the reasons a serial port could not be opened end, besides the system's own words
// (strerror), so that whoever tells them in other words (the window, in Portuguese) knows
// which is which.
inline constexpr const char* NotATerminalReason = "not a terminal device";
inline constexpr const char* InUseReason = "in use by another program";

// A serial port on POSIX termios. Reads and writes are non-blocking calls paced by poll(),
// which gives the inter-byte and total time-outs; an eventfd lets Interrupt wake a read.
// Pseudo-terminals refuse the modem-line ioctls; that refusal means "no such line".
class TPosixSerialDevice : public TSerialDevice {
 public:
  // Opens Path for exclusive use (TIOCEXCL plus an advisory flock, since root passes
  // TIOCEXCL). Returns null, with the reason in Error, when it cannot.
  static std::unique_ptr<TPosixSerialDevice> Open(const std::string& Path,
                                                  std::string* Error = nullptr,
                                                  TPosixIo& Io = TPosixIo::System());
  // Uses a descriptor opened by someone else; it stays open when the device is destroyed.
  static std::unique_ptr<TPosixSerialDevice> Adopt(int Fd, TPosixIo& Io = TPosixIo::System());

  ~TPosixSerialDevice() override;

  bool SetQueueSizes(std::int32_t InputSize, std::int32_t OutputSize) override;
  bool SetTimeouts(const TPortTimeouts& Timeouts) override;
  bool ApplyLine(const TLineSettings& Line) override;
  std::size_t Read(std::uint8_t* Buffer, std::size_t Capacity) override;
  std::size_t ReadFrame(std::uint8_t* Buffer, std::size_t Capacity, const TFrameEnd& End) override;
  std::size_t Write(const std::uint8_t* Data, std::size_t Size) override;
  void Drain() override;
  void Purge(bool Receive, bool Transmit) override;
  void SetRTS(bool Raised) override;
  void SetDTR(bool Raised) override;
  void Interrupt() override;

  int Handle() const { return FFd; }

 private:
  // Asks the driver of a port Open opened to pass received bytes on at once.
  void AskLowLatency();
  TPosixSerialDevice(int Fd, bool OwnsFd, TPosixIo& Io);
  std::size_t ReadUntil(std::uint8_t* Buffer, std::size_t Capacity, const TFrameEnd* End);
  void SetModemLine(int Line, bool Raised);
  bool WaitForDsr();
  bool Interrupted() const;

  int FFd;
  bool FOwnsFd;
  int FWakeFd;
  TPosixIo& FIo;
  bool FLowLatencyAsked = false;  // and given: the old setting comes back at close
  std::atomic<std::uint32_t> FInterByte{50};
  std::atomic<std::uint32_t> FTotalRead{1000};
  std::atomic<std::uint32_t> FTotalWrite{1000};
  std::atomic<TFlowControl> FFlowControl{fcNone};
};

// The termios flags of a line setting (all but the speed, which SetTerminalSpeed sets).
void MakeTermios(const TLineSettings& Line, termios& T);

// Applies Speed to an open terminal, standard or not (termios2 / BOTHER for the others).
bool SetTerminalSpeed(int Fd, std::uint32_t Speed);
// Reads back the terminal's output speed in bits per second (0 when it cannot).
std::uint32_t GetTerminalSpeed(int Fd);

}  // namespace modbus
