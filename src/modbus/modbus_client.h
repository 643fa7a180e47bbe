#pragma once

#include <cstdint>

#include "modbus/modbus_transaction.h"

namespace modbus {

class TModbusConnection;

// The Modbus master component: sends requests through a connection to the server at
// ServerAddress and receives their completions on the user-interface thread.
class TModbusClient {
 public:
  TModbusClient() = default;
  virtual ~TModbusClient();
  TModbusClient(const TModbusClient&) = delete;
  TModbusClient& operator=(const TModbusClient&) = delete;

  TModbusConnection* Connection() const { return FConnection; }
  void SetConnection(TModbusConnection* Value);
  std::uint8_t ServerAddress() const { return FServerAddress; }
  // Discards this client's queued transactions first; one already in flight then
  // completes silently, since its address no longer matches.
  void SetServerAddress(std::uint8_t Value);

  // The completion entry, called by the connection on the user-interface thread.
  virtual void DoneTransaction(TModbusTransaction& Transaction);

 private:
  friend class TModbusConnection;
  void ConnectionDestroyed() { FConnection = nullptr; }

  TModbusConnection* FConnection = nullptr;
  std::uint8_t FServerAddress = 1;
};

}  // namespace modbus
