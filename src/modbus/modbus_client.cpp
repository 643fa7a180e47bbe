#include "modbus/modbus_client.h"

#include "modbus/modbus_connection.h"

namespace modbus {

TModbusClient::~TModbusClient() { SetConnection(nullptr); }

void TModbusClient::SetConnection(TModbusConnection* Value) {
  if (Value == FConnection) return;
  if (FConnection) FConnection->UnregisterClient(this);
  FConnection = Value;
  if (FConnection) FConnection->RegisterClient(this);
}

void TModbusClient::SetServerAddress(std::uint8_t Value) {
  if (Value == FServerAddress) return;
  if (FConnection) FConnection->DiscardPendingTransactions(this);
  FServerAddress = Value;
}

void TModbusClient::DoneTransaction(TModbusTransaction&) {}

}  // namespace modbus
