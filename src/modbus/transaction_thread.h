#pragma once

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "modbus/frame_codec.h"
#include "modbus/modbus_transaction.h"
#include "modbus/serial_device.h"

namespace modbus {

class TModbusConnection;

// The worker of one open connection: owns the queue of transactions, does all serial input
// and output, and runs the client, server or monitor loop until terminated or until an
// error ends it (then the error goes to the user-interface thread as a fatal exception).
class TTransactionThread {
 public:
  // Generation: which opening of the connection this worker serves (see PostToUi).
  TTransactionThread(TModbusConnection& Connection, TSerialDevice& Device,
                     std::uint64_t Generation);
  ~TTransactionThread();
  TTransactionThread(const TTransactionThread&) = delete;
  TTransactionThread& operator=(const TTransactionThread&) = delete;

  void Start();
  // Asks the loop to stop and wakes it. A transaction in flight is dropped at its next step:
  // a write runs to its end, a wait or a read (once the device is interrupted) ends at once.
  void Terminate();
  bool Terminated() const { return FTerminated; }
  void WaitFor();
  void SetPriority(int Priority);  // a TThreadPriority value

  void Enqueue(std::unique_ptr<TModbusTransaction> Transaction);
  std::int32_t CountQueued(const std::function<bool(const TModbusTransaction&)>& Match) const;
  // Frees, without completion, the queued transactions that Match, from the end backwards.
  void DiscardQueued(const std::function<bool(const TModbusTransaction&)>& Match);

 private:
  void Execute();
  void ClientExecute();
  void ServerExecute();
  void MonitorExecute();
  // False when the worker was terminated before the transaction ended.
  bool ProcessTransaction(TModbusTransaction& T);
  std::int32_t ReadFrame(const TFrameEnd* End = nullptr);
  // False when the write stopped short because the connection is closing.
  bool WriteFrame(std::int32_t Size);
  // Before the next query after one without a valid reply; false when terminated.
  bool AwaitQuietLine(std::uint32_t ReceiveTimeout);
  // Sleeps Ms unless the worker is terminated meanwhile; false when it was.
  bool Pause(std::uint32_t Ms);
  void Post(std::function<void(TModbusConnection&)> Fn);
  void PostFrame(bool Sent, const std::uint8_t* Data, std::int32_t Size);

  TModbusConnection& FConnection;
  TSerialDevice& FDevice;
  const std::uint64_t FGeneration;
  const TFrameCodec FCodec;
  const bool FPostFrameSend;
  const bool FPostFrameReceive;
  const bool FRtsToggle;
  const std::int32_t FInterimBufferSize;
  std::vector<std::uint8_t> FInputBuffer;
  std::vector<std::uint8_t> FOutputBuffer;
  // An attempt ended without a valid reply: whatever the device still sends for it must not
  // be taken for the reply to the next query, so the line has to fall quiet first.
  bool FLineUnsettled = false;

  mutable std::mutex FQueueMutex;
  std::condition_variable FEvent;
  std::deque<std::unique_ptr<TModbusTransaction>> FTransactionQueue;
  std::atomic<bool> FTerminated{false};
  std::atomic<pid_t> FTid{0};
  std::atomic<int> FPriority;
  std::thread FThread;
};

}  // namespace modbus
