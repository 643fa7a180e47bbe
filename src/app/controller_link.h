#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/com_port.h"
#include "app/form_model.h"
#include "app/main_timers.h"
#include "app/meter_link.h"
#include "app/platform.h"
#include "app/status_line.h"
#include "app/tool_bar.h"
#include "modbus/modbus_client.h"
#include "modbus/modbus_connection.h"

namespace app {

// The controller link and the connect button's scan: ports are opened one after the other
// at one speed, each is sent the identification read and given 150 ms to answer, and when
// the list is exhausted the scan starts over at the other speed. The first port that
// answers is the controller's. Also the text capture from received frames that the name
// reads use. What the scan and the link go through is told on the status line.
class TControllerLink {
 public:
  static constexpr std::uint32_t LowSpeed = 115200;
  static constexpr std::uint32_t HighSpeed = 512000;

  TControllerLink(loop::TEventLoop& Loop, TFormModel& Model, TMainTimers& Timers, TToolBar& ToolBar,
                  TPlatform& Platform, TComPort& ComPort1, TMeterLink& Meter, TStatusLine& Status);

  modbus::TModbusConnection ModbusConnection1;
  modbus::TModbusClient modbusClient1;

  // Scan state.
  std::uint8_t indice = 0;
  std::uint8_t portcount = 0;
  bool br512 = false;
  // The last read the window issued.
  std::uint16_t StartReg = 0;
  std::uint16_t RegCount = 0;
  // Text captured from the data bytes of received replies up to the first zero byte, as the
  // controller's bytes (one byte a character); the reader turns them into the suite's text.
  std::string stringRec;
  bool eos = false;

  void BUTTON1Click();
  // Whether the open link may be closed by the button: edits not yet sent could no longer go.
  std::function<bool()> MayDisconnect;
  // Whether the page on screen holds edits not yet sent: a link lost under them leaves the
  // page where it is, so they can go once the link is back; otherwise the start page shows.
  std::function<bool()> HoldsUnsentEdits;
  void tryConnect();
  void testConection();
  // The machine's ports changed (an adapter plugged in or pulled out): the list follows,
  // unless a scan is walking it.
  void RefreshPorts();
  void Timer1Timer();
  void Timer2Timer();
  void ModbusConnection1AfterOpen();
  void ModbusConnection1AfterClose();
  void ModbusConnection1FrameReceive(const modbus::TFrameData& Data);

  // Issues a read of the controller's holding registers, remembering it as the last one.
  void ReadHoldingRegisters(std::uint16_t Start, std::uint16_t Count);
  // Starts a text read: clears the capture first.
  void ClearCapture();
  // The identification read was answered: the scan ends with this port.
  void Identified();

 private:
  // PortComboBox from the platform's ports, each with its stable name, the link's port chosen.
  void FillPortList();
  // The scan stopped or ended: the list takes the changes of the machine it missed meanwhile.
  void ScanOver();

  TFormModel& FModel;
  TMainTimers& FTimers;
  TToolBar& FToolBar;
  TPlatform& FPlatform;
  TComPort& FComPort1;
  TMeterLink& FMeter;
  TStatusLine& FStatus;
  // The worker gave up on the port (unplugged, gone): the close that follows is a loss.
  bool FLost = false;
  bool FPortsChanged = false;  // the machine's ports changed while a scan walked the list
};

}  // namespace app
