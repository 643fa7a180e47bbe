#include "app/controller_link.h"

#include <algorithm>
#include <exception>

#include "app/controller_registers.h"
#include "modbus/network_address.h"

namespace app {

namespace {
constexpr std::uint32_t Grey = 0xFFE0E0E0;

// A reply to a read of holding registers: address, function 3, byte count, the data bytes,
// two check bytes.
constexpr std::size_t ReplyHead = 3, ReplyCheck = 2;
constexpr std::uint8_t ReadHoldingFunction = 3;
}  // namespace

TControllerLink::TControllerLink(loop::TEventLoop& Loop, TFormModel& Model, TMainTimers& Timers,
                                 TToolBar& ToolBar, TPlatform& Platform, TComPort& ComPort1,
                                 TMeterLink& Meter, TStatusLine& Status)
    : ModbusConnection1(Loop),
      FModel(Model),
      FTimers(Timers),
      FToolBar(ToolBar),
      FPlatform(Platform),
      FComPort1(ComPort1),
      FMeter(Meter),
      FStatus(Status) {
  ModbusConnection1.SetCustomBaudRate(LowSpeed);
  ModbusConnection1.SetParity(modbus::psNone);
  ModbusConnection1.SetDTREnabled(false);
  ModbusConnection1.SetRTSEnabled(false);
  ModbusConnection1.SetPort("ttyUSB0");
  ModbusConnection1.SetReceiveTimeout(1000);
  ModbusConnection1.SetMaxRetries(1);
  ModbusConnection1.SetTurnaroundDelay(100);
  ModbusConnection1.OnAfterOpen = [this](modbus::TModbusConnection&) {
    ModbusConnection1AfterOpen();
  };
  ModbusConnection1.OnAfterClose = [this](modbus::TModbusConnection&) {
    ModbusConnection1AfterClose();
  };
  ModbusConnection1.OnFatalThreadException = [this](modbus::TModbusConnection&,
                                                    const std::exception& E) {
    FLost = true;
    FLostReason = E.what();
  };
  ModbusConnection1.OnFrameReceive = [this](modbus::TModbusConnection&,
                                            const modbus::TFrameData& D) {
    ModbusConnection1FrameReceive(D);
  };
  modbusClient1.SetServerAddress(reg::ServerAddress);
  modbusClient1.SetConnection(&ModbusConnection1);
  FTimers.Timer1.OnTimer = [this] { Timer1Timer(); };
  FTimers.Timer2.OnTimer = [this] { Timer2Timer(); };

  FModel.Declare("PortComboBox");
  FModel.Declare("BUTTON1", Captioned("Conectar"));
  // The start page's network address: its kind, in the order of TNetworkKind, and its text.
  TControl Kinds;
  Kinds.Items = {"Modbus TCP", "RTU sobre TCP"};
  Kinds.ItemIndex = 0;
  FModel.Declare("tipoRede", Kinds);
  FModel.Declare("enderecoRede");
}

void TControllerLink::BUTTON1Click() {
  if (ModbusConnection1.Active() && MayDisconnect && !MayDisconnect()) return;
  FTimers.Timer7.SetEnabled(false);
  tryConnect();
}

void TControllerLink::conectarRedeClick() {
  const auto Kind = FModel["tipoRede"].ItemIndex == 1 ? modbus::TNetworkKind::RtuOverTcp
                                                      : modbus::TNetworkKind::ModbusTcp;
  ConnectToAddress(Kind, FModel["enderecoRede"].Text);
}

bool TControllerLink::ConnectToAddress(modbus::TNetworkKind Kind, const std::string& Typed) {
  std::string Trimmed = Typed;
  Trimmed.erase(0, Trimmed.find_first_not_of(" \t"));
  Trimmed.erase(Trimmed.find_last_not_of(" \t") + 1);
  // A whole address pasted in keeps its own kind.
  const std::string Address =
      modbus::IsNetworkAddress(Trimmed)
          ? Trimmed
          : (Kind == modbus::TNetworkKind::ModbusTcp ? modbus::ModbusTcpScheme
                                                     : modbus::RtuOverTcpScheme) +
                Trimmed;
  if (Trimmed.empty() || !modbus::ParseNetworkAddress(Address)) {
    FStatus.BadAddress(Trimmed);
    return false;
  }
  if (ModbusConnection1.Active() && MayDisconnect && !MayDisconnect()) return false;
  FTimers.Timer7.SetEnabled(false);
  std::erase(FTypedAddresses, Address);
  FTypedAddresses.insert(FTypedAddresses.begin(), Address);
  if (ModbusConnection1.Active() || FTimers.Timer1.Enabled() || FTimers.Timer2.Enabled())
    StopLink();
  FScanOnly = Address;
  FStatus.ScanStarted();
  // Named at once: it is the only place this scan goes.
  FStatus.Scanning(Address, ModbusConnection1.CustomBaudRate());
  FFirstPass = true;
  testConection();
  ShowPort(Address);
  return true;
}

void TControllerLink::StopLink() {
  if (ModbusConnection1.Active()) ModbusConnection1.Close();
  FTimers.Timer1.SetEnabled(false);
  FTimers.Timer2.SetEnabled(false);
  FToolBar.disabDn();
  FStatus.ScanStopped();
  ScanOver();
}

void TControllerLink::tryConnect() {
  if (ModbusConnection1.Active()) {
    StopLink();
  } else {
    FScanOnly.reset();
    FStatus.ScanStarted();
    FFirstPass = true;
    testConection();
  }
}

void TControllerLink::testConection() {
  if (ModbusConnection1.Active()) ModbusConnection1.Close();
  // The firmware page holds the plain port from the choice of an image on; a scan started
  // instead of a transfer must find that port free, or no controller is ever found on it.
  FComPort1.Close();
  FillPortList();
  FScanList = FScanOnly ? std::vector<std::string>{*FScanOnly} : FModel["PortComboBox"].Items;
  if (!FFirstPass) std::erase_if(FScanList, modbus::IsNetworkAddress);
  FFirstPass = false;
  // The index is one byte wide; a machine with more ports than that scans the first 255.
  portcount = static_cast<std::uint8_t>(std::min<std::size_t>(FScanList.size(), 255));
  if (portcount == 0) {
    FStatus.NoPorts();
    return;
  }

  const std::uint32_t Speed = br512 ? HighSpeed : LowSpeed;
  br512 = !br512;
  ModbusConnection1.SetCustomBaudRate(Speed);
  FComPort1.CustomBaudRate = Speed;
  indice = 0;
  FTimers.Timer1.SetEnabled(true);
}

bool TControllerLink::Scanning() const {
  return FTimers.Timer1.Enabled() || FTimers.Timer2.Enabled();
}

void TControllerLink::FillPortList() {
  FPortsChanged = false;
  auto& Combo = FModel["PortComboBox"];
  // The addresses typed in this run first, then the machine's ports.
  Combo.Items = FTypedAddresses;
  for (const std::string& Port : FPlatform.SerialPorts()) {
    if (std::find(Combo.Items.begin(), Combo.Items.end(), Port) == Combo.Items.end())
      Combo.Items.push_back(Port);
  }
  // An adapter shows its stable name beside ttyUSBn, which changes with the order they were
  // plugged in; the scan opens the item itself.
  Combo.ItemTexts.clear();
  bool Named = false;
  for (const std::string& Port : Combo.Items) {
    const std::string Stable = FPlatform.StableName(Port);
    Named = Named || !Stable.empty();
    Combo.ItemTexts.push_back(Stable.empty() ? Port
                                             : Port + " — " + Stable.substr(Stable.rfind('/') + 1));
  }
  if (!Named) Combo.ItemTexts.clear();
  Combo.ItemIndex = -1;
  ShowPort(ModbusConnection1.Port());
}

void TControllerLink::ShowPort(const std::string& Port) {
  auto& Combo = FModel["PortComboBox"];
  const auto Found = std::find(Combo.Items.begin(), Combo.Items.end(), Port);
  if (Found != Combo.Items.end()) Combo.ItemIndex = static_cast<int>(Found - Combo.Items.begin());
}

void TControllerLink::RefreshPorts() {
  // A scan in progress walks its list by index; it takes a fresh one at its next pass, or
  // the list follows when the scan is over.
  if (FTimers.Timer1.Enabled() || FTimers.Timer2.Enabled()) {
    FPortsChanged = true;
    return;
  }
  FillPortList();
}

void TControllerLink::ScanOver() {
  if (FPortsChanged) FillPortList();
}

void TControllerLink::Timer1Timer() {
  try {
    const std::string& Port = FScanList.at(indice);
    ModbusConnection1.SetPort(Port);
    FComPort1.Port = Port;
    ShowPort(Port);
    FStatus.Scanning(Port, ModbusConnection1.CustomBaudRate());
    ModbusConnection1.Open();
  } catch (const std::exception&) {
    // A port that cannot be opened (missing, in use) is skipped; the status line names it
    // only when the scan ends with nothing found. One the user may not open is told at once
    // on the start page, with what to do: nothing else would ever let the scan open it.
    if (indice < FScanList.size()) {
      const std::string& Port = FScanList[indice];
      if (const auto Group = FPlatform.GroupToJoin(Port)) {
        FStatus.PortDenied(Port, *Group);
      } else {
        FStatus.PortFailed(Port, ModbusConnection1.LastOpenError());
      }
    }
    if (indice + 1 < portcount) {
      ++indice;
    } else {
      FTimers.Timer1.SetEnabled(false);
      FStatus.ScanEnded();
      ScanOver();
    }
  }
}

void TControllerLink::ModbusConnection1AfterOpen() {
  ReadHoldingRegisters(reg::Identification, reg::IdentificationCount);
  FTimers.Timer2.SetEnabled(true);
}

void TControllerLink::Timer2Timer() {
  // Closing abandons the identification read in flight; a late answer is dropped.
  if (ModbusConnection1.Active()) ModbusConnection1.Close();
  FTimers.Timer2.SetEnabled(false);
  if (indice + 1 < portcount) {
    ++indice;
    FTimers.Timer1.SetEnabled(true);
  } else {
    FTimers.Timer1.SetEnabled(false);
    FStatus.PassSilent(ModbusConnection1.CustomBaudRate());
    // A gateway's serial speed is its own setting, not ours: a list of gateways only is
    // tried once, where serial ports are tried again at the other speed.
    if (std::all_of(FScanList.begin(), FScanList.end(), modbus::IsNetworkAddress)) {
      FStatus.ScanEnded();
      ScanOver();
      return;
    }
    testConection();
  }
}

void TControllerLink::Identified() {
  FTimers.Timer2.SetEnabled(false);
  FTimers.Timer1.SetEnabled(false);
  FToolBar.habDn();
  // The button now disconnects, and the port list shows where the controller was found.
  FModel["BUTTON1"].Text = "Desconectar";
  ShowPort(ModbusConnection1.Port());
  ScanOver();  // chooses the controller's port by name in a list that changed
}

void TControllerLink::ModbusConnection1AfterClose() {
  // Whatever closed the link, the plug and every button that needs it say so.
  FToolBar.disabDn();
  for (const char* Button : {"Image1", "Image4"}) {
    FModel[Button].X = TToolBar::Disabled;
    FModel[Button].Enabled = false;
  }
  if (!FLost || !HoldsUnsentEdits || !HoldsUnsentEdits()) {
    FModel["Tabcontrol1"].ActivePage = "TabItem10";
    FModel["fileMngr"].Visible = false;
  }
  // A read cycle cut short leaves no sliver of progress behind.
  FToolBar.SetPercent(0);
  FModel["BUTTON1"].Text = "Conectar";
  FStatus.LinkClosed(ModbusConnection1.Port(), FLost, FLostReason);
  FLost = false;
  FLostReason.clear();
  try {
    if (FMeter.ModbusConnection3.Active()) {
      FMeter.ModbusConnection3.Close();
      FModel["PortaQx"].Enabled = true;
      for (const char* Led : {"ledQx", "ledV", "ledA"}) FModel[Led].Fill = Grey;
    }
  } catch (const std::exception&) {
    // The meter link is secondary; failing to close it must not disturb this one.
  }
}

void TControllerLink::ModbusConnection1FrameReceive(const modbus::TFrameData& Data) {
  // Only the reply's data bytes are text: a name that fills its block has no zero byte, and
  // the check bytes after it would otherwise join it.
  if (Data.size() < ReplyHead + ReplyCheck || Data[1] != ReadHoldingFunction) return;
  const std::size_t Size = std::min<std::size_t>(Data[2], Data.size() - ReplyHead - ReplyCheck);
  for (std::size_t I = ReplyHead; I < ReplyHead + Size; ++I) {
    if (eos) return;
    const std::uint8_t B = Data[I];
    if (B > 31) {
      stringRec += static_cast<char>(B);
    } else if (B == 0) {
      eos = true;
    }
  }
}

void TControllerLink::ReadHoldingRegisters(std::uint16_t Start, std::uint16_t Count) {
  StartReg = Start;
  RegCount = Count;
  modbusClient1.ReadHoldingRegisters(Start, Count);
}

void TControllerLink::ClearCapture() {
  stringRec.clear();
  eos = false;
}

}  // namespace app
