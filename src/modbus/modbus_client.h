#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "modbus/diagnostic_action.h"
#include "modbus/file_record.h"
#include "modbus/modbus_transaction.h"
#include "modbus/modbus_types.h"

namespace modbus {

class TModbusConnection;
class TFrameReader;

// The Modbus master component: sends requests through a connection to the server at
// ServerAddress and receives their completions on the user-interface thread.
//
// Every request function checks its arguments (a failed check raises and queues nothing),
// queues one transaction and returns its ID at once. Its completion later fires the
// function's event whatever the outcome: handlers read Info.Reply and trust the values only
// for srNormalReply. A normal reply whose content does not match the query is reported as
// srUnmatchedReply. With ServerAddress 0 the request is a broadcast and never completes.
//
// The class spans several source files, one per family of functions.
class TModbusClient {
 public:
  // --- Event types; Info is the transaction's outcome record ---
  using TNotifyEvent = std::function<void(TModbusClient& Sender)>;
  using TBitsEvent = std::function<void(TModbusClient& Sender, const TTransactionInfo& Info,
                                        std::uint16_t StartBit, std::uint16_t BitCount,
                                        const TBitValues& BitValues)>;
  using TRegistersEvent = std::function<void(TModbusClient& Sender, const TTransactionInfo& Info,
                                             std::uint16_t StartReg, std::uint16_t RegCount,
                                             const TRegValues& RegValues)>;
  using TCustomTransactionEvent = std::function<void(
      TModbusClient& Sender, TModbusTransaction& Transaction, std::uint8_t Command)>;
  using TDiagnosticsEvent = std::function<void(TModbusClient& Sender, const TTransactionInfo& Info,
                                               TDiagnosticAction Action, std::uint16_t Result)>;
  using TExceptionStatusEvent =
      std::function<void(TModbusClient& Sender, const TTransactionInfo& Info,
                         const TExceptionStatusValues& StatusValues)>;
  using TFileRecordEvent = std::function<void(TModbusClient& Sender, const TTransactionInfo& Info,
                                              const TModbusFileRecordList& FileRecList)>;
  using TRegistersReadWriteEvent =
      std::function<void(TModbusClient& Sender, const TTransactionInfo& Info,
                         std::uint16_t StartRegToRead, std::uint16_t RegCountToRead,
                         const TRegValues& RegValuesToRead, std::uint16_t StartRegToWrite,
                         std::uint16_t RegCountToWrite, const TRegValues& RegValuesToWrite)>;
  using TServerIdentificationEvent =
      std::function<void(TModbusClient& Sender, const TTransactionInfo& Info, std::int32_t Count,
                         const TServerIdentificationData& Data)>;
  using TSingleCoilEvent = std::function<void(TModbusClient& Sender, const TTransactionInfo& Info,
                                              std::uint16_t BitAddr, bool BitValue)>;
  using TMaskWriteEvent =
      std::function<void(TModbusClient& Sender, const TTransactionInfo& Info, std::uint16_t RegAddr,
                         std::uint16_t AndMask, std::uint16_t OrMask)>;
  using TSingleRegisterEvent =
      std::function<void(TModbusClient& Sender, const TTransactionInfo& Info, std::uint16_t RegAddr,
                         std::uint16_t RegValue)>;
  using TTransactionProcessedEvent = std::function<void(
      TModbusClient& Sender, const TTransactionInfo& Info, std::uint8_t Command, bool Custom)>;
  using TTranslateExceptionCodeEvent = std::function<void(
      TModbusClient& Sender, std::uint8_t ExceptionCode, std::string& Description)>;

  TModbusClient();
  virtual ~TModbusClient();
  TModbusClient(const TModbusClient&) = delete;
  TModbusClient& operator=(const TModbusClient&) = delete;

  // --- Properties ---
  TModbusConnection* Connection() const { return FConnection; }
  void SetConnection(TModbusConnection* Value);
  std::uint8_t ServerAddress() const { return FServerAddress; }
  // Discards this client's queued transactions first; one already in flight then
  // completes silently, since its address no longer matches.
  void SetServerAddress(std::uint8_t Value);
  // Failed attempts counted since the last reply of the server.
  std::uint32_t ConsecutiveTimeoutCount() const { return FConsecutiveTimeoutCount; }
  // -1 switches the watch off; values below -1 become -1; a change clears the count.
  std::int32_t MaxConsecutiveTimeouts() const { return FMaxConsecutiveTimeouts; }
  void SetMaxConsecutiveTimeouts(std::int32_t Value);
  void ClearConsecutiveTimeoutCounter() { FConsecutiveTimeoutCount = 0; }

  // "There is no active connection" unless the connection is set and open.
  void CheckConnected() const;
  // "Client must be disconnected" when the connection is set and open.
  void CheckDisconnected() const;

