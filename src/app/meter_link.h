#pragma once

#include "loop/event_loop.h"
#include "modbus/modbus_client.h"
#include "modbus/modbus_connection.h"

namespace app {

// The second Modbus link, to the reference power meter: 19200 baud, 8N1, RTU, unit 1.
struct TMeterLink {
  explicit TMeterLink(loop::TEventLoop& Loop) : ModbusConnection3(Loop) {
    ModbusConnection3.SetBaudRate(modbus::br19200);
    ModbusConnection3.SetParity(modbus::psNone);
    ModbusClient3.SetConnection(&ModbusConnection3);
  }
  modbus::TModbusConnection ModbusConnection3;
  modbus::TModbusClient ModbusClient3;
};

}  // namespace app
