#pragma once

#include <cstdint>
#include <functional>

#include "modbus/modbus_transaction.h"
#include "modbus/modbus_types.h"

namespace modbus {

class TModbusConnection;
class TFrameReader;

// What a server's application says to a write of one item.
enum TItemWriteStatus { iwsIllegalAddress, iwsIllegalValue, iwsAllowWrite };

// The Modbus slave component: answers the queries a server-mode connection receives for
// its Address (and broadcasts) with codes 1, 2, 3, 4, 5, 6, 15 and 16. The application
// decides through events which commands it takes, which items may be read or written, and
// what their values are; a server without handlers refuses everything. All events run on
// the user-interface thread while the connection's worker waits for the answer.
//
// Nothing is ever sent for a broadcast.
class TModbusServer {
 public:
  using TAcceptCommandEvent =
      std::function<void(TModbusServer& Sender, std::uint8_t Command, bool& Accept)>;
  using TCanReadBitEvent =
      std::function<void(TModbusServer& Sender, std::uint16_t BitAddr, bool& Allow)>;
  using TCanReadRegisterEvent =
      std::function<void(TModbusServer& Sender, std::uint16_t RegAddr, bool& Allow)>;
  using TCanWriteCoilEvent = std::function<void(TModbusServer& Sender, std::uint16_t BitAddr,
                                                bool BitValue, TItemWriteStatus& Status)>;
  using TCanWriteRegisterEvent =
      std::function<void(TModbusServer& Sender, std::uint16_t RegAddr, std::uint16_t RegValue,
                         TItemWriteStatus& Status)>;
  using TCommandHandlerExceptionEvent =
      std::function<void(TModbusServer& Sender, std::uint8_t Command, TServerException Exception,
                         std::uint8_t ExceptionCode)>;
  using TGetBitValueEvent =
      std::function<void(TModbusServer& Sender, std::uint16_t BitAddr, bool& BitValue)>;
  using TGetRegisterValueEvent =
      std::function<void(TModbusServer& Sender, std::uint16_t RegAddr, std::uint16_t& RegValue)>;
  using TSetCoilValueEvent =
      std::function<void(TModbusServer& Sender, std::uint16_t BitAddr, bool BitValue)>;
  using TSetRegisterValueEvent =
      std::function<void(TModbusServer& Sender, std::uint16_t RegAddr, std::uint16_t RegValue)>;

  TModbusServer() = default;
  virtual ~TModbusServer();
  TModbusServer(const TModbusServer&) = delete;
  TModbusServer& operator=(const TModbusServer&) = delete;

  TModbusConnection* Connection() const { return FConnection; }
  void SetConnection(TModbusConnection* Value);
  std::uint8_t Address() const { return FAddress; }
  void SetAddress(std::uint8_t Value);  // 1 .. 247

  // The transaction being processed, null otherwise.
  TModbusTransaction* ActiveTransaction() const { return FActiveTransaction; }

  // Called by the connection, on the user-interface thread, for every decoded query to
  // this server or broadcast; fills the transaction's reply buffer (or leaves it empty).
  virtual void ProcessTransaction(TModbusTransaction& Transaction);

  // For handlers during processing: answer the query with this exception instead. It
  // replaces any reply and ends the command at the next step, so nothing more is read or
  // stored for it.
  void EmitExceptionReply(TServerException Exception);

  void CheckConnected() const;          // "There is no active connection"
  void CheckActiveTransaction() const;  // "There is no active transaction"

  // --- Events (defaults without a handler: refuse, false, 0) ---
  TAcceptCommandEvent OnAcceptCommand;
  TCanReadBitEvent OnCanReadCoil;
  TCanReadBitEvent OnCanReadDiscreteInput;
  TCanReadRegisterEvent OnCanReadHoldingRegister;
  TCanReadRegisterEvent OnCanReadInputRegister;
  TCanWriteCoilEvent OnCanWriteCoil;
  TCanWriteRegisterEvent OnCanWriteHoldingRegister;
  TCommandHandlerExceptionEvent OnCommandHandlerException;
  TGetBitValueEvent OnGetCoilValue;
  TGetBitValueEvent OnGetDiscreteInputValue;
  TGetRegisterValueEvent OnGetHoldingRegisterValue;
  TGetRegisterValueEvent OnGetInputRegisterValue;
  TSetCoilValueEvent OnSetCoilValue;
  TSetRegisterValueEvent OnSetHoldingRegisterValue;

