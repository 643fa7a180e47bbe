/*
 * Words what to tell the user before firmware goes through a network address: a refusal for Modbus
 * TCP, a note for RTU over TCP. Each function returns an empty string for the other's kind.
 */
#include "firmware/gateway_rule.h"

#include "modbus/network_address.h"

namespace firmware {

std::string GatewayRefusal(const std::string& Port) {
  const auto Address = modbus::ParseNetworkAddress(Port);
  // Text that does not parse as a network address is not refused either.
  if (!Address || Address->Kind != modbus::TNetworkKind::ModbusTcp) return "";
  return "a Modbus TCP gateway (" + Port +
         ") cannot carry the firmware loader's byte stream; nothing was sent. Connect the "
         "controller to a serial port, or through a gateway in RTU over TCP mode (rtu+tcp://)";
}

std::string GatewayNote(const std::string& Port) {
  const auto Address = modbus::ParseNetworkAddress(Port);
  if (!Address || Address->Kind != modbus::TNetworkKind::RtuOverTcp) return "";
  return "the bytes pass through the gateway at " + Port +
         " as they are: its serial speed must match the controller's";
}

}  // namespace firmware
