#pragma once

#include <cstdint>

namespace modbus {

// What a diagnostics request (function code 8) asks of the server.
enum TDiagnosticAction {
  daReturnQueryData,
  daRestartCommsOption,
  daRestartCommsOptionAndClearEventLog,
  daReturnDiagnosticRegister,
  daForceListenOnlyMode,
  daClearCountersAndDiagnosticRegister,
  daReturnBusMessageCount,
  daReturnBusCommErrorCount,
  daReturnBusExceptionErrorCount,
  daReturnServerMessageCount,
  daReturnServerNoReplyCount,
  daReturnServerNegativeAcknowledgeCount,
  daReturnServerBusyCount,
  daReturnBusCharacterOverrunCount,
  daClearOverrunCounterAndFlag
};

// The sub-function and data word an action sends.
struct TDiagnosticQuery {
  std::uint16_t SubFunction;
  std::uint16_t Data;
};

// Raises "Value must be between %d and %d" for a value outside the enumeration, which
// would otherwise index past the table.
TDiagnosticQuery DiagnosticQueryOf(TDiagnosticAction Action);

// The action a sent query stands for: the first action with that sub-function, except that
// a restart with data 0xFF00 also clears the event log.
TDiagnosticAction DiagnosticActionOf(std::uint16_t SubFunction, std::uint16_t Data);

// Whether the server answers the action by echoing the query's data word; the others
// answer with a value (a counter or a register).
bool DiagnosticEchoesData(TDiagnosticAction Action);

}  // namespace modbus
