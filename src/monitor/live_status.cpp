#include "monitor/live_status.h"

#include "app/controller_registers.h"
#include "monitor/measurements.h"

namespace monitor {

namespace {
// The controller picture's strip offset of each model with a status page.
bool PictureOffset(std::uint16_t ModelCode, double& Y) {
  switch (ModelCode) {
    case 0x6807:
      Y = 0;
      return true;
    case 0x6805:
      Y = -62;
      return true;
    case 0x6803:
      Y = -124;
      return true;
    case 0x6804:
      Y = -186;
      return true;
    default:
      return false;
  }
}
}  // namespace

TLiveStatus::TLiveStatus(app::TFormModel& Model, app::TMainTimers& Timers,
                         app::TIdentification& Ident, params::TParameterImage& Image,
                         params::TControllerRequests& Requests, THourMeter& HourMeter,
                         TLamps& Lamps)
    : FModel(Model),
      FTimers(Timers),
      FIdent(Ident),
      FImage(Image),
      FRequests(Requests),
      FHourMeter(HourMeter),
      FLamps(Lamps) {
  FModel.Declare(BackButton, app::Captioned("Voltar aos parâmetros"));
  for (const TMeasureRow& R : MeasureRows()) {
    FModel.Declare(std::string("st") + R.Row, app::Captioned(R.Caption));
    for (int C = 1; C <= R.Columns; ++C) FModel.Declare(CellName(R, C));
  }
}

void TLiveStatus::Image4Click() {
  if (FModel["Image2"].Enabled) return;  // changes not yet sent come first
  FHourMeter.KeepShownDigits();
  FTimers.Timer7.SetEnabled(true);
}

void TLiveStatus::BackToTree() {
  FTimers.Timer7.SetEnabled(false);
  FModel["Tabcontrol1"].ActivePage = "TabItem1";
  // The status page opens only on a set read whole, and every read disables it first.
  FModel["fileMngr"].Visible = true;
}

void TLiveStatus::Timer7Timer() {
  // A slow or silent controller must not make the queue grow: one poll at a time.
  if (FPolled && FRequests.Waiting(FPoll)) return;
  FPolled = FRequests.Read(reg::LiveStatus, reg::LiveStatusCount);
  if (FPolled) FPoll = FRequests.LastId();
}

void TLiveStatus::StatusReply(std::uint16_t, std::uint16_t, const modbus::TRegValues& Values) {
  // The block's first register is not used; Registro[k] is register 14001 + k.
  for (std::size_t J = 0; J + 1 < Values.size() && J < FImage.Registro.size(); ++J) {
    FImage.Registro[J] = Values[J + 1];
  }
  const auto& R = FImage.Registro;
  myHorim = ((std::uint32_t{R[0]} << 16) | R[1]) / 60;
  FLamps.StatusLed = R[6];
  // The needles and lamps tick only while they have somewhere to go: a new reading wakes them.
  FTimers.Timer8.SetEnabled(true);
  FTimers.timerLed.SetEnabled(true);
  if (myHorim != FHourMeter.oldHorim) FHourMeter.showHorim(myHorim);

  double Y = 0;
  if (const TModelTable* Table = ModelTable(FIdent.Hold[0]);
      Table && PictureOffset(FIdent.Hold[0], Y)) {
    const auto Rows = MeasureRows();
    for (std::size_t Row = 0; Row < Rows.size(); ++Row) {
      bool Shown = false;
      for (int C = 1; C <= Rows[Row].Columns; ++C) {
        const int Word = (*Table)[Row][static_cast<std::size_t>(C - 1)];
        auto& Cell = FModel[CellName(Rows[Row], C)];
        Cell.Visible = Word >= 0;
        if (Word >= 0) Cell.Text = MeasureText(R[static_cast<std::size_t>(Word)], Rows[Row]);
        Shown = Shown || Word >= 0;
      }
      FModel[std::string("st") + Rows[Row].Row].Visible = Shown;
    }
    FModel["Image11"].Y = Y;
  }
  FModel["Tabcontrol1"].ActivePage = "TabItem2";
  FModel["fileMngr"].Visible = false;
  ++Replies;
}

}  // namespace monitor
