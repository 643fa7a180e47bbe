#pragma once

#include <string>
#include <vector>

#include "modbus/modbus_client.h"
#include "modbus/modbus_types.h"

namespace testsupport {

// Writes every function event of a client down as one line of text, so that a test table
// can state a completion as a string: the event name, the outcome, then what the event
// carried ("HoldingRegistersRead normal 0 2 [1234 5678]"); an exception reply shows its
// code ("exception(2)"). Numbers are decimal, register
// values and bytes upper-case hexadecimal, bit lists a run of 0 and 1 (first bit first).
// OnTransactionProcessed and OnConsecutiveTimeoutLimitExceed go to their own lists.
class TClientEventLog {
 public:
  explicit TClientEventLog(modbus::TModbusClient& Client);

  std::vector<std::string> Events;
  std::vector<std::string> Processed;  // "<outcome> <command> <custom 0/1>"
  int LimitExceeded = 0;
  std::vector<modbus::TTransactionInfo> Infos;  // of every function event, in order
};

std::string ReplyName(modbus::TServerReply Reply);
std::string HexWords(const modbus::TRegValues& Values);
std::string HexBytes(const std::vector<std::uint8_t>& Bytes);
std::string BitString(const std::vector<bool>& Bits);

}  // namespace testsupport