  // The English text of an exception code, which OnTranslateExceptionCode may replace.
  std::string ExceptionCodeToStr(std::uint8_t ExceptionCode);

  // --- Register functions ---
  std::uint32_t ReadHoldingRegisters(std::uint16_t StartReg, std::uint16_t RegCount,
                                     void* UserData = nullptr);
  std::uint32_t ReadInputRegisters(std::uint16_t StartReg, std::uint16_t RegCount,
                                   void* UserData = nullptr);
  std::uint32_t WriteSingleRegister(std::uint16_t RegAddr, std::uint16_t RegValue,
                                    void* UserData = nullptr);
  std::uint32_t WriteMultipleRegisters(std::uint16_t StartReg, const TRegValues& RegValues,
                                       void* UserData = nullptr);
  std::uint32_t MaskWriteSingleRegister(std::uint16_t RegAddr, std::uint16_t AndMask,
                                        std::uint16_t OrMask, void* UserData = nullptr);
  std::uint32_t ReadWriteMultipleRegisters(std::uint16_t StartRegToRead,
                                           std::uint16_t RegCountToRead,
                                           std::uint16_t StartRegToWrite,
                                           const TRegValues& RegValuesToWrite,
                                           void* UserData = nullptr);

  // --- Bit functions ---
  std::uint32_t ReadCoils(std::uint16_t StartBit, std::uint16_t BitCount, void* UserData = nullptr);
  std::uint32_t ReadDiscreteInputs(std::uint16_t StartBit, std::uint16_t BitCount,
                                   void* UserData = nullptr);
  std::uint32_t WriteSingleCoil(std::uint16_t BitAddr, bool BitValue, void* UserData = nullptr);
  std::uint32_t WriteMultipleCoils(std::uint16_t StartBit, const TBitValues& BitValues,
                                   void* UserData = nullptr);

  // --- Diagnostic functions ---
  std::uint32_t ReadExceptionStatus(void* UserData = nullptr);
  std::uint32_t Diagnostics(TDiagnosticAction Action, void* UserData = nullptr);
  std::uint32_t ReportServerID(void* UserData = nullptr);

  // --- File records ---
  std::uint32_t ReadFileRecord(const TModbusFileRecordList& FileRecList, void* UserData = nullptr);
  std::uint32_t WriteFileRecord(const TModbusFileRecordList& FileRecList, void* UserData = nullptr);

  // --- Custom transactions: any function code, the data bytes as given. With
  // PromiscuousMode a reply from any server address is taken. ---
  std::uint32_t InitCustomTransaction(std::uint8_t Command, const TFrameData& RequestData,
                                      bool PromiscuousMode = false, void* UserData = nullptr);

  // The completion entry, called by the connection on the user-interface thread.
  virtual void DoneTransaction(TModbusTransaction& Transaction);

  // --- Events ---
  TBitsEvent OnCoilsRead;
  TNotifyEvent OnConsecutiveTimeoutLimitExceed;
  TCustomTransactionEvent OnCustomTransactionComplete;
  TDiagnosticsEvent OnDiagnostics;
  TBitsEvent OnDiscreteInputsRead;
  TExceptionStatusEvent OnExceptionStatusRead;
  TFileRecordEvent OnFileRecordRead;
  TFileRecordEvent OnFileRecordWrite;
  TRegistersEvent OnHoldingRegistersRead;
  TRegistersEvent OnInputRegistersRead;
  TBitsEvent OnMultipleCoilsWrite;
  TRegistersReadWriteEvent OnMultipleRegistersReadWrite;
  TRegistersEvent OnMultipleRegistersWrite;
  TServerIdentificationEvent OnServerIdentificationReport;
  TSingleCoilEvent OnSingleCoilWrite;
  TMaskWriteEvent OnSingleRegisterMaskWrite;
  TSingleRegisterEvent OnSingleRegisterWrite;
  TTransactionProcessedEvent OnTransactionProcessed;
  TTranslateExceptionCodeEvent OnTranslateExceptionCode;

