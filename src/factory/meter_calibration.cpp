/*
 * Runs the meter side of the calibration page: it opens the meter's port, probes the meter, and
 * turns each calibration button into one read of the meter followed by one write to the
 * controller. A click goes through ReadMeter, and the reply comes back later in
 * ModbusClient3InputRegistersRead, which picks VoltageReply or CurrentReply by the start register;
 * an accepted reading then goes on to cal_FN or cal_I. A port has to be chosen before the link
 * opens, and the link has to be open before a step reads. FWaiting holds the IDs of unanswered
 * reads, and LastRefusal keeps why a reading was not passed on.
 */
#include "factory/meter_calibration.h"

#include <exception>

#include "app/controller_registers.h"
#include "app/link_failure_text.h"
#include "params/register_map.h"

namespace factory {

namespace {
constexpr std::uint32_t WarningText = 0xFFB00020;
constexpr std::uint32_t RefillDelayMs = 100;
// Read from the controller after every current reading, before the references go out; what
// comes back is not used.
constexpr std::uint16_t CurrentStepRead = 7547;
constexpr std::uint16_t CurrentStepReadCount = 3;
// These are the model's keys, used both to declare and to look up the texts, so the spelling has
// to stay exact, the small first letter of "vv1" included.
constexpr const char* VoltageTexts[] = {"vv1", "Vv2", "Vv3"};
constexpr const char* CurrentTexts[] = {"Aa1", "Aa2", "Aa3"};
constexpr const char* Lamps[] = {"ledQx", "ledV", "ledA"};

// Assumes a block of six registers: 16 gives "16..21". The shorter probe never gets here, since
// its failures return before a text is built.
std::string Span(std::uint16_t Start) {
  return std::to_string(Start) + ".." + std::to_string(Start + meter::ReadingCount - 1);
}
}  // namespace

TMeterCalibration::TMeterCalibration(loop::TEventLoop& Loop, app::TFormModel& Model,
                                     app::TMainTimers& Timers, app::TPlatform& Platform,
                                     app::TMeterLink& Meter, const app::TIdentification& Ident,
                                     params::TWriteCycle& Writes,
                                     params::TControllerRequests& Requests)
    : FModel(Model),
      FTimers(Timers),
      FPlatform(Platform),
      FMeter(Meter),
      FIdent(Ident),
      FWrites(Writes),
      FRequests(Requests),
      FRefill(Loop, RefillDelayMs, false) {
  using app::Captioned;
  FModel.Declare("Label40", Captioned("ATENÇÃO! Antes de cada etapa da calibração certifique-se "
                                      "atender ao que é solicitado na linha de texto em azul."));
  FModel.Declare("GroupBox47", Captioned(" Vantor Plus "));
  FModel.Declare("GroupBox48", Captioned(" V "));
  FModel.Declare("GroupBox49", Captioned(" A "));
  FModel.Declare("SpeedButton127", Captioned("Atualizar Portas"));
  FModel.Declare("Button7", Captioned("Conectar"));
  FModel.Declare("Button8", Captioned("Calibrar Tensão"));
  FModel.Declare("Button9", Captioned("Calibrar Corrente"));
  for (const char* Name : VoltageTexts) FModel.Declare(Name);
  for (const char* Name : CurrentTexts) FModel.Declare(Name);
  // What went wrong with the meter; the lamps alone cannot say why.
  FModel.Declare("avisoQx").TextColor = WarningText;

  FMeter.ModbusConnection3.SetReceiveTimeout(1000);
  // The handlers capture a bare this, so this object has to outlive every event that the link, the
  // client and the timers can still raise.
  FMeter.ModbusConnection3.OnAfterOpen = [this](modbus::TModbusConnection&) {
    ModbusConnection3AfterOpen();
  };
  FMeter.ModbusConnection3.OnAfterClose = [this](modbus::TModbusConnection&) {
    ModbusConnection3AfterClose();
  };
  FMeter.ModbusClient3.OnInputRegistersRead =
      [this](modbus::TModbusClient&, const modbus::TTransactionInfo& Info, std::uint16_t Start,
             std::uint16_t Count, const modbus::TRegValues& Values) {
        ModbusClient3InputRegistersRead(Info, Start, Count, Values);
      };
  FTimers.Timer10.OnTimer = [this] { Timer10Timer(); };
  // Switching the timer off in its own handler makes one click on the refresh button cause one
  // refill.
  FRefill.OnTimer = [this] {
    FRefill.SetEnabled(false);
    FillPorts();
  };
}

void TMeterCalibration::Enter() {
  // The keyboard calibration of the same page may be started again.
  if (FModel.Has("iniCal")) FModel["iniCal"].Enabled = true;
  FModel["Tabcontrol1"].ActivePage = "TabItem9";
  FModel["Button7"].Text = "Conectar";
  // A close that fails must not keep the lamps and texts below from being reset. The chosen port
  // is kept, so the link can be opened again without a new choice.
  try {
    if (FMeter.ModbusConnection3.Active()) FMeter.ModbusConnection3.Close();
  } catch (const std::exception&) {
  }
  FModel["PortaQx"].Enabled = true;
  for (const char* Lamp : Lamps) FModel[Lamp].Fill = Grey;
  for (const char* Name : VoltageTexts) FModel[Name].Text.clear();
  for (const char* Name : CurrentTexts) FModel[Name].Text.clear();
  Say("");
}

void TMeterCalibration::SpeedButton127Click() {
  FModel["PortaQx"].Items.clear();
  FModel["PortaQx"].ItemIndex = -1;
  FRefill.SetEnabled(true);
}

void TMeterCalibration::FillPorts() {
  auto& List = FModel["PortaQx"];
  List.Items = FPlatform.SerialPorts();
  List.ItemIndex = -1;
  // The port chosen before stays chosen, so the list shows what the button will open.
  if (!FPortChosen) return;
  // A port that is no longer listed leaves nothing selected, while FPortChosen and the link's own
  // port stay as they were.
  for (std::size_t I = 0; I < List.Items.size(); ++I) {
    if (List.Items[I] == FMeter.ModbusConnection3.Port()) List.ItemIndex = static_cast<int>(I);
  }
}

void TMeterCalibration::PortaQxChange(const std::string& Port) {
  auto& List = FModel["PortaQx"];
  List.ItemIndex = -1;
  for (std::size_t I = 0; I < List.Items.size(); ++I) {
    if (List.Items[I] == Port) List.ItemIndex = static_cast<int>(I);
  }
  // After a probe that got no answer the list is offered while the link is still open; the
  // port of an open link cannot change, so choosing another one lets the silent one go.
  if (FMeter.ModbusConnection3.Active()) {
    try {
      FMeter.ModbusConnection3.Close();
    } catch (const std::exception&) {
      // The link is still open here, so its port has to stay the old one.
      return;
    }
    FModel["ledQx"].Fill = Grey;
  }
  FMeter.ModbusConnection3.SetPort(Port);
  // From now on Button7Click may open the link, and FillPorts selects this port again after a
  // refresh.
  FPortChosen = true;
  Say("");
}

// Works as a toggle on the link's state. The caption and the probe are left to the open and close
// events, so they also follow when the link is closed from Enter or PortaQxChange.
void TMeterCalibration::Button7Click() {
  Say("");
  auto& Link = FMeter.ModbusConnection3;
  if (Link.Active()) {
    try {
      Link.Close();
      FModel["PortaQx"].Enabled = true;
    } catch (const std::exception&) {
    }
  } else if (!FPortChosen) {
    // Nothing is opened on a guess: the default port may be another device.
    Say("Escolha a porta do medidor na lista.");
  } else {
    try {
      Link.Open();
    } catch (const std::exception& E) {
      // The link's own error text comes first; the exception's text serves only when that is
      // empty. Without a known cause the message drops the parentheses.
      const std::string Why = Link.LastOpenError().empty() ? E.what() : Link.LastOpenError();
      const std::string Cause = app::OpenFailureCause(Link.Port(), Why);
      Say("Não foi possível abrir a porta " + Link.Port() + " do medidor" +
          (Cause.empty() ? "" : " (" + Cause + ")") + ".");
    }
  }
  // Grey whichever way the click went: an open port does not yet mean a meter. The probe's reply
  // turns this lamp green, and Timer10Timer turns it red.
  FModel["ledQx"].Fill = Grey;
}

// The probe and Timer10 run against each other: a normal reply stops the timer, otherwise its
// handler reports the silence. An exception reply to the probe does not stop the timer, so it ends
// in the same message.
void TMeterCalibration::ModbusConnection3AfterOpen() {
  ReadMeter(meter::Probe, meter::ProbeCount);
  FTimers.Timer10.SetEnabled(true);
  FModel["Button7"].Text = "Desconectar";
}

void TMeterCalibration::ModbusConnection3AfterClose() {
  // A probe on a closed link can never be answered: its time-out has nothing left to say.
  FTimers.Timer10.SetEnabled(false);
  // Reads still open are forgotten, or MeterWaiting would stay true for replies that can no longer
  // come.
  FWaiting.clear();
  FModel["Button7"].Text = "Conectar";
}

void TMeterCalibration::Timer10Timer() {
  // Frees the list so that another port can be tried while this link is still open; PortaQxChange
  // then closes it.
  FModel["PortaQx"].Enabled = true;
  FModel["ledQx"].Fill = Red;
  FTimers.Timer10.SetEnabled(false);
  // The link stays open; the button says what a click on it does.
  const bool Open = FMeter.ModbusConnection3.Active();
  FModel["Button7"].Text = Open ? "Desconectar" : "Conectar";
  Say("O medidor não respondeu na porta " + FMeter.ModbusConnection3.Port() + ".");
}

void TMeterCalibration::Button8Click() {
  // The first holding register serves as the model code. TorvanB leads to the block at 84, TorvanF
  // to the one at 16; a code without a block ends the click with no read and no message.
  const auto Block = VoltageBlock(FIdent.Hold[0]);
  if (!Block) return;
  if (*Block == meter::LineVolts) {
    GetQx_FF();
  } else {
    GetQx_FN();
  }
}

// The current block is the same for all models, so this step does not look at the model code.
void TMeterCalibration::Button9Click() {
  GetQx_A();
}

void TMeterCalibration::GetQx_FN() {
  ReadMeter(meter::PhaseVolts, meter::ReadingCount);
}

void TMeterCalibration::GetQx_FF() {
  ReadMeter(meter::LineVolts, meter::ReadingCount);
}

void TMeterCalibration::GetQx_A() {
  ReadMeter(meter::Amps, meter::ReadingCount);
}

void TMeterCalibration::ReadMeter(std::uint16_t Start, std::uint16_t Count) {
  if (!FMeter.ModbusConnection3.Active()) {
    if (Start != meter::Probe) Say("Conecte o medidor antes de calibrar.");
    return;
  }
  if (Start != meter::Probe) {
    // The old refusal is dropped before the new request, so whatever LastRefusal holds afterwards
    // belongs to this reading. The probe leaves it alone.
    LastRefusal.reset();
    Say("");
  }
  // The ID exists only once the request has been made, so the reply has to be handled after this
  // insert. Were it handled during the call, the erase would come first and MeterWaiting would
  // stay true.
  FWaiting.insert(FMeter.ModbusClient3.ReadInputRegisters(Start, Count));
}

void TMeterCalibration::ModbusClient3InputRegistersRead(const modbus::TTransactionInfo& Info,
                                                        std::uint16_t StartReg,
                                                        std::uint16_t /*RegCount*/,
                                                        const modbus::TRegValues& RegValues) {
  // Erased before the reply is judged, so a failed read stops counting as waiting too.
  FWaiting.erase(Info.ID);
  if (Info.Reply != modbus::srNormalReply) {
    // The probe's silence is the time-out's to report.
    if (StartReg == meter::Probe) return;
    Refuse({StartReg, Info.Reply, Info.ExceptionCode, {}},
           Info.Reply == modbus::srExceptionReply
               ? "O medidor recusou a leitura dos registros " + Span(StartReg) + " (exceção " +
                     std::to_string(Info.ExceptionCode) + "): nada foi enviado ao controlador."
               : "O medidor não respondeu à leitura dos registros " + Span(StartReg) +
                     ": nada foi enviado ao controlador.");
    return;
  }
  // The array ends at index 100, and values beyond it are dropped. A reply from 84 fills 84..89.
  // The copy is made before the reading is checked, so a refused one can be seen here as well.
  for (std::size_t I = 0; I < RegValues.size() && StartReg + I < qxm_REG.size(); ++I)
    qxm_REG[StartReg + I] = RegValues[I];
  switch (StartReg) {
    case meter::Probe:
      FModel["ledQx"].Fill = Green;
      FTimers.Timer10.SetEnabled(false);
      FModel["PortaQx"].Enabled = false;
      FModel["Button7"].Text = "Desconectar";
      Say("");
      break;
    case meter::PhaseVolts:
    case meter::LineVolts:
      VoltageReply(StartReg, RegValues);
      break;
    case meter::Amps:
      CurrentReply(RegValues);
      break;
    default:
      break;
  }
}

void TMeterCalibration::VoltageReply(std::uint16_t Start, const modbus::TRegValues& Values) {
  const TMeterReading R = ReadTenths(Values);
  // k_reg takes the unrounded tenths even of a refused reading, while qxv changes only after the
  // check. A reading of 230.04 V gives about 2300.4 here and 2300 in qxv.
  for (int I = 0; I < 3; ++I) k_reg[1 + I] = R.Tenths[I];
  if (!R.Ok()) return Refuse({Start, modbus::srNormalReply, 0, R}, DescribePt(R));
  for (int I = 0; I < 3; ++I) qxv[1 + I] = R.Words[I];
  cal_FN();
}

void TMeterCalibration::CurrentReply(const modbus::TRegValues& Values) {
  const TMeterReading R = ReadTenths(Values);
  // The currents share k_reg with the voltages, hence the offset to 4..6.
  for (int I = 0; I < 3; ++I) k_reg[4 + I] = R.Tenths[I];
  if (!R.Ok()) return Refuse({meter::Amps, modbus::srNormalReply, 0, R}, DescribePt(R));
  for (int I = 0; I < 3; ++I) qxa[1 + I] = R.Words[I];
  // Reached only by an accepted reading; a refused one asks nothing of the controller.
  FRequests.Read(CurrentStepRead, CurrentStepReadCount);
  cal_I();
}

// Serves both voltage blocks, phase to neutral and phase to phase, and expects qxv to be filled
// already. The texts show the raw tenths, so 230.0 V appears as 2300.
void TMeterCalibration::cal_FN() {
  FModel["ledV"].Fill = Red;
  for (int I = 0; I < 3; ++I) FModel[VoltageTexts[I]].Text = std::to_string(qxv[1 + I]);
  // The message does not end the step: the write is still handed to FWrites.
  if (!FRequests.Open()) Say("Controlador desconectado: nada foi enviado.");
  FWrites.Write(params::tag::ReferenceVoltages, reg::ReferenceVoltages, {qxv[1], qxv[2], qxv[3]}, 1,
                3);
}

// The counterpart of cal_FN for qxa, with its own lamp, tag and registers; 5.0 A appears as 50.
void TMeterCalibration::cal_I() {
  FModel["ledA"].Fill = Red;
  for (int I = 0; I < 3; ++I) FModel[CurrentTexts[I]].Text = std::to_string(qxa[1 + I]);
  if (!FRequests.Open()) Say("Controlador desconectado: nada foi enviado.");
  FWrites.Write(params::tag::ReferenceCurrents, reg::ReferenceCurrents, {qxa[1], qxa[2], qxa[3]}, 1,
                3);
}

// Keeps the refusal as data next to its text. The text goes with the next Say, while LastRefusal
// stays until the next calibration read on an open link.
void TMeterCalibration::Refuse(const TRefusal& R, const std::string& Text) {
  LastRefusal = R;
  Say(Text);
}

void TMeterCalibration::Say(const std::string& Text) {
  FModel["avisoQx"].Text = Text;
}

}  // namespace factory
