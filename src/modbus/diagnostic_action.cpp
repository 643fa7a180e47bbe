/*
 * Translates between diagnostic actions and the sub-function and data word of a request, with one
 * table serving both directions. Building a query indexes the table by the action, while
 * recognising one scans it for the sub-function. A separate switch tells which actions get their
 * data word echoed.
 */
#include "modbus/diagnostic_action.h"

#include <iterator>

#include "modbus/modbus_error.h"

namespace modbus {

namespace {
// Indexed by TDiagnosticAction.
constexpr TDiagnosticQuery Queries[] = {{0, 0xA537},  {1, 0x0000},  {1, 0xFF00},  {2, 0x0000},
                                        {4, 0x0000},  {10, 0x0000}, {11, 0x0000}, {12, 0x0000},
                                        {13, 0x0000}, {14, 0x0000}, {15, 0x0000}, {16, 0x0000},
                                        {17, 0x0000}, {18, 0x0000}, {20, 0x0000}};
constexpr int ActionCount = static_cast<int>(std::size(Queries));
// Ties the table length to the last enumerator, so an action inserted before it without a row
// stops the build. The order of the rows is not checked.
static_assert(ActionCount == daClearOverrunCounterAndFlag + 1);
}  // namespace

TDiagnosticQuery DiagnosticQueryOf(TDiagnosticAction Action) {
  const int Index = static_cast<int>(Action);
  if (Index < 0 || Index >= ActionCount) Raise(msg::ValueRange, 0, ActionCount - 1);
  return Queries[Index];
}

TDiagnosticAction DiagnosticActionOf(std::uint16_t SubFunction, std::uint16_t Data) {
  for (int I = 0; I < ActionCount; ++I) {
    if (Queries[I].SubFunction != SubFunction) continue;
    const auto Action = static_cast<TDiagnosticAction>(I);
    // Sub-function 1 has two rows and the scan stops at the first, so the data word picks the
    // variant: 0xFF00 gives the clearing action, other data the plain restart.
    if (Action == daRestartCommsOption && Data == 0xFF00)
      return daRestartCommsOptionAndClearEventLog;
    return Action;
  }
  // Only reached for a query this library did not build.
  return daReturnQueryData;
}

bool DiagnosticEchoesData(TDiagnosticAction Action) {
  switch (Action) {
    case daReturnQueryData:
    case daRestartCommsOption:
    case daRestartCommsOptionAndClearEventLog:
    case daClearCountersAndDiagnosticRegister:
    case daClearOverrunCounterAndFlag:
      return true;
    default:
      return false;
  }
}

}  // namespace modbus
