#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "modbus/network_address.h"
#include "modbus/serial_device.h"

namespace modbus {

// How the reasons a gateway could not be reached or was lost begin, so that whoever tells
// them in other words (the window, in Portuguese) knows which is which.
inline constexpr const char* UnknownHostReason = "unknown host ";
inline constexpr const char* RefusedReason = "connection refused by ";
inline constexpr const char* NoAnswerReason = "no answer from ";
inline constexpr const char* ClosedReason = " closed the connection";

// A gateway reached over TCP, seen by the connection as a serial port. The rest of the
// library speaks RTU frames; for Modbus TCP this device turns each written RTU frame into
// an MBAP frame with a fresh transaction identifier, and each MBAP reply carrying that
// identifier back into an RTU frame (replies to older queries are dropped). For RTU over
// TCP the bytes pass as they are.
//
// TCP splits and joins segments as it likes, so a pause in the stream says nothing about
// where a frame ends: a Modbus TCP reply ends by its MBAP length, an RTU one by the length
// its first bytes announce (ReadFrame's End). A connection the gateway closes is reported
// like a pulled cable: Read throws std::system_error.
class TTcpDevice : public TSerialDevice {
 public:
  // Resolves the host (IPv4 and IPv6) and connects within ConnectTimeoutMs (0: the
  // system's own limit). Returns null with the reason in Error: an unknown host, a refused
  // connection, no answer in time.
  static std::unique_ptr<TTcpDevice> Connect(const TNetworkAddress& Address,
                                             std::uint32_t ConnectTimeoutMs,
                                             std::string* Error = nullptr);
  ~TTcpDevice() override;

  bool SetQueueSizes(std::int32_t, std::int32_t) override { return true; }
  bool SetTimeouts(const TPortTimeouts& Timeouts) override;
  // The line's speed and format belong to the gateway's serial side.
  bool ApplyLine(const TLineSettings&) override { return true; }
  std::size_t Read(std::uint8_t* Buffer, std::size_t Capacity) override;
  std::size_t ReadFrame(std::uint8_t* Buffer, std::size_t Capacity, const TFrameEnd& End) override;
  std::size_t Write(const std::uint8_t* Data, std::size_t Size) override;
  void Drain() override {}
  void Purge(bool Receive, bool Transmit) override;
  void SetRTS(bool) override {}
  void SetDTR(bool) override {}
  void Interrupt() override;
  bool FramesEndByLength() const override { return true; }

 private:
  TTcpDevice(int Fd, TNetworkAddress Address);
  // Waits until the socket has bytes (true), or the deadline or an interruption (false).
  bool WaitReadable(std::int64_t DeadlineMs);
  // Appends what the socket has now to FPending; throws when the peer closed.
  void Receive();
  std::size_t ReadMbap(std::uint8_t* Buffer, std::size_t Capacity);
  std::size_t ReadRtu(std::uint8_t* Buffer, std::size_t Capacity, const TFrameEnd* End);
  [[noreturn]] void Closed(int Error) const;

  int FFd;
  int FWakeFd;
  TNetworkAddress FAddress;
  std::vector<std::uint8_t> FPending;  // received, not yet handed out
  std::uint16_t FTransactionId = 0;    // of the last query sent
  std::atomic<std::uint32_t> FInterByte{50};
  std::atomic<std::uint32_t> FTotalRead{1000};
  std::atomic<std::uint32_t> FTotalWrite{1000};
};

}  // namespace modbus
