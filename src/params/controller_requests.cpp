/*
 * Sends the parameter subsystem's reads and writes through the link's Modbus client and follows
 * each one to its end. An issuing method checks that the link is open, hands the request to the
 * client and files it under the transaction ID the client returns. TransactionProcessed or
 * LinkClosed later takes that entry out, and either runs the write's confirmation or records a
 * failure. DescribeFailure turns such a failure into a sentence for the user.
 */
#include "params/controller_requests.h"

#include <utility>

#include "modbus/exception_text.h"
#include "params/register_map.h"

namespace params {

namespace {
constexpr std::uint8_t ReadFunction = 3;
constexpr std::uint8_t WriteFunction = 16;
constexpr std::uint8_t WriteSingleFunction = 6;

const char* ReplyText(modbus::TServerReply Reply) {
  switch (Reply) {
    case modbus::srNone:
      return "no reply";
    case modbus::srInvalidFrame:
      return "invalid frame";
    case modbus::srUnexpectedReply:
      return "unexpected reply";
    case modbus::srUnmatchedReply:
      return "reply does not match the request";
    case modbus::srExceptionReply:
      return "exception reply";
    case modbus::srNormalReply:
      return "normal reply";
  }
  return "unknown outcome";
}
}  // namespace

// Takes the ID the client returned, so an entry exists only after the request was handed over. An
// empty Confirmed gets no entry in FConfirmed. FLast outlives the completion, because LinkClosed
// reports it.
void TControllerRequests::Remember(std::uint32_t Id, const TRequest& R, TConfirmed Confirmed) {
  FWaiting[Id] = R;
  if (Confirmed) FConfirmed[Id] = std::move(Confirmed);
  FLast = R;
  FLastId = Id;
  ++FIssued;
}

bool TControllerRequests::Read(std::uint16_t Start, std::uint16_t Count) {
  if (!Open()) return false;
  FLink.StartReg = Start;
  FLink.RegCount = Count;
  Remember(FLink.modbusClient1.ReadHoldingRegisters(Start, Count), {ReadFunction, Start, Count});
  return true;
}

bool TControllerRequests::ReadText(std::uint16_t Start, std::uint16_t Count) {
  if (!Open()) return false;
  // Open() is tested before this, so a closed link leaves the earlier capture as it was.
  FLink.ClearCapture();
  return Read(Start, Count);
}

bool TControllerRequests::Write(std::uint16_t Start, const modbus::TRegValues& Values,
                                void* UserData, TConfirmed Confirmed) {
  if (!Open()) return false;
  const auto Count = static_cast<std::uint16_t>(Values.size());
  Remember(FLink.modbusClient1.WriteMultipleRegisters(Start, Values, UserData),
           {WriteFunction, Start, Count}, std::move(Confirmed));
  return true;
}

bool TControllerRequests::WriteSingle(std::uint16_t Register, std::uint16_t Value,
                                      TConfirmed Confirmed) {
  if (!Open()) return false;
  Remember(FLink.modbusClient1.WriteSingleRegister(Register, Value),
           {WriteSingleFunction, Register, 1}, std::move(Confirmed));
  return true;
}

void TControllerRequests::TransactionProcessed(const modbus::TTransactionInfo& Info) {
  const auto It = FWaiting.find(Info.ID);
  if (It == FWaiting.end()) return;  // not one of ours
  // Copied, and both entries erased, before a callback runs: the callback may issue the next
  // request of its chain, which changes these maps, and this transaction no longer counts as
  // waiting.
  const TRequest Request = It->second;
  FWaiting.erase(It);
  TConfirmed Confirmed;
  if (const auto C = FConfirmed.find(Info.ID); C != FConfirmed.end()) {
    Confirmed = std::move(C->second);
    FConfirmed.erase(C);
  }
  if (Info.Reply == modbus::srNormalReply) {
    if (Confirmed) Confirmed();
    return;
  }
  const TFailure Failed{Request, Info.Reply, Info.ExceptionCode, false};
  if (!FFailure) FFailure = Failed;
  if (OnFailure) OnFailure(Failed);
}

void TControllerRequests::LinkClosed() {
  // A completion that still arrives after this finds no entry and is ignored.
  FConfirmed.clear();
  if (FWaiting.empty()) return;
  FWaiting.clear();
  // Names the last request issued, however many were waiting, and does not call OnFailure.
  if (!FFailure) FFailure = TFailure{FLast, modbus::srNone, 0, true};
}

std::string DescribeFailure(const TControllerRequests::TFailure& F) {
  const auto& R = F.Request;
  std::string What = R.Function == ReadFunction ? DescribeRead(R.Start) : std::string();
  if (R.Function == WriteFunction) {
    for (const TWriteBlock& B : WriteBlocks()) {
      // Start and count must both match a block; any other write is described without a name.
      if (B.Start == R.Start && B.Count == R.Count) What = B.Name;
    }
  }
  std::string Text = "register " + std::to_string(R.Start) + " (";
  if (!What.empty()) Text += What + ", ";
  Text += std::to_string(R.Count) + (R.Count == 1 ? " register" : " registers");
  Text += R.Function == ReadFunction ? ")" : ", write)";
  // Tested before Reply, which is srNone here too and would read as "no reply".
  if (F.LinkClosed) return Text + ": the link closed before it was answered";
  if (F.Reply == modbus::srExceptionReply) {
    const std::string Words = modbus::GatewayExceptionText(F.ExceptionCode);
    return Text + " was refused: exception code " + std::to_string(F.ExceptionCode) +
           (Words.empty() ? "" : " (" + Words + ")");
  }
  return Text + " did not answer: " + ReplyText(F.Reply);
}

}  // namespace params
