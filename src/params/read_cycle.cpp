#include "params/read_cycle.h"

#include <algorithm>

#include "app/controller_registers.h"
#include "params/text_encoding.h"

namespace params {

namespace {
// The name branches take name indices 0..20 of the inputs (the input lists go up to function
// 20) and 0..19 of the outputs and engine types. A controller claiming more names than that
// makes the cycle ask for a block that no branch takes, and the cycle ends there.
constexpr std::uint16_t LastInputName = reg::InputFunctionNames + 20;
constexpr std::uint16_t LastOutputName = reg::OutputFunctionNames + 19;
constexpr std::uint16_t LastEngineName = reg::EngineTypeNames + 19;
constexpr float NamePercent = 2.6f;
constexpr double RemoteEnabled = app::TToolBar::Enabled;

// The controller's name bytes are its display's 8-bit characters. Taken as Windows-1252,
// the code page of parameter files, every byte has its own character and comes back as the
// same byte when a file is saved (as Latin-1, bytes 0x80..0x9F would be control characters
// that no file can hold, and were saved as '?').
std::string NameText(const std::string& Bytes) {
  return Windows1252ToUtf8(Bytes);
}

template <typename TArray>
void Store(TArray& Into, std::size_t From, const modbus::TRegValues& Values) {
  for (std::size_t I = 0; I < Values.size() && From + I < Into.size(); ++I)
    Into[From + I] = Values[I];
}
}  // namespace

TReadCycle::TReadCycle(app::TFormModel& Model, app::TMainTimers& Timers, app::TToolBar& ToolBar,
                       app::TControllerLink& Link, TParameterImage& Image,
                       TControllerRequests& Requests, TEditorHooks& Editor,
                       app::TReadDispatcher& Reads)
    : FModel(Model),
      FTimers(Timers),
      FToolBar(ToolBar),
      FLink(Link),
      FImage(Image),
      FRequests(Requests),
      FEditor(Editor) {
  using V = modbus::TRegValues;
  Reads.Route(reg::InputFunctionNames, LastInputName,
              [this](std::uint16_t Start, std::uint16_t, const V&) { InputName(Start); });
  Reads.Route(reg::OutputFunctionNames, LastOutputName,
              [this](std::uint16_t Start, std::uint16_t, const V&) { OutputName(Start); });
  Reads.Route(reg::EngineTypeNames, LastEngineName,
              [this](std::uint16_t Start, std::uint16_t, const V&) { EngineName(Start); });
  Reads.Route(reg::LowerLimits, [this](std::uint16_t, std::uint16_t, const V& Values) {
    Store(FImage.minVal, 1, Values);
    Progress(std::min(percent + restoBarra, 100.0f));
    loadMax();
  });
  Reads.Route(reg::UpperLimits, [this](std::uint16_t, std::uint16_t, const V& Values) {
    Store(FImage.maxVal, 1, Values);
    for (std::size_t K = 1; K <= Values.size() && K < FImage.LimitsKnown.size(); ++K)
      FImage.LimitsKnown[K] = true;
    Progress(std::min(percent + restoBarra, 100.0f));
    loadPar();
  });
  Reads.Route(reg::Parameters, [this](std::uint16_t, std::uint16_t, const V& Values) {
    Store(FImage.Parametro, 1, Values);
    Store(FImage.oldPar, 1, Values);
    Progress(std::min(percent + restoBarra, 100.0f));
    loadPar2();
  });
  Reads.Route(reg::ParametersRead2, [this](std::uint16_t, std::uint16_t, const V& Values) {
    Store(FImage.Parametro, 120, Values);
    Store(FImage.oldPar, 120, Values);
    loadCurva();
  });
  for (std::uint16_t Base :
       {reg::Curves, std::uint16_t(reg::Curves + 25), std::uint16_t(reg::Curves + 50)}) {
    Reads.Route(Base, [this](std::uint16_t Start, std::uint16_t, const V& Values) {
      Curves(Start, Values);
    });
  }
  Reads.Route(reg::Holidays,
              [this](std::uint16_t, std::uint16_t, const V& Values) { Holidays(Values); });

  // The status and log pages complete here too; until they exist nothing happens.
  auto Forward = [](app::TReadDispatcher::THandler& To) {
    return [&To](std::uint16_t Start, std::uint16_t Count, const V& Values) {
      if (To) To(Start, Count, Values);
    };
  };
  Reads.Route(reg::LiveStatus, Forward(OnLiveStatus));
  Reads.Route(reg::FailureLogRecords, reg::FailureLogRecords + 100, Forward(OnFailureLog));
  Reads.Route(reg::FailureLogHeader, Forward(OnFailureLog));
  Reads.Route(reg::EventLogRecords, reg::EventLogRecords + 200, Forward(OnEventLog));
  Reads.Route(reg::EventLogHeader, Forward(OnEventLog));
}

void TReadCycle::Image1Click(app::TModifiers Keys) {
  if (Keys.Ctrl && Keys.Shift) {
    if (FRequests.Open() && OnTestScriptPage) OnTestScriptPage();
    return;
  }
  if (MayDiscard && !MayDiscard()) return;
  pass = NamePercent;
  FTimers.Timer7.SetEnabled(false);
  sendingCurve = false;
  FModel["okSensor"].Visible = false;
  for (const char* Item : {"Param", "rede", "gerador"}) FModel[Item].Expanded = false;
  FModel["tabcontrol2"].ActivePage = "TabItem19";
  if (!FRequests.Open()) return;
  if (inicializar) inicializar();
  FToolBar.disabDn();
  // Until the cycle ends the image is part old, part new: nothing may save or send it.
  FModel["fileMngr"].Visible = false;
  FRunning = true;
  EAUX_max = 0;
  TEditorHooks::Run(FEditor.hidePar);
  Progress(0);
  FModel["TreeView1"].Visible = false;
  TEditorHooks::Run(FEditor.clearBase);
  getEaux();
}

void TReadCycle::Progress(float Percent) {
  percent = Percent;
  FToolBar.SetPercent(percent);
}

void TReadCycle::getEaux() {
  if (EAUX_max > FImage.Hold[13]) return;
  if (!FRequests.ReadText(reg::InputFunctionNames + EAUX_max, reg::InputNameCount)) return;
  FModel["Rectangle3"].Visible = true;
  Progress(percent + pass);
}

void TReadCycle::getSaux() {
  if (SAUX_max > FImage.Hold[14]) return;
  if (!FRequests.ReadText(reg::OutputFunctionNames + SAUX_max, reg::OutputNameCount)) return;
  FModel["Rectangle3"].Visible = true;
  Progress(percent + pass);
}

void TReadCycle::getMot() {
  if (Mot_max > FImage.Hold[15]) return;
  if (!FRequests.ReadText(reg::EngineTypeNames + Mot_max, reg::EngineNameCount)) return;
  FModel["Rectangle3"].Visible = true;
  Progress(percent + pass);
}

void TReadCycle::loadMin() {
  FRequests.Read(reg::LowerLimits, reg::LimitCount);
}
void TReadCycle::loadMax() {
  FRequests.Read(reg::UpperLimits, reg::LimitCount);
}
void TReadCycle::loadPar() {
  FRequests.Read(reg::Parameters, reg::ParametersRead1Count);
}
void TReadCycle::loadPar2() {
  FRequests.Read(reg::ParametersRead2, reg::ParametersRead2Count);
}
void TReadCycle::loadCurva() {
  FRequests.Read(reg::Curves, reg::CurvesCount);
}

void TReadCycle::ReadBackCurve(std::uint16_t Start, std::uint16_t Count,
                               std::optional<modbus::TRegValues> Sent) {
  if (!FRequests.Open()) return;
  sendingCurve = true;
  FCurveSent = std::move(Sent);
  FRequests.Read(Start, Count);
}

// A name's text is not in the register values: the frame hook collected the printable bytes
// of the reply up to its first zero byte.
void TReadCycle::InputName(std::uint16_t Start) {
  ++EAUX_max;
  FImage.StringEA[Start - reg::InputFunctionNames] = NameText(FLink.stringRec);
  if (EAUX_max == FImage.Hold[13] + 1) {
    TEditorHooks::Run(FEditor.fillEaux);
    SAUX_max = 0;
    getSaux();
  } else {
    getEaux();
  }
}

void TReadCycle::OutputName(std::uint16_t Start) {
  ++SAUX_max;
  FImage.StringSA[Start - reg::OutputFunctionNames] = NameText(FLink.stringRec);
  if (SAUX_max == FImage.Hold[14] + 1) {
    TEditorHooks::Run(FEditor.fillSaux);
    Mot_max = 0;
    getMot();
  } else {
    getSaux();
  }
}

void TReadCycle::EngineName(std::uint16_t Start) {
  ++Mot_max;
  FImage.StringMot[Start - reg::EngineTypeNames] = NameText(FLink.stringRec);
  if (Mot_max == FImage.Hold[15] + 1) {
    TEditorHooks::Run(FEditor.fillMotors);
    // What is left of the bar goes in six steps; many names leave a negative rest.
    restoBarra = (100 - percent) / 6;
    loadMin();
  } else {
    getMot();
  }
}

void TReadCycle::Curves(std::uint16_t Start, const modbus::TRegValues& Values) {
  if (sendingCurve) {
    // The read-back of a curve write stores the curve and says whether it is what was sent.
    Store(FImage.anCurve, Start - reg::Curves, Values);
    if (FCurveSent) {
      const bool Same = Values == *FCurveSent;
      FCurveSent.reset();
      if (OnCurveReadBack) OnCurveReadBack(Same);
    }
    return;
  }
  if (Start != reg::Curves) return;
  Store(FImage.anCurve, 0, Values);
  EndOfCycle();
}

void TReadCycle::Abandon() {
  if (!FRunning) return;
  FRunning = false;
  Progress(0);
  FModel["Tabcontrol1"].ActivePage = "TabItem10";
  if (FLink.ModbusConnection1.Active()) FToolBar.habDn();
}

void TReadCycle::EndOfCycle() {
  FRunning = false;
  Progress(100);
  FTimers.Timer3.SetEnabled(true);
  FModel["Tabcontrol1"].ActivePage = "TabItem1";
  FModel["Image4"].X = RemoteEnabled;
  FModel["Image4"].Enabled = true;
  FModel["fileMngr"].Visible = true;
  ++Cycles;
  TEditorHooks::Run(FEditor.showPar);
  if (OnCycleEnd) OnCycleEnd();
}

void TReadCycle::Holidays(const modbus::TRegValues& Values) {
  Store(FImage.feriado, 0, Values);
  Store(FImage.oldFer, 0, Values);
  FImage.ferCount = CountHolidays(FImage.feriado);
  TEditorHooks::Run(FEditor.showFer);
}

}  // namespace params
