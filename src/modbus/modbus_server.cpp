#include "modbus/modbus_server.h"

#include "modbus/modbus_connection.h"
#include "modbus/modbus_error.h"

namespace modbus {

TModbusServer::~TModbusServer() { SetConnection(nullptr); }

void TModbusServer::SetConnection(TModbusConnection* Value) {
  if (Value == FConnection) return;
  if (FConnection) FConnection->UnregisterServer(this);
  FConnection = Value;
  if (FConnection) FConnection->RegisterServer(this);
}

void TModbusServer::SetAddress(std::uint8_t Value) {
  if (Value < 1 || Value > 247) Raise(msg::ValueRange, 1, 247);
  FAddress = Value;
}

void TModbusServer::ProcessTransaction(TModbusTransaction&) {}

}  // namespace modbus