 protected:
  // One overridable notification per event; each calls its handler when one is assigned and
  // otherwise leaves the value as the caller preset it (the default).
  virtual void DoAcceptCommand(std::uint8_t Command, bool& Accept);
  virtual void DoCanReadCoil(std::uint16_t BitAddr, bool& Allow);
  virtual void DoCanReadDiscreteInput(std::uint16_t BitAddr, bool& Allow);
  virtual void DoCanReadHoldingRegister(std::uint16_t RegAddr, bool& Allow);
  virtual void DoCanReadInputRegister(std::uint16_t RegAddr, bool& Allow);
  virtual void DoCanWriteCoil(std::uint16_t BitAddr, bool BitValue, TItemWriteStatus& Status);
  virtual void DoCanWriteHoldingRegister(std::uint16_t RegAddr, std::uint16_t RegValue,
                                         TItemWriteStatus& Status);
  virtual void DoCommandHandlerException(std::uint8_t Command, TServerException Exception,
                                         std::uint8_t ExceptionCode);
  virtual void DoGetCoilValue(std::uint16_t BitAddr, bool& BitValue);
  virtual void DoGetDiscreteInputValue(std::uint16_t BitAddr, bool& BitValue);
  virtual void DoGetHoldingRegisterValue(std::uint16_t RegAddr, std::uint16_t& RegValue);
  virtual void DoGetInputRegisterValue(std::uint16_t RegAddr, std::uint16_t& RegValue);
  virtual void DoSetCoilValue(std::uint16_t BitAddr, bool BitValue);
  virtual void DoSetHoldingRegisterValue(std::uint16_t RegAddr, std::uint16_t RegValue);

 private:
  friend class TModbusConnection;
  void ConnectionDestroyed() { FConnection = nullptr; }

  // One query being answered.
  struct TRequest {
    TModbusTransaction& Transaction;
    std::uint8_t Command;
    bool Broadcast;
  };

  // Replaces the reply with exception Code for the active query's command.
  void ExceptionReply(TServerException Code);
  // An exception reply that is built only for a query to this server's own address.
  void Refuse(const TRequest& Q, TServerException Code);
  // Whether a reply (an exception set by a handler, mostly) has been built already.
  bool Replied(const TRequest& Q) const;
  TFrameReader QueryData(const TRequest& Q) const;
  // Builds the normal reply: address, command, what PutData writes, error check. None is
  // built for a broadcast, which is never answered.
  void NormalReply(const TRequest& Q, const std::function<void(TModbusBuffer&)>& PutData);

  void ProcessRead(const TRequest& Q);
  void ProcessSingleWrite(const TRequest& Q);
  void ProcessMultipleWrite(const TRequest& Q);

  // Item access by command (1 coils, 2 discrete inputs, 3 holding, 4 input registers;
  // 5 and 15 coils, 6 and 16 holding registers).
  void CanRead(std::uint8_t Command, std::uint16_t Addr, bool& Allow);
  std::uint16_t GetValue(std::uint8_t Command, std::uint16_t Addr);
  TItemWriteStatus CanWrite(std::uint8_t Command, std::uint16_t Addr, std::uint16_t Value);
  void SetValue(std::uint8_t Command, std::uint16_t Addr, std::uint16_t Value);

  TModbusTransaction* FActiveTransaction = nullptr;
  std::uint8_t FAddress = 1;
  TModbusConnection* FConnection = nullptr;
  // The connection whose query is being answered; kept apart from FConnection so that a
  // handler that unbinds this server cannot pull the framing out from under the reply.
  TModbusConnection* FProcessingConnection = nullptr;
};

}  // namespace modbus
