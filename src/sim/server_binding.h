#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "loop/event_loop.h"
#include "modbus/modbus_connection.h"
#include "modbus/modbus_server.h"
#include "sim/device.h"
#include "sim/pty_port.h"

namespace sim {

// How the simulated line behaves, so that the suite's time-outs and retries can be tried.
struct TLineOptions {
  std::uint32_t Baud = 115200;  // the only speed at which the device answers
  bool Pace = false;            // reply bytes leave at the line speed, as on a real line
  std::uint32_t ReplyDelayMs = 0;
  bool Silent = false;            // never answer
  std::uint64_t MissFirst = 0;    // say nothing to this many requests first (replies lost)
  std::uint32_t GarbleEvery = 0;  // corrupt the check of every Nth reply (0: never)
  // Answer this many replies, then never again (a controller that died mid-job).
  std::optional<std::uint64_t> FailAfter;
  // Answer this many replies, then end at the next request, the port with it (a pulled
  // cable at a known point of a job, where a kill from outside would land by chance).
  std::optional<std::uint64_t> VanishAfter;
  // Registers whose every request is answered with an exception reply of the given code.
  struct TExceptionAt {
    std::uint16_t Register = 0;
    std::uint8_t Code = 4;
  };
  std::vector<TExceptionAt> Exceptions;
  // Registers that every read answers with a value of the test's choosing, whatever the
  // device holds: a controller that lies.
  struct TLieAt {
    std::uint16_t Register = 0;
    std::uint16_t Value = 0;
  };
  std::vector<TLieAt> Lies;
};

// "3201" (code 4, server device failure) or "3201=6": a register and the exception code
// every request touching it gets.
std::optional<TLineOptions::TExceptionAt> ParseExceptionAt(const std::string& Text);
// "7102=51203": a register and the value every read of it answers.
std::optional<TLineOptions::TLieAt> ParseLieAt(const std::string& Text);

// A Modbus request as the query buffer holds it.
struct TQuery {
  std::uint8_t Function = 0;
  std::uint16_t Start = 0;
  std::uint16_t Count = 0;
  std::vector<std::uint16_t> Values;  // what a write carries
};
std::optional<TQuery> ParseQuery(const std::uint8_t* Frame, std::size_t Size);

// Binds a simulated device to our TModbusServer on a server-mode connection that hooks the
// pseudo-terminal's master. The device is asked for whole requests: the server's per-
// register events find the request being served through the server's active transaction.
class TServerBinding {
 public:
  TServerBinding(loop::TEventLoop& Loop, TPtyPort& Port, TRegisterDevice& Device,
                 const TLineOptions& Line);
  ~TServerBinding();
  TServerBinding(const TServerBinding&) = delete;
  TServerBinding& operator=(const TServerBinding&) = delete;

  void Open();
  // Serves the port again after the loader; a failure is reported and retried later.
  void Resume();
  void Close();
  bool IsOpen() const { return FConnection.Active(); }

  // After every write the device took (on the loop's thread).
  std::function<void()> OnWritten;
  // The loader's start frame arrived; posted to the loop, the binding still open.
  std::function<void(const TFirmwareAnnounce&)> OnFirmware;

 private:
  class TServer;
  friend class TServer;

  // Serves one decoded query: Process runs the server's own handling of it.
  void Serve(modbus::TModbusTransaction& Transaction, const std::function<void()>& Process);
  const TQuery* Current();
  // The exception code the current request gets for touching a chosen register, or 0.
  std::uint8_t ChosenException();
  void HoldReply();  // on the worker thread, before a reply goes out
  void ScheduleReopen();

  loop::TEventLoop& FLoop;
  TPtyPort& FPort;
  TRegisterDevice& FDevice;
  TLineOptions FLine;
  modbus::TModbusConnection FConnection;
  std::unique_ptr<modbus::TModbusServer> FServer;

  // The request being served, parsed from the server's active transaction when a handler
  // first needs it.
  bool FParsed = false;
  std::optional<TQuery> FQuery;
  TReadResult FRead;
  TAccess FWriteCheck = TAccess::IllegalAddress;
  std::size_t FStored = 0;
  std::uint64_t FReplies = 0;
  std::uint64_t FMissed = 0;  // requests left unanswered by --miss-first

  bool FWanted = false;
  loop::TTimerHandle FReopen = 0;
  std::atomic<std::uint32_t> FHoldMs{0};
  std::mutex FHoldMutex;
  std::condition_variable FHoldWake;
  bool FClosing = false;
};

}  // namespace sim
