#pragma once

#include <cstdint>

#include "modbus/modbus_buffer.h"
#include "modbus/modbus_types.h"

namespace modbus {

class TModbusClient;

// One query, its reply and its outcome. Belongs to exactly one thread at a time: the
// requester while the query is built, the connection's worker from the moment it is queued,
// the user-interface thread again for its completion, after which it is freed.
class TModbusTransaction {
 public:
  explicit TModbusTransaction(std::int32_t BufCapacity)
      : FQueryBuffer(BufCapacity), FReplyBuffer(BufCapacity) {}

  TModbusBuffer& QueryBuffer() { return FQueryBuffer; }
  const TModbusBuffer& QueryBuffer() const { return FQueryBuffer; }
  TModbusBuffer& ReplyBuffer() { return FReplyBuffer; }
  const TModbusBuffer& ReplyBuffer() const { return FReplyBuffer; }

 private:
  TModbusBuffer FQueryBuffer;
  TModbusBuffer FReplyBuffer;

 public:
  bool Custom = false;
  TTransactionInfo Info;
  TModbusClient* Originator = nullptr;  // not owned; null for the connection's own broadcasts
  bool Promiscuous = false;
  // Set by the connection when queued: which registration of the originator it belongs to.
  std::uint64_t OriginatorTicket = 0;
};

}  // namespace modbus
