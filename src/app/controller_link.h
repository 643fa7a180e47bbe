#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/com_port.h"
#include "app/form_model.h"
#include "app/main_timers.h"
#include "app/meter_link.h"
#include "app/platform.h"
#include "app/status_line.h"
#include "app/tool_bar.h"
#include "modbus/modbus_client.h"
#include "modbus/modbus_connection.h"
#include "modbus/network_address.h"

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
  // A gateway's address typed by the user, "host:porta" of the kind chosen (or a whole
  // tcp:// or rtu+tcp:// address): kept at the head of the port list for the rest of the
  // run, and tried at once, alone and in one pass (its serial speed is the gateway's). A
  // malformed one is told on the status line and nothing else happens: false.
  bool ConnectToAddress(modbus::TNetworkKind Kind, const std::string& Typed);
  // The start page's Conectar beside the address: the kind and the text of its fields.
  void conectarRedeClick();
  const std::vector<std::string>& TypedAddresses() const { return FTypedAddresses; }
  // Whether the open link may be closed by the button: edits not yet sent could no longer go.
  std::function<bool()> MayDisconnect;
  // Whether the page on screen holds edits not yet sent: a link lost under them leaves the
  // page where it is, so they can go once the link is back; otherwise the start page shows.
  std::function<bool()> HoldsUnsentEdits;
  void tryConnect();
  void testConection();
  // A scan is walking its list: a port being opened or an identification awaited.
  bool Scanning() const;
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
  // Closes the link, or stops the scan probing a port, and says so.
  void StopLink();
  // Shows Port as the list's choice, when it is in the list.
  void ShowPort(const std::string& Port);

  TFormModel& FModel;
  TMainTimers& FTimers;
  TToolBar& FToolBar;
  TPlatform& FPlatform;
  TComPort& FComPort1;
  TMeterLink& FMeter;
  TStatusLine& FStatus;
  // The worker gave up on the port (unplugged, gone): the close that follows is a loss.
  bool FLost = false;
  std::string FLostReason;  // the worker's words for the loss
  // What the scan walks in this pass (the port list as it was, or one typed address), and
  // whether the pass is its first: a network address is tried in the first pass only.
  std::vector<std::string> FScanList;
  std::optional<std::string> FScanOnly;
  bool FFirstPass = true;
  std::vector<std::string> FTypedAddresses;  // latest first
  bool FPortsChanged = false;  // the machine's ports changed while a scan walked the list
};

}  // namespace app
