/*
 * Builds the table that ties control names to the code their clicks run, and holds the two click
 * actions that need more than a single call: pressing a remote key and saving the listed log.
 * ClickHandlers passes one TTable through a function per group of pages, and each adds its entries
 * to the same vector. The entries mostly forward to an object inside the form, so they hold
 * references into it and the form must outlive them.
 */
#include "suite/click_handlers.h"

#include <stdexcept>

#include "app/output_path.h"
#include "factory/preset_table.h"
#include "files/whole_file.h"

namespace suite {

namespace {

// The log whose listing the memo shows now: the title says which.
const monitor::TLogReader& Listed(TForm1& Form) {
  // A title that is not exactly the event log's selects the failure log, so the title shown has to
  // be the same text as Kind.Title for the event log to be found.
  return Form.Model["logTitulo"].Text == Form.EventLog.Kind.Title ? Form.EventLog : Form.FailureLog;
}

// Wraps each kind of handler in the common TClickHandler form and appends it to the caller's
// vector. It holds only a reference to that vector, so it must not outlive it.
class TTable {
 public:
  explicit TTable(std::vector<TClickHandler>& Into) : FInto(Into) {}
  void Button(std::string Control, std::function<void()> Run, std::string Redraw = {}) {
    // The state passed with the click is dropped here, which lets button handlers take no
    // argument.
    FInto.push_back(
        {std::move(Control), [Run = std::move(Run)](bool) { Run(); }, std::move(Redraw)});
  }
  void Box(std::string Control, std::function<void(bool)> Run) {
    FInto.push_back({std::move(Control), std::move(Run), {}});
  }
  // Buttons Prefix0 .. Prefix<Count - 1>, each with its number.
  void Numbered(const std::string& Prefix, int Count, const std::function<void(int)>& Run) {
    // Run and K are captured by value: the entry is called long after this loop has ended, and
    // each one needs its own number. "rbFB" with a count of 3 gives rbFB0, rbFB1 and rbFB2.
    for (int K = 0; K < Count; ++K) Button(Prefix + std::to_string(K), [Run, K] { Run(K); });
  }

