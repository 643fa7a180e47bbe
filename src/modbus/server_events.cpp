// The server's notifications: each fires its event when a handler is assigned; without one
// the value stays as the caller preset it, which is the refusing default.
#include "modbus/modbus_server.h"

namespace modbus {

// The answer has no return value to travel in: Accept refers to the caller's own variable. The
// server passes itself first, so one handler can serve several servers.
void TModbusServer::DoAcceptCommand(std::uint8_t Command, bool& Accept) {
  if (OnAcceptCommand) OnAcceptCommand(*this, Command, Accept);
}

// Asked with the address alone; the value is fetched separately through DoGetCoilValue.
void TModbusServer::DoCanReadCoil(std::uint16_t BitAddr, bool& Allow) {
  if (OnCanReadCoil) OnCanReadCoil(*this, BitAddr, Allow);
}

void TModbusServer::DoCanReadDiscreteInput(std::uint16_t BitAddr, bool& Allow) {
  if (OnCanReadDiscreteInput) OnCanReadDiscreteInput(*this, BitAddr, Allow);
}

void TModbusServer::DoCanReadHoldingRegister(std::uint16_t RegAddr, bool& Allow) {
  if (OnCanReadHoldingRegister) OnCanReadHoldingRegister(*this, RegAddr, Allow);
}

void TModbusServer::DoCanReadInputRegister(std::uint16_t RegAddr, bool& Allow) {
  if (OnCanReadInputRegister) OnCanReadInputRegister(*this, RegAddr, Allow);
}

// BitValue is a copy, so a handler can judge the value but not replace it; only Status leads back
// to the caller.
void TModbusServer::DoCanWriteCoil(std::uint16_t BitAddr, bool BitValue, TItemWriteStatus& Status) {
  if (OnCanWriteCoil) OnCanWriteCoil(*this, BitAddr, BitValue, Status);
}

// The handler sees the proposed value with the address, so it can, for instance, take 0 to 1000
// for one register and turn down 5000.
void TModbusServer::DoCanWriteHoldingRegister(std::uint16_t RegAddr, std::uint16_t RegValue,
                                              TItemWriteStatus& Status) {
  if (OnCanWriteHoldingRegister) OnCanWriteHoldingRegister(*this, RegAddr, RegValue, Status);
}

// A report only: no argument is a reference to the caller's data, so nothing comes back through
// them.
void TModbusServer::DoCommandHandlerException(std::uint8_t Command, TServerException Exception,
                                              std::uint8_t ExceptionCode) {
  if (OnCommandHandlerException)
    OnCommandHandlerException(*this, Command, Exception, ExceptionCode);
}

void TModbusServer::DoGetCoilValue(std::uint16_t BitAddr, bool& BitValue) {
  if (OnGetCoilValue) OnGetCoilValue(*this, BitAddr, BitValue);
}

void TModbusServer::DoGetDiscreteInputValue(std::uint16_t BitAddr, bool& BitValue) {
  if (OnGetDiscreteInputValue) OnGetDiscreteInputValue(*this, BitAddr, BitValue);
}

// RegValue is both input and output: a handler that leaves it alone leaves the caller's preset in
// place.
void TModbusServer::DoGetHoldingRegisterValue(std::uint16_t RegAddr, std::uint16_t& RegValue) {
  if (OnGetHoldingRegisterValue) OnGetHoldingRegisterValue(*this, RegAddr, RegValue);
}

void TModbusServer::DoGetInputRegisterValue(std::uint16_t RegAddr, std::uint16_t& RegValue) {
  if (OnGetInputRegisterValue) OnGetInputRegisterValue(*this, RegAddr, RegValue);
}

// Nothing here can carry a refusal back, so a write has to be turned down earlier, through
// DoCanWriteCoil.
void TModbusServer::DoSetCoilValue(std::uint16_t BitAddr, bool BitValue) {
  if (OnSetCoilValue) OnSetCoilValue(*this, BitAddr, BitValue);
}

void TModbusServer::DoSetHoldingRegisterValue(std::uint16_t RegAddr, std::uint16_t RegValue) {
  if (OnSetHoldingRegisterValue) OnSetHoldingRegisterValue(*this, RegAddr, RegValue);
}

}  // namespace modbus