 protected:
  // One overridable notification per event; each calls its handler when one is assigned.
  virtual void DoCoilsRead(const TTransactionInfo& Info, std::uint16_t StartBit,
                           std::uint16_t BitCount, const TBitValues& BitValues);
  virtual void DoConsecutiveTimeoutLimitExceed();
  virtual void DoCustomTransactionComplete(TModbusTransaction& Transaction, std::uint8_t Command);
  virtual void DoDiagnostics(const TTransactionInfo& Info, TDiagnosticAction Action,
                             std::uint16_t Result);
  virtual void DoDiscreteInputsRead(const TTransactionInfo& Info, std::uint16_t StartBit,
                                    std::uint16_t BitCount, const TBitValues& BitValues);
  virtual void DoExceptionStatusRead(const TTransactionInfo& Info,
                                     const TExceptionStatusValues& StatusValues);
  virtual void DoFileRecordRead(const TTransactionInfo& Info,
                                const TModbusFileRecordList& FileRecList);
  virtual void DoFileRecordWrite(const TTransactionInfo& Info,
                                 const TModbusFileRecordList& FileRecList);
  virtual void DoHoldingRegistersRead(const TTransactionInfo& Info, std::uint16_t StartReg,
                                      std::uint16_t RegCount, const TRegValues& RegValues);
  virtual void DoInputRegistersRead(const TTransactionInfo& Info, std::uint16_t StartReg,
                                    std::uint16_t RegCount, const TRegValues& RegValues);
  virtual void DoMultipleCoilsWrite(const TTransactionInfo& Info, std::uint16_t StartBit,
                                    std::uint16_t BitCount, const TBitValues& BitValues);
  virtual void DoMultipleRegistersReadWrite(
      const TTransactionInfo& Info, std::uint16_t StartRegToRead, std::uint16_t RegCountToRead,
      const TRegValues& RegValuesToRead, std::uint16_t StartRegToWrite,
      std::uint16_t RegCountToWrite, const TRegValues& RegValuesToWrite);
  virtual void DoMultipleRegistersWrite(const TTransactionInfo& Info, std::uint16_t StartReg,
                                        std::uint16_t RegCount, const TRegValues& RegValues);
  virtual void DoServerIdentificationReport(const TTransactionInfo& Info, std::int32_t Count,
                                            const TServerIdentificationData& Data);
  virtual void DoSingleCoilWrite(const TTransactionInfo& Info, std::uint16_t BitAddr,
                                 bool BitValue);
  virtual void DoSingleRegisterMaskWrite(const TTransactionInfo& Info, std::uint16_t RegAddr,
                                         std::uint16_t AndMask, std::uint16_t OrMask);
  virtual void DoSingleRegisterWrite(const TTransactionInfo& Info, std::uint16_t RegAddr,
                                     std::uint16_t RegValue);
  virtual void DoTransactionProcessed(const TTransactionInfo& Info, std::uint8_t Command,
                                      bool Custom);
  virtual void DoTranslateExceptionCode(std::uint8_t ExceptionCode, std::string& Description);

  // The last step of every request: hands the built transaction to the connection's queue.
  // A test double may keep it instead and complete it by hand through DoneTransaction, so
  // that the completion steps run on one thread with no port.
  virtual void SubmitTransaction(std::unique_ptr<TModbusTransaction> Transaction);

 private:
  friend class TModbusConnection;
  void ConnectionDestroyed() { FConnection = nullptr; }

  // Builds a transaction (header, PutFunction's code and data, error check) and queues it.
  // The caller has made every check; a throw from here on frees the transaction.
  std::uint32_t QueueRequest(const std::function<void(TModbusBuffer&)>& PutFunction, void* UserData,
                             bool Custom = false, bool Promiscuous = false);

  // Reads the function data of the query this client built.
  TFrameReader QueryData(const TModbusTransaction& T) const;
  // Runs Parse over the function data of a normal reply. A reply whose content does not
  // match the query (a failed Expect, or a read past its data) turns into srUnmatchedReply;
  // any error other than the library's own propagates.
  void ParseNormalReply(TModbusTransaction& T,
                        const std::function<void(TFrameReader&)>& Parse) const;

  // Completion steps, one per function family.
  void CompleteReadRegisters(TModbusTransaction& T, std::uint8_t Command);
  void CompleteWriteSingleRegister(TModbusTransaction& T);
  void CompleteWriteMultipleRegisters(TModbusTransaction& T);
  void CompleteMaskWriteSingleRegister(TModbusTransaction& T);
  void CompleteReadWriteMultipleRegisters(TModbusTransaction& T);
  void CompleteReadBits(TModbusTransaction& T, std::uint8_t Command);
  void CompleteWriteSingleCoil(TModbusTransaction& T);
  void CompleteWriteMultipleCoils(TModbusTransaction& T);
  void CompleteReadExceptionStatus(TModbusTransaction& T);
  void CompleteDiagnostics(TModbusTransaction& T);
  void CompleteReportServerID(TModbusTransaction& T);
  void CompleteReadFileRecord(TModbusTransaction& T);
  void CompleteWriteFileRecord(TModbusTransaction& T);
  void CompleteCustom(TModbusTransaction& T, std::uint8_t Command);

  void WatchConsecutiveTimeouts(const TTransactionInfo& Info);

  TModbusConnection* FConnection = nullptr;
  std::uint32_t FConsecutiveTimeoutCount = 0;
  std::int32_t FMaxConsecutiveTimeouts = -1;
  std::uint8_t FServerAddress = 1;
  // Cleared by the destructor, so a completion whose handler destroys this client stops
  // touching it at once.
  std::shared_ptr<bool> FAlive;
};

}  // namespace modbus
