// The server's core: properties, the dispatch of one query and exception replies. The
// commands themselves are in server_commands.cpp.
#include "modbus/modbus_server.h"

#include "modbus/frame_codec.h"
#include "modbus/frame_reader.h"
#include "modbus/function_codes.h"
#include "modbus/modbus_connection.h"
#include "modbus/modbus_error.h"

namespace modbus {

namespace {
// ProcessTransaction sends an accepted command that is neither a read nor a single write to
// ProcessMultipleWrite, so a command added here also needs its own case there.
bool IsServedCommand(std::uint8_t Command) {
  switch (Command) {
    case fc::ReadCoils:
    case fc::ReadDiscreteInputs:
    case fc::ReadHoldingRegisters:
    case fc::ReadInputRegisters:
    case fc::WriteSingleCoil:
    case fc::WriteSingleRegister:
    case fc::WriteMultipleCoils:
    case fc::WriteMultipleRegisters:
      return true;
    default:
      return false;
  }
}
}  // namespace

TModbusServer::~TModbusServer() {
  SetConnection(nullptr);
}

void TModbusServer::SetConnection(TModbusConnection* Value) {
  // Assigning the current connection again must not register this server twice.
  if (Value == FConnection) return;
  if (FConnection) FConnection->UnregisterServer(this);
  FConnection = Value;
  if (FConnection) FConnection->RegisterServer(this);
}

void TModbusServer::SetAddress(std::uint8_t Value) {
  // Address 0 marks a broadcast query, so a server cannot take it as its own.
  if (Value < 1 || Value > 247) Raise(msg::ValueRange, 1, 247);
  FAddress = Value;
}

void TModbusServer::CheckConnected() const {
  if (!FConnection || !FConnection->Active()) Raise(msg::NoActiveConnection);
}

void TModbusServer::CheckActiveTransaction() const {
  if (!FActiveTransaction) Raise(msg::NoActiveTransaction);
}

void TModbusServer::ProcessTransaction(TModbusTransaction& Transaction) {
  CheckConnected();
  // Restores what was there before (nothing, unless a handler nests a query), on error too.
  struct TActiveScope {
    TModbusServer& Server;
    TModbusTransaction* Transaction;
    TModbusConnection* Connection;
    ~TActiveScope() {
      Server.FActiveTransaction = Transaction;
      Server.FProcessingConnection = Connection;
    }
  } Scope{*this, FActiveTransaction, FProcessingConnection};
  FActiveTransaction = &Transaction;
  // The reply helpers frame through this copy, so a handler that calls SetConnection midway does
  // not change which connection's modes shape the reply.
  FProcessingConnection = FConnection;

  // All servers of a broadcast are handed the same transaction: each starts from an empty
  // reply, so that what one built cannot stop the next from doing its part.
  Transaction.ReplyBuffer().SetSize(0);
  const TModbusBuffer& Query = Transaction.QueryBuffer();
  // Without both an address and a command byte there is nothing to answer, and the reply stays
  // empty.
  if (Query.Size() < 2) return;
  const TRequest Q{Transaction, TFrameCodec::FrameCommand(Query),
                   TFrameCodec::FrameAddress(Query) == 0};

  // Refusal is the default: a served command runs only if DoAcceptCommand sets this, and for other
  // commands it is not even asked.
  bool Accept = false;
  if (IsServedCommand(Q.Command)) DoAcceptCommand(Q.Command, Accept);
  // A handler may already have answered through EmitExceptionReply while deciding; that reply
  // stands and the command is not carried out.
  if (Replied(Q)) return;
  if (!Accept) {
    Refuse(Q, seIllegalCommand);
    return;
  }
  switch (Q.Command) {
    case fc::ReadCoils:
    case fc::ReadDiscreteInputs:
    case fc::ReadHoldingRegisters:
    case fc::ReadInputRegisters:
      ProcessRead(Q);
      break;
    case fc::WriteSingleCoil:
    case fc::WriteSingleRegister:
      ProcessSingleWrite(Q);
      break;
    default:
      ProcessMultipleWrite(Q);
      break;
  }
}

void TModbusServer::EmitExceptionReply(TServerException Exception) {
  // ExceptionReply dereferences the active transaction unchecked, so a call from outside
  // ProcessTransaction has to raise here.
  CheckActiveTransaction();
  ExceptionReply(Exception);
}

void TModbusServer::ExceptionReply(TServerException Code) {
  const TModbusBuffer& Query = FActiveTransaction->QueryBuffer();
  const std::uint8_t Command = Query.Size() >= 2 ? TFrameCodec::FrameCommand(Query) : 0;
  const auto ExceptionCode = static_cast<std::uint8_t>(Code);
  TModbusBuffer& Reply = FActiveTransaction->ReplyBuffer();
  // Drops whatever a command had already built, so the exception frame starts at the header.
  Reply.SetSize(0);
  FProcessingConnection->EmitHeader(*this, Reply);
  // The high bit marks an exception: command 0x03 is answered as 0x83, followed by the code.
  Reply.PutByte(static_cast<std::uint8_t>(Command | 0x80));
  Reply.PutByte(ExceptionCode);
  FProcessingConnection->EmitErrorCheck(Reply);
  // Notifies last, when the reply is already complete with its error check.
  DoCommandHandlerException(Command, ExceptionFromCode(ExceptionCode), ExceptionCode);
}

void TModbusServer::Refuse(const TRequest& Q, TServerException Code) {
  // A refused broadcast leaves the reply empty and also skips the DoCommandHandlerException
  // notification.
  if (!Q.Broadcast) ExceptionReply(Code);
}

bool TModbusServer::Replied(const TRequest& Q) const {
  // Size alone can tell, because ProcessTransaction empties the reply before dispatch.
  return Q.Transaction.ReplyBuffer().Size() > 0;
}

TFrameReader TModbusServer::QueryData(const TRequest& Q) const {
  return TFrameReader(Q.Transaction.QueryBuffer(), FProcessingConnection->Codec().ErrorCheckSize());
}

void TModbusServer::NormalReply(const TRequest& Q,
                                const std::function<void(TModbusBuffer&)>& PutData) {
  // PutData does not run for a broadcast, so it may only build reply bytes; a write placed inside
  // it would be lost.
  if (Q.Broadcast) return;
  TModbusBuffer& Reply = Q.Transaction.ReplyBuffer();
  Reply.SetSize(0);
  FProcessingConnection->EmitHeader(*this, Reply);
  Reply.PutByte(Q.Command);
  PutData(Reply);
  FProcessingConnection->EmitErrorCheck(Reply);
}

}  // namespace modbus
