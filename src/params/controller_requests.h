#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "app/controller_link.h"
#include "modbus/modbus_types.h"

namespace params {

// The requests the parameter subsystem makes on the controller link, one at a time in
// chains. Each request is issued only while the link is open; otherwise the step issues
// nothing and its chain ends there, silently, as the window has always behaved.
//
// It also keeps account of the requests still waiting for their completion, so that a caller
// without a window (the command line, tests) can tell that a chain has ended and, when it
// ended on a request that got no normal reply, which one.
class TControllerRequests {
 public:
  struct TRequest {
    std::uint8_t Function = 0;  // 3 read, 16 write
    std::uint16_t Start = 0;
    std::uint16_t Count = 0;
  };
  struct TFailure {
    TRequest Request;
    modbus::TServerReply Reply = modbus::srNone;  // srNone also for a link that closed
    std::uint8_t ExceptionCode = 0;
    bool LinkClosed = false;
  };

  static constexpr std::uint8_t WriteMultiple = 16;  // the function of every block write

  explicit TControllerRequests(app::TControllerLink& Link) : FLink(Link) {}

  bool Open() const { return FLink.ModbusConnection1.Active(); }

  // A read of holding registers, remembered as the window's last read (StartReg, RegCount).
  bool Read(std::uint16_t Start, std::uint16_t Count);
  // A text read: the capture of the received frame starts empty.
  bool ReadText(std::uint16_t Start, std::uint16_t Count);
  // What to do once the controller confirmed a write (a normal reply); a write refused,
  // unanswered or cut off by a closing link never runs it.
  using TConfirmed = std::function<void()>;
  // A write of multiple registers; UserData travels to its confirmation untouched.
  bool Write(std::uint16_t Start, const modbus::TRegValues& Values, void* UserData,
             TConfirmed Confirmed = {});
  // A write of one register (function 6).
  bool WriteSingle(std::uint16_t Register, std::uint16_t Value, TConfirmed Confirmed = {});

  // Every completion on the controller link's client ends up here.
  void TransactionProcessed(const modbus::TTransactionInfo& Info);
  // The link closed: what was waiting will never complete.
  void LinkClosed();

  // No request of this subsystem is waiting for its completion.
  bool Idle() const { return FWaiting.empty(); }
  // Requests sent and not yet answered or failed: a poll that outruns a silent controller
  // shows here as a pile.
  std::size_t WaitingCount() const { return FWaiting.size(); }
  const TRequest& Last() const { return FLast; }
  // The transaction of the last request issued, and whether a request still waits.
  std::uint32_t LastId() const { return FLastId; }
  bool Waiting(std::uint32_t Id) const { return FWaiting.count(Id) != 0; }
  // Every request of ours that got no normal reply, as it completes; the window names it.
  std::function<void(const TFailure&)> OnFailure;
  // The first request since ClearFailure that got no normal reply.
  const std::optional<TFailure>& Failure() const { return FFailure; }
  void ClearFailure() { FFailure.reset(); }
  std::uint32_t Issued() const { return FIssued; }

 private:
  void Remember(std::uint32_t Id, const TRequest& R, TConfirmed Confirmed = {});

  app::TControllerLink& FLink;
  std::map<std::uint32_t, TRequest> FWaiting;      // by transaction ID
  std::map<std::uint32_t, TConfirmed> FConfirmed;  // by transaction ID, the writes that have one
  TRequest FLast;
  std::uint32_t FLastId = 0;
  std::optional<TFailure> FFailure;
  std::uint32_t FIssued = 0;
};

// "register 2201 (upper limits, 105 registers) did not answer: no reply" and the like.
std::string DescribeFailure(const TControllerRequests::TFailure& F);

}  // namespace params
