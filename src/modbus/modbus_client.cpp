// The client's core: properties, the way every request is built and queued, completion
// dispatch and the consecutive time-out watch. The request functions and their completion
// steps live in the client_*.cpp files, one per family.
#include "modbus/modbus_client.h"

#include <limits>

#include "modbus/frame_codec.h"
#include "modbus/frame_reader.h"
#include "modbus/function_codes.h"
#include "modbus/modbus_connection.h"
#include "modbus/modbus_error.h"

namespace modbus {

// The flag is shared rather than a plain member so that DoneTransaction can hold its own reference
// and still read it after the client is gone.
TModbusClient::TModbusClient() : FAlive(std::make_shared<bool>(true)) {}

TModbusClient::~TModbusClient() {
  *FAlive = false;
  // Leaving the connection removes this client's entry from its list. Transactions that still
  // carry this pointer as their originator then find no entry in TransactionDone and are dropped
  // without a call.
  SetConnection(nullptr);
}

// ---------------------------------------------------------------- properties

void TModbusClient::SetConnection(TModbusConnection* Value) {
  // Setting the same connection again must stay a no-op: unregistering and registering would hand
  // out a new ticket, and completions of requests queued under the old one would be dropped.
  if (Value == FConnection) return;
  if (FConnection) FConnection->UnregisterClient(this);
  FConnection = Value;
  if (FConnection) FConnection->RegisterClient(this);
}

void TModbusClient::SetServerAddress(std::uint8_t Value) {
  if (Value == FServerAddress) return;
  // Has an effect only while the connection is open in client mode. Requests are matched by
  // originator, so those of other clients at the same address stay queued.
  if (FConnection) FConnection->DiscardPendingTransactions(this);
  FServerAddress = Value;
}

void TModbusClient::SetMaxConsecutiveTimeouts(std::int32_t Value) {
  // Clamping comes before the comparison, so setting -5 while the watch is off counts as no change
  // and keeps the count.
  if (Value < -1) Value = -1;
  if (Value == FMaxConsecutiveTimeouts) return;
  FMaxConsecutiveTimeouts = Value;
  FConsecutiveTimeoutCount = 0;
}

void TModbusClient::CheckConnected() const {
  if (!FConnection || !FConnection->Active()) Raise(msg::NoActiveConnection);
}

void TModbusClient::CheckDisconnected() const {
  if (FConnection && FConnection->Active()) Raise(msg::MustBeDisconnected);
}

std::string TModbusClient::ExceptionCodeToStr(std::uint8_t ExceptionCode) {
  // Indexed by the result of ExceptionFromCode, so the order of the texts must follow that
  // function's results, with the unknown code at 0.
  static constexpr const char* Texts[] = {
      "Unknown exception code", "Illegal command",      "Illegal data address",
      "Illegal data value",     "Server failure",       "Acknowledge",
      "Server is busy",         "Negative acknowledge", "Memory parity error"};
  std::string Description = Texts[ExceptionFromCode(ExceptionCode)];
  DoTranslateExceptionCode(ExceptionCode, Description);
  return Description;
}

// ---------------------------------------------------------------- requests

std::uint32_t TModbusClient::QueueRequest(const std::function<void(TModbusBuffer&)>& PutFunction,
                                          void* UserData, bool Custom, bool Promiscuous) {
  // FConnection is used unchecked, so a request function must have called CheckConnected before it
  // gets here.
  auto T = std::make_unique<TModbusTransaction>(FConnection->TransactionBufferCapacity());
  const std::uint32_t ID = FConnection->GetNextUniqueID();
  T->Info = TTransactionInfo{};
  T->Info.ID = ID;
  // The address is frozen here. TransactionDone later compares it with the client's current one to
  // recognise a request made before a change of address.
  T->Info.Address = FServerAddress;
  T->Info.UserData = UserData;
  T->Custom = Custom;
  T->Promiscuous = Promiscuous;
  // Header, function data and error check are appended in frame order; the error check has to come
  // last because it covers the bytes already in the buffer.
  FConnection->EmitHeader(this, T->QueryBuffer());
  PutFunction(T->QueryBuffer());
  FConnection->EmitErrorCheck(T->QueryBuffer());
  SubmitTransaction(std::move(T));
  return ID;
}

void TModbusClient::SubmitTransaction(std::unique_ptr<TModbusTransaction> Transaction) {
  FConnection->EnqueueTransaction(std::move(Transaction), this);
}

// ---------------------------------------------------------------- completion

TFrameReader TModbusClient::QueryData(const TModbusTransaction& T) const {
  // Completion steps take the request's arguments back from the query bytes, so nothing else has
  // to be stored per transaction.
  return TFrameReader(T.QueryBuffer(), FConnection->Codec().ErrorCheckSize());
}

void TModbusClient::ParseNormalReply(TModbusTransaction& T,
                                     const std::function<void(TFrameReader&)>& Parse) const {
  // Time-outs and exception replies keep their status and Parse never runs, so whatever it would
  // fill keeps the caller's initial values.
  if (T.Info.Reply != srNormalReply) return;
  try {
    const TModbusBuffer& Reply = T.ReplyBuffer();
    // The worker only compares the command without its exception bit, so a frame longer
    // than an exception reply may still carry it; that is no normal reply to this query.
    TFrameReader::Expect(Reply.Size() >= 2 && TFrameCodec::FrameCommand(Reply) ==
                                                  TFrameCodec::FrameCommand(T.QueryBuffer()));
    TFrameReader R(Reply, FConnection->Codec().ErrorCheckSize());
    Parse(R);
  } catch (const EModbusError&) {
    // Parse may have stored some values before it threw. The changed status is what tells a
    // handler not to use them.
    T.Info.Reply = srUnmatchedReply;
  }
}

void TModbusClient::DoneTransaction(TModbusTransaction& Transaction) {
  CheckConnected();
  const TModbusBuffer& Query = Transaction.QueryBuffer();
  // The command comes from the query, because a reply may be absent or damaged. A query too short
  // to hold one gives 0, which ends in the default branch below.
  const std::uint8_t Command = Query.Size() >= 2 ? TFrameCodec::FrameCommand(Query) : 0;
  // A handler may destroy this client; from then on nothing here may touch it.
  const std::shared_ptr<bool> Alive = FAlive;

  // The custom flag wins over the code: a custom transaction with the code of ReadCoils still goes
  // to CompleteCustom and not to the bit functions.
  if (Transaction.Custom) {
    CompleteCustom(Transaction, Command);
  } else {
    switch (Command) {
      case fc::ReadCoils:
      case fc::ReadDiscreteInputs:
        CompleteReadBits(Transaction, Command);
        break;
      case fc::ReadHoldingRegisters:
      case fc::ReadInputRegisters:
        CompleteReadRegisters(Transaction, Command);
        break;
      case fc::WriteSingleCoil:
        CompleteWriteSingleCoil(Transaction);
        break;
      case fc::WriteSingleRegister:
        CompleteWriteSingleRegister(Transaction);
        break;
      case fc::ReadExceptionStatus:
        CompleteReadExceptionStatus(Transaction);
        break;
      case fc::Diagnostics:
        CompleteDiagnostics(Transaction);
        break;
      case fc::WriteMultipleCoils:
        CompleteWriteMultipleCoils(Transaction);
        break;
      case fc::WriteMultipleRegisters:
        CompleteWriteMultipleRegisters(Transaction);
        break;
      case fc::ReportServerID:
        CompleteReportServerID(Transaction);
        break;
      case fc::ReadFileRecord:
        CompleteReadFileRecord(Transaction);
        break;
      case fc::WriteFileRecord:
        CompleteWriteFileRecord(Transaction);
        break;
      case fc::MaskWriteSingleRegister:
        CompleteMaskWriteSingleRegister(Transaction);
        break;
      case fc::ReadWriteMultipleRegisters:
        CompleteReadWriteMultipleRegisters(Transaction);
        break;
      default:
        break;  // not built by this client: no function event
    }
  }
  if (!*Alive) return;
  DoTransactionProcessed(Transaction.Info, Command, Transaction.Custom);
  // Asked a second time because the handler of the general event can destroy the client just as
  // the function's own handler can.
  if (!*Alive) return;
  WatchConsecutiveTimeouts(Transaction.Info);
}

void TModbusClient::WatchConsecutiveTimeouts(const TTransactionInfo& Info) {
  if (FMaxConsecutiveTimeouts < 0) return;
  // Any other outcome proves that the server answers, an exception reply or srUnmatchedReply
  // included, and so clears the count.
  const bool NoReply =
      Info.Reply == srNone || Info.Reply == srInvalidFrame || Info.Reply == srUnexpectedReply;
  if (!NoReply) {
    FConsecutiveTimeoutCount = 0;
    return;
  }
  // Every attempt counts, not every transaction: a server that needs three tries for each
  // reply is as good as gone.
  const std::uint32_t Room = std::numeric_limits<std::uint32_t>::max() - FConsecutiveTimeoutCount;
  // The sum stops at the maximum instead of wrapping to a small number: with a count of 4294967290
  // Room is 5, and 9 more attempts add only 5.
  FConsecutiveTimeoutCount += Info.Retries < Room ? Info.Retries : Room;
  // The limit must be passed, not just reached. With a limit of 5 and three attempts per
  // transaction, the first failure gives 3 and the second 6, which fires the event. The cast is
  // sound since negative limits returned above.
  if (FConsecutiveTimeoutCount > static_cast<std::uint32_t>(FMaxConsecutiveTimeouts)) {
    // Cleared before the event, so counting starts afresh and no member is touched after a handler
    // that may destroy the client.
    FConsecutiveTimeoutCount = 0;
    DoConsecutiveTimeoutLimitExceed();
  }
}

}  // namespace modbus
