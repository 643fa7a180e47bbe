#pragma once

#include <cstdint>

#include "modbus/modbus_transaction.h"

namespace modbus {

class TModbusConnection;

// The Modbus slave component: answers the queries a server-mode connection receives for
// its Address (and broadcasts).
class TModbusServer {
 public:
  TModbusServer() = default;
  virtual ~TModbusServer();
  TModbusServer(const TModbusServer&) = delete;
  TModbusServer& operator=(const TModbusServer&) = delete;

  TModbusConnection* Connection() const { return FConnection; }
  void SetConnection(TModbusConnection* Value);
  std::uint8_t Address() const { return FAddress; }
  void SetAddress(std::uint8_t Value);  // 1 .. 247

  // Called by the connection, on the user-interface thread, for every decoded query to
  // this server or broadcast; fills the transaction's reply buffer (or leaves it empty).
  virtual void ProcessTransaction(TModbusTransaction& Transaction);

 private:
  friend class TModbusConnection;
  void ConnectionDestroyed() { FConnection = nullptr; }

  std::uint8_t FAddress = 1;
  TModbusConnection* FConnection = nullptr;
};

}  // namespace modbus