 private:
  std::vector<TClickHandler>& FInto;
};

void StartPage(TForm1& F, TTable& T) {
  T.Button("conectarRede", [&F] { F.Link.conectarRedeClick(); });
}

void EditorPages(TForm1& F, TTable& T) {
  // These locals are references to members of the form. A lambda that captures them by reference
  // is bound to the member itself, so it stays valid after this function returns. The other page
  // functions rely on the same thing.
  auto& P = F.ParamPages;
  auto& A = F.AuxPages;
  auto& R = F.ProtPages;
  T.Button("Action1", [&P] { P.Action1Click(); });
  T.Button("Action2", [&P] { P.Action2Click(); });
  T.Button("rbSF0", [&P] { P.rbSF0Click(); });
  T.Button("RbSF1", [&P] { P.RbSF1Click(); });
  T.Numbered("rbFB", 3, [&P](int K) { P.rbFBClick(K); });
  T.Numbered("rbCH", 3, [&P](int K) { P.rbCHClick(K); });
  T.Numbered("rbML", 4, [&P](int K) { P.rbMLClick(K); });
  // A button's code is its number, as its tab order is in the lists the controller names.
  T.Numbered("rbM", editor::TAuxPages::EngineButtons, [&P](int K) { P.rbM0Click(K); });
  T.Numbered("earb", editor::TAuxPages::InputButtons, [&A](int K) { A.earb0Click(K); });
  // Input and output buttons run the same handler and pass only their number, so the call itself
  // does not tell the two groups apart.
  T.Numbered("sarb", editor::TAuxPages::OutputButtons, [&A](int K) { A.earb0Click(K); });
  T.Button("rbLog0", [&A] { A.rbLog0Click(); });
  T.Button("rbLog1", [&A] { A.rbLog1Click(); });
  T.Button("rbD0", [&R] { R.rbD0Click(); });
  T.Button("rbD1", [&R] { R.rbD1Click(); });
  T.Button("rbE0", [&R] { R.rbE0Click(); });
  T.Button("rbE1", [&R] { R.rbE1Click(); });
  T.Button("rbF0", [&R] { R.rbF0Click(); });
  T.Button("RbF1", [&R] { R.RbF1Click(); });
  T.Button("rbMF0", [&R] { R.rbMF0Click(); });
  T.Button("rbMF1", [&R] { R.rbMF1Click(); });
  T.Box("boiaMerid", [&R](bool C) { R.boiaMeridChange(C); });
}

void CurvePages(TForm1& F, TTable& T) {
  auto& Curve = F.Curve;
  auto& Files = F.Files;
  auto& Days = F.Calendar;
  auto& Mnt = F.Maintenance;
  auto& Inputs = F.AnalogInputs;
  auto& Hours = F.Schedules;
  T.Button("SpeedButton4", [&Curve] { Curve.SpeedButton4Click(); });
  T.Button("SpeedButton2", [&Curve] { Curve.SpeedButton2Click(); });
  T.Button("SpeedButton3", [&Files] { Files.SpeedButton3Click(); });
  T.Button("save_Sensor", [&Files] { Files.save_SensorClick(); });
  T.Button("okSensor", [&Curve] { Curve.okSensorClick(); });
  T.Box("CheckBox1", [&Curve](bool C) { Curve.CheckBox1Change(C); });
  T.Numbered("rb", editor::TAnalogInputs::Types, [&Inputs](int N) { Inputs.rbClick(N); });
  T.Box("hpfail", [&Hours](bool C) { Hours.hpfailClick(C); });
  T.Button("prev", [&Days] { Days.prevClick(); });
  T.Button("next", [&Days] { Days.nextClick(); });
  // Days count from 1, unlike the groups made by Numbered, and all 31 buttons are wired whatever
  // the month. Day is captured by value so that each button keeps its own.
  for (int Day = 1; Day <= 31; ++Day) {
    T.Button(editor::THolidayCalendar::DayButton(Day),
             [&Days, Day] { Days.SpeedButton1Click(Day); });
  }
  T.Box("hpFer", [&Days](bool C) { Days.hpFerChange(C); });
  T.Box("ppFer", [&Days](bool C) { Days.ppFerChange(C); });
  T.Box("HsFer", [&Days](bool C) { Days.HsFerChange(C); });
  T.Button("Button4", [&Mnt] { Mnt.Button4Click(); });
  T.Button("rbMnt0", [&Mnt] { Mnt.rbMnt0Click(); });
  T.Button("rbMnt1", [&Mnt] { Mnt.rbMnt1Click(); });
  T.Button("rbMnt2", [&Mnt] { Mnt.rbMnt2Click(); });
  T.Button("rbMnB0", [&Mnt] { Mnt.rbMnB0Click(); });
  T.Button("rbMnB1", [&Mnt] { Mnt.rbMnB1Click(); });
}

void MonitorPages(TForm1& F, TTable& T) {
  for (const auto& K : monitor::TRemoteKeys::Keys) {
    // The name is copied into a string the lambda owns, so the entry does not depend on the loop
    // variable. The loops over the factory tables do the same.
    const std::string Name = K.Name;
    // Goes through PressRemoteKey instead of calling Keys.Click directly, so that the keys with a
    // question still ask it.
    T.Button(Name, [&F, Name] { PressRemoteKey(F, Name); });
  }
  T.Button(monitor::TLiveStatus::BackButton, [&F] { F.Status.BackToTree(); });
  auto& Events = F.Events;
  for (int N = 0; N < monitor::TEventSelection::Boxes; ++N) {
    T.Box(monitor::TEventSelection::BoxName(N), [&Events, N](bool On) { Events.EvChange(N, On); });
  }
  T.Box("all", [&Events](bool On) { Events.allChange(On); });
  T.Button("Button12", [&Events] { Events.Button12Click(); });
  T.Button("SpeedButton125", [&F] { F.Clock.SpeedButton125Click(); });
  T.Button("salvarLog", [&F] { SaveListedLog(F); });
  T.Button("SpeedButton39", [&F] { F.Firmware.SpeedButton39Click(); });
  T.Button("SpeedButton40", [&F] { F.Firmware.SpeedButton40Click(); });
}

void FactoryPages(TForm1& F, TTable& T) {
  auto& C = F.Calibration;
  T.Button("SpeedButton127", [&C] { C.SpeedButton127Click(); });
  T.Button("Button7", [&C] { C.Button7Click(); });
  T.Button("Button8", [&C] { C.Button8Click(); });
  T.Button("Button9", [&C] { C.Button9Click(); });
  auto& P = F.Presets;
  // The button names come from the factory tables, here and in the loops below, so a row added to
  // one of them is wired without a change in this function.
  for (const auto& Preset : factory::Presets()) {
    const std::string Name = Preset.Button;
    T.Button(Name, [&P, Name] { P.PresetClick(Name); });
  }
  for (const auto& Day : factory::Weekdays()) {
    const std::string Name = Day.Button;
    T.Button(Name, [&P, Name] { P.WeekdayClick(Name); });
  }
  for (const auto& Mode : factory::IdleModes()) {
    const std::string Name = Mode.Button;
    T.Button(Name, [&P, Name] { P.IdleClick(Name); });
  }
  auto& S = F.Service;
  T.Button("iniCal", [&S] { S.iniCalClick(); });
  T.Button("Button5", [&S] { S.Button5Click(); });
  T.Button("Button3", [&S] { S.Button3Click(); });
  T.Button("Button22", [&S] { S.Button22Click(); });
  T.Button("Button25", [&S] { S.Button25Click(); });
  // The boxes with an "Enviar" each: a value out of range puts the box back.
  for (const auto& Box : factory::NumberBoxes()) {
    const std::string Name = Box.Box;
    // The control clicked and the control redrawn differ: the click is on Box.Button, while the
    // typed value is in Box.Box. That second name is used both to send the value and as Redraw.
    T.Button(
        Box.Button, [&S, Name] { S.SendBox(Name); }, Name);
  }
  auto& G = F.Settings;
  T.Button("SpeedButton126", [&G] { G.SpeedButton126Click(); });
  T.Button("SpeedButton128", [&G] { G.SpeedButton128Click(); });
  T.Box("cbWiFi", [&G](bool On) { G.cbWiFiChange(On); });
  T.Button("Enviar", [&G] { G.EnviarClick(); });
  T.Button("Button15", [&G] { G.Button15Click(); });
  T.Button("Button16", [&G] { G.Button16Click(); });
  T.Button("Button17", [&G] { G.Button17Click(); });
  T.Button("Button18", [&G] { G.Button18Click(); });
  T.Button("Button19", [&G] { G.Button19Click(); });
  T.Button("Button20", [&G] { G.Button20Click(); });
  T.Button("Button21", [&G] { G.Button21Click(); });
}

}  // namespace

// The order of the groups only sets the order of the entries. Nothing here looks for duplicates,
// and the window makes one connection per entry, so a control named twice would run two handlers
// on one click.
std::vector<TClickHandler> ClickHandlers(TForm1& Form) {
  std::vector<TClickHandler> Handlers;
  TTable T(Handlers);
  StartPage(Form, T);
  EditorPages(Form, T);
  CurvePages(Form, T);
  MonitorPages(Form, T);
  FactoryPages(Form, T);
  return Handlers;
}

// A key without a question gets a null pointer, which skips the dialog and sends at once. When the
// user declines, the function returns before anything is sent.
void PressRemoteKey(TForm1& Form, const std::string& Key) {
  using monitor::TRemoteKeys;
  // START and STOP move the engine of a machine the user may not see: asked first.
  if (const char* Question = TRemoteKeys::Question(Key);
      Question && !Form.Platform.Confirm("Comando remoto", Question, "Enviar", "Cancelar"))
    return;
  // The notice is in the callback, not after the call, because Click returning does not by itself
  // mean the key was taken. Key is captured by value, since the caller's string may be gone when
  // the callback runs.
  Form.Keys.Click(Key, [&Form, Key] { Form.StatusLine.Notice(TRemoteKeys::SentText(Key)); });
}

// Cancelling the dialog ends quietly, with no notice and no error. Other failures leave as
// exceptions through the click handler, so whoever runs the entry has to catch them.
void SaveListedLog(TForm1& Form) {
  const auto Picked = Form.Platform.SaveFileDialog("log", "Arquivos CSV|*.csv");
  if (!Picked) return;
  const app::TSaveTarget Target = app::SaveTarget(*Picked, ".csv");
  // An unusable name is refused before the write, so no file is touched.
  if (!Target.Problem.empty()) throw std::runtime_error(Target.Problem);
  try {
    // The log is chosen only now, after the dialog has closed, from the title shown at this
    // moment.
    files::WriteWholeFile(Target.Path, Listed(Form).Csv());
  } catch (const files::TWriteError& E) {
    throw std::runtime_error(E.WindowText() + ". Nada foi gravado.");
  }
  // Names the path really written, which may differ from the one picked once SaveTarget has added
  // the extension.
  Form.StatusLine.Notice("Registro gravado em " + Target.Path);
}

}  // namespace suite
