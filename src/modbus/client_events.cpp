// The client's notifications: each fires its event when a handler is assigned. Subclasses
// override them to act on completions without handlers.
#include "modbus/modbus_client.h"

namespace modbus {

// Reached from CompleteReadBits for function code 1. BitValues[i] belongs to coil StartBit + i;
// Info.Reply tells whether the values really came from the server.
void TModbusClient::DoCoilsRead(const TTransactionInfo& Info, std::uint16_t StartBit,
                                std::uint16_t BitCount, const TBitValues& BitValues) {
  if (OnCoilsRead) OnCoilsRead(*this, Info, StartBit, BitCount, BitValues);
}

// Concerns the client as a whole and not one transaction, so there is no TTransactionInfo to pass.
void TModbusClient::DoConsecutiveTimeoutLimitExceed() {
  if (OnConsecutiveTimeoutLimitExceed) OnConsecutiveTimeoutLimitExceed(*this);
}

// Hands over the transaction itself, not just its Info, so that the handler can judge the raw
// reply. CompleteCustom has by then settled Info.Reply and, for a promiscuous query that was
// answered, Info.Address.
void TModbusClient::DoCustomTransactionComplete(TModbusTransaction& Transaction,
                                                std::uint8_t Command) {
  if (OnCustomTransactionComplete) OnCustomTransactionComplete(*this, Transaction, Command);
}

// Result is 0 both for actions whose reply merely echoes the query and for replies that are not
// normal, so Info.Reply is needed to tell these apart.
void TModbusClient::DoDiagnostics(const TTransactionInfo& Info, TDiagnosticAction Action,
                                  std::uint16_t Result) {
  if (OnDiagnostics) OnDiagnostics(*this, Info, Action, Result);
}

// The other outcome of CompleteReadBits, with the same indexing as DoCoilsRead.
void TModbusClient::DoDiscreteInputsRead(const TTransactionInfo& Info, std::uint16_t StartBit,
                                         std::uint16_t BitCount, const TBitValues& BitValues) {
  if (OnDiscreteInputsRead) OnDiscreteInputsRead(*this, Info, StartBit, BitCount, BitValues);
}

// StatusValues has eight entries, entry i being bit i of the status byte.
void TModbusClient::DoExceptionStatusRead(const TTransactionInfo& Info,
                                          const TExceptionStatusValues& StatusValues) {
  if (OnExceptionStatusRead) OnExceptionStatusRead(*this, Info, StatusValues);
}

// The records are rebuilt from the query with zero values, then filled from the reply. They still
// list what was asked for when the read fails.
void TModbusClient::DoFileRecordRead(const TTransactionInfo& Info,
                                     const TModbusFileRecordList& FileRecList) {
  if (OnFileRecordRead) OnFileRecordRead(*this, Info, FileRecList);
}

// The register values here are the ones sent, decoded from the query.
void TModbusClient::DoFileRecordWrite(const TTransactionInfo& Info,
                                      const TModbusFileRecordList& FileRecList) {
  if (OnFileRecordWrite) OnFileRecordWrite(*this, Info, FileRecList);
}

// RegValues[i] belongs to register StartReg + i. Registers that were not read from a reply are 0,
// which looks the same as a real zero unless Info.Reply is checked.
void TModbusClient::DoHoldingRegistersRead(const TTransactionInfo& Info, std::uint16_t StartReg,
                                           std::uint16_t RegCount, const TRegValues& RegValues) {
  if (OnHoldingRegistersRead) OnHoldingRegistersRead(*this, Info, StartReg, RegCount, RegValues);
}

// Same layout as DoHoldingRegistersRead; CompleteReadRegisters chooses between the two by function
// code.
void TModbusClient::DoInputRegistersRead(const TTransactionInfo& Info, std::uint16_t StartReg,
                                         std::uint16_t RegCount, const TRegValues& RegValues) {
  if (OnInputRegistersRead) OnInputRegistersRead(*this, Info, StartReg, RegCount, RegValues);
}

// BitValues comes from the query, so it shows what was requested even if the server refused the
// write.
void TModbusClient::DoMultipleCoilsWrite(const TTransactionInfo& Info, std::uint16_t StartBit,
                                         std::uint16_t BitCount, const TBitValues& BitValues) {
  if (OnMultipleCoilsWrite) OnMultipleCoilsWrite(*this, Info, StartBit, BitCount, BitValues);
}

// The two value lists have different sources: RegValuesToRead is filled from the reply,
// RegValuesToWrite from the query.
void TModbusClient::DoMultipleRegistersReadWrite(
    const TTransactionInfo& Info, std::uint16_t StartRegToRead, std::uint16_t RegCountToRead,
    const TRegValues& RegValuesToRead, std::uint16_t StartRegToWrite, std::uint16_t RegCountToWrite,
    const TRegValues& RegValuesToWrite) {
  if (OnMultipleRegistersReadWrite) {
    OnMultipleRegistersReadWrite(*this, Info, StartRegToRead, RegCountToRead, RegValuesToRead,
                                 StartRegToWrite, RegCountToWrite, RegValuesToWrite);
  }
}

// As with coils, the values are those of the query; the reply confirms only StartReg and RegCount.
void TModbusClient::DoMultipleRegistersWrite(const TTransactionInfo& Info, std::uint16_t StartReg,
                                             std::uint16_t RegCount, const TRegValues& RegValues) {
  if (OnMultipleRegistersWrite)
    OnMultipleRegistersWrite(*this, Info, StartReg, RegCount, RegValues);
}

// Count equals Data.size(), and is 0 without a normal reply.
void TModbusClient::DoServerIdentificationReport(const TTransactionInfo& Info, std::int32_t Count,
                                                 const TServerIdentificationData& Data) {
  if (OnServerIdentificationReport) OnServerIdentificationReport(*this, Info, Count, Data);
}

void TModbusClient::DoSingleCoilWrite(const TTransactionInfo& Info, std::uint16_t BitAddr,
                                      bool BitValue) {
  if (OnSingleCoilWrite) OnSingleCoilWrite(*this, Info, BitAddr, BitValue);
}

// Reports the masks that were sent. The register's resulting content is not part of the reply and
// needs a separate read.
void TModbusClient::DoSingleRegisterMaskWrite(const TTransactionInfo& Info, std::uint16_t RegAddr,
                                              std::uint16_t AndMask, std::uint16_t OrMask) {
  if (OnSingleRegisterMaskWrite) OnSingleRegisterMaskWrite(*this, Info, RegAddr, AndMask, OrMask);
}

void TModbusClient::DoSingleRegisterWrite(const TTransactionInfo& Info, std::uint16_t RegAddr,
                                          std::uint16_t RegValue) {
  if (OnSingleRegisterWrite) OnSingleRegisterWrite(*this, Info, RegAddr, RegValue);
}

void TModbusClient::DoTransactionProcessed(const TTransactionInfo& Info, std::uint8_t Command,
                                           bool Custom) {
  if (OnTransactionProcessed) OnTransactionProcessed(*this, Info, Command, Custom);
}

// Description is passed by reference for the handler to rewrite in place; with no handler the
// caller's text stays as it was.
void TModbusClient::DoTranslateExceptionCode(std::uint8_t ExceptionCode, std::string& Description) {
  if (OnTranslateExceptionCode) OnTranslateExceptionCode(*this, ExceptionCode, Description);
}

}  // namespace modbus
