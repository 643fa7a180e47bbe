/*
 * Builds the subsystems around one shared form model, parameter image and controller link, then
 * joins them with handlers that capture this form. A register reply goes from the Modbus client to
 * the read dispatcher, and live status and log replies come back through the read cycle's handlers
 * to the monitor objects; a failed request reaches the read cycle, the status line and the uploads
 * in turn. The constructor finishes its wiring, with the traffic recorder last, before FormCreate
 * can put the controls in their starting state. Timer4 repeats that start-up and calls the link
 * again, and closing shuts the connections while the members their handlers use still exist.
 */
#include "suite/main_form.h"

#include <exception>

#include "app/controller_registers.h"

namespace suite {

using app::Captioned;
using app::Hidden;
using app::TControl;

namespace {
constexpr std::uint32_t IndicatorBlue = 0xFFF2CD07;
// One list serves both to declare these shapes and to set their colour in FormCreate, so a name
// added here gets both.
constexpr const char* Indicators[] = {"On1A",  "on2A",  "on5A",  "on9A",  "on10A", "on12A",
                                      "on5B",  "on9B",  "on10B", "on12B", "on10C", "on12C",
                                      "on12D", "on12E", "On12F", "onHpA", "onHpB"};
// FormCreate sets the end angle of these arcs to 0, so a re-run of the start-up also drops what
// the gauges showed.
constexpr const char* GaugeArcs[] = {"gbat", "grpm", "glevel", "gtemp", "gpres"};
constexpr const char* MainPages[] = {"TabItem10", "TabItem1",  "TabItem2", "TabItem3",
                                     "TabItem9",  "TabItem11", "TabTest"};
}  // namespace

// Members are built in the order the header declares them, not in the order of this list. One
// whose constructor uses another must therefore stand below it there: Curve takes Form2,
// WriteCycle takes ReadCycle, and Unsent takes Uploads.AsFound. Report stands last because it
// receives the whole form and uses its Loop and Model while it is being built.
TForm1::TForm1(loop::TEventLoop& ALoop, app::TPlatform& APlatform)
    : Loop(ALoop),
      Platform(APlatform),
      Timers(ALoop),
      ToolBar(Model),
      ComPort1(ALoop),
      Meter(ALoop),
      Link(ALoop, Model, Timers, ToolBar, APlatform, ComPort1, Meter, StatusLine),
      Ident(Model, APlatform),
      Image(Ident.Hold),
      Requests(Link),
      ReadCycle(Model, Timers, ToolBar, Link, Image, Requests, EditorHooks, Reads),
      WriteCycle(Model, Timers, ToolBar, Ident, Image, Requests, ReadCycle),
      Files(Model, APlatform, Timers, Ident, Image, EditorHooks),
      Uploads(Model, APlatform, ToolBar, Ident, Image, Requests, Reads, ReadCycle, WriteCycle),
      Unsent(APlatform, Image, Ident, Uploads.AsFound),
      PageArea(Model, ToolBar, Timers, Ident, Image, Requests),
      Rows(Model, Image),
      ParamPages(Model, ToolBar, Ident, Texts, Image, PageArea, Rows),
      AuxPages(Model, ToolBar, Texts, Image, PageArea, Rows),
      ProtPages(Model, Timers, Image, PageArea, Rows),
      Curve(Model, ToolBar, Texts, Image, PageArea, WriteCycle, Files, Form2),
      AnalogInputs(Model, ToolBar, Timers, Image, PageArea, Rows, Curve),
      Schedules(Model, Timers, Image, PageArea, Rows),
      Calendar(Model, Texts, Image, PageArea),
      Maintenance(Model, Image, PageArea, Rows, Requests),
      Compare(Model, APlatform, Image),
      HourMeter(Model, Timers),
      Gauges(Model, Image),
      Lamps(Model),
      Keys(Model, Requests),
      Status(Model, Timers, Ident, Image, Requests, HourMeter, Lamps),
      Clock(Model, APlatform, Requests),
      FailureLog(Model, Requests, monitor::TLogReader::Failures),
      EventLog(Model, Requests, monitor::TLogReader::Events),
      Events(Model, Image),
      Firmware(ALoop, Model, Timers, ToolBar, APlatform, Link, ComPort1),
      Calibration(ALoop, Model, Timers, APlatform, Meter, Ident, WriteCycle, Requests),
      Service(Model, Requests),
      Presets(Model, Timers, ToolBar, Ident, Image, Files, WriteCycle, Requests),
      Settings(Model, Requests),
      StartPage(Model, Timers.internetCheck, factory::WebAddressesFromEnvironment()),
      Report(*this) {
  DeclareControls();
  WireEditor();
  WireMonitor();
  WireStatusLine();
  Timers.Timer4.OnTimer = [this] { Timer4Timer(); };
  Link.modbusClient1.OnHoldingRegistersRead =
      [this](modbus::TModbusClient&, const modbus::TTransactionInfo& Info, std::uint16_t Start,
             std::uint16_t Count, const modbus::TRegValues& Values) {
        Reads.modbusClient1HoldingRegistersRead(Info, Start, Count, Values);
      };
  // The route picks the identification reply out of the reads that the handler above passes to
  // Reads. Ident takes the values before the status line asks it for contrModel; the other way
  // round the line would show the model held before this reply.
  Reads.Route(reg::Identification,
              [this](std::uint16_t, std::uint16_t, const modbus::TRegValues& Values) {
                Link.Identified();
                Ident.Identified(Values);
                StatusLine.Connected(Link.ModbusConnection1.Port(),
                                     Link.ModbusConnection1.CustomBaudRate(), Ident.contrModel);
              });
  Link.modbusClient1.OnMultipleRegistersWrite =
      [this](modbus::TModbusClient&, const modbus::TTransactionInfo& Info, std::uint16_t Start,
             std::uint16_t Count, const modbus::TRegValues& Values) {
        WriteCycle.modbusClient1MultipleRegistersWrite(Info, Start, Count, Values);
      };
  // Requests learns of completion here, apart from the handlers that take the data. WireTraffic
  // later wraps this handler, so it has to be in place by then.
  Link.modbusClient1.OnTransactionProcessed =
      [this](modbus::TModbusClient&, const modbus::TTransactionInfo& Info, std::uint8_t, bool) {
        Requests.TransactionProcessed(Info);
      };
  // The link settles its own state first, then Requests and Uploads are told, so that neither goes
  // on waiting for a reply on a closed connection.
  Link.ModbusConnection1.OnAfterClose = [this](modbus::TModbusConnection&) {
    Link.ModbusConnection1AfterClose();
    Requests.LinkClosed();
    Uploads.LinkClosed();
  };
  ReadCycle.inicializar = [this] { inicializar(); };
  // The same question guards three ways of losing edits: reading from the controller here, and
  // loading a file and disconnecting below. A new path that overwrites the image needs it as well.
  ReadCycle.MayDiscard = [this] { return Unsent.MayDiscard(); };
  // The change-tracking tick that offers the upload also marks the pages it would send.
  Timers.Timer3.OnTimer = [this] {
    WriteCycle.Timer3Timer();
    editor::MarkUnsentPages(Model, Image, Unsent.Any());
  };
  Files.MayDiscard = [this] { return Unsent.MayDiscard(); };
  Link.MayDisconnect = [this] { return Unsent.MayDiscard(); };
  // Here the link gets the bare fact that unsent edits exist, besides the question it puts through
  // MayDisconnect.
  Link.HoldsUnsentEdits = [this] { return Unsent.Any(); };
  // The factory pages themselves join with their subsystem; the ways to them are here.
  ReadCycle.OnTestScriptPage = [this] { Presets.OpenScriptPage(); };
  Files.OnProductionPage = [this] { Presets.OpenTestPage(); };
  // The presets' automatic upload and clock; the weekday they set the clock to is kept here.
  Timers.timerGira.OnTimer = [this] { Presets.timerGiraTimer(); };
  // The lambda holds the form and not the number, so diadoMes is read when the clock is sent.
  // After OnWeekday(5), for example, the next call passes 5 to Clock.sendRelogio, whatever
  // FormCreate had set.
  Presets.sendRelogio = [this] { Clock.sendRelogio(diadoMes); };
  Presets.OnWeekday = [this](std::uint8_t Day) { diadoMes = Day; };
  Presets.Upload = [this] {
    Uploads.Upload(params::TSafeUpload::TWithoutCopy::Ask, params::TSafeUpload::TVariants::Any);
  };
  Files.OnCalibrationPage = [this] { Calibration.Enter(); };
  // Uploads hold a set loaded from a file to the limits the file gives.
  Files.OnSetLoaded = [this](const params::TIniFile& Ini) {
    // Each loaded set replaces the limits of the one before, so an upload is not held to the
    // limits of an earlier file.
    Uploads.OwnLimits = params::TWordLimits::FromFile(Ini);
  };
  // Preparing the firmware page ends a curve transmission in progress.
  Firmware.OnPrepare = [this] { ReadCycle.sendingCurve = false; };
  // The advanced page's clock and maintenance buttons do what their own pages do.
  Settings.SyncClock = [this] { return Clock.SpeedButton125Click(); };
  Settings.MaintenanceDone = [this] { return Maintenance.Confirm(); };
  // Entering the calibration page offers its keyboard calibration again, whatever else the
  // entry does.
  Files.OnCalibrationPage = [this, Enter = Files.OnCalibrationPage] {
    // Enter was copied from the handler set above before this assignment replaced it, so it still
    // leads to Calibration.Enter. Calling Files.OnCalibrationPage here instead would call this
    // lambda again without end.
    Service.EnterCalibrationPage();
    if (Enter) Enter();
  };
  // Last: it watches the handlers wired above without replacing them.
  WireTraffic();
}

// The body runs before any member is destroyed, so a handler that fires while the connections
// close still finds Requests, Uploads and the status line alive. It also covers an owner that
// never called FormClose.
TForm1::~TForm1() {
  FormClose();
}

// Puts the window's own controls into the model under the names the handlers look them up by.
// Controls of a subsystem can be declared by that subsystem, as Report does with its tree item, so
// this is not the full list of names FormCreate uses.
void TForm1::DeclareControls() {
  Model.Declare("Form1");
  // One description serves both page controls. Their tabs are hidden, so the page shown follows
  // from ActivePage, which the code sets.
  TControl Pages;
  Pages.TabsVisible = false;
  Pages.ActivePage = "TabItem10";
  Model.Declare("Tabcontrol1", Pages);
  for (const char* Page : MainPages) Model.Declare(Page);
  Model.Declare("tabcontrol2", Pages);
  Model.Declare("WebBrowser1", Hidden());
  Model.Declare("TreeView1", Hidden());
  Model.Declare("Param", Captioned("Parametrização"));
  Model.Declare("rede", Captioned("Rede"));
  Model.Declare("gerador", Captioned("Gerador"));
  Model.Declare("motor", Captioned("Motor"));
  Model.Declare("Remote", Captioned("Comando Remoto", false));
  Model.Declare("modulo", Captioned("Controlador"));
  Model.Declare("Fabricantes", Captioned("Fabricantes", false));
  Model.Declare("TreeRel", Captioned("Sincronizar Relógio com PC"));
  Model.Declare("Log", Captioned("Log"));
  Model.Declare("logFalhas", Captioned("Log de Falhas e Avisos"));
  Model.Declare("logFail", Captioned("Ver registros"));
  Model.Declare("logEventos", Captioned("Log de Eventos"));
  Model.Declare("logEvents", Captioned("Ver registros"));
  Model.Declare("regEvents", Captioned("Lista de eventos"));
  Model.Declare("PortaQx");
  Model.Declare("memo2");
  Model.Declare("seg", Captioned("Segunda"));
  for (const char* Led : {"ledQx", "ledV", "ledA"}) Model.Declare(Led).Fill = 0xFFE0E0E0;
  for (const char* Shape : Indicators) Model.Declare(Shape);
  for (const char* Arc : GaugeArcs) Model.Declare(Arc);
}

// ReadCycle and Files are built before the editor pages, so they take EditorHooks and the calls
// are filled in here, once the pages exist. This must be done before a read or a file load can
// reach a hook.
void TForm1::WireEditor() {
  EditorHooks.showPar = [this] { PageArea.showPar(); };
  EditorHooks.hidePar = [this] { PageArea.hidePar(); };
  // Takes the rows back to their first base, so a base left by one page does not carry over to the
  // next.
  EditorHooks.clearBase = [this] { Rows.Base = 0; };
  EditorHooks.fillEaux = [this] { AuxPages.fillEaux(); };
  EditorHooks.fillSaux = [this] { AuxPages.fillSaux(); };
  EditorHooks.fillMotors = [this] { AuxPages.fillMotors(); };
  EditorHooks.makeSender = [this] { Curve.makeSender(); };
  EditorHooks.fillSensor = [this] { Curve.fillSensor(); };
  EditorHooks.showFer = [this] { Calendar.TableArrived(); };
}

// Connects the live readings to what shows them. The two animation timers end themselves through
// the result of their tick: false means nothing is left to move or blink.
void TForm1::WireMonitor() {
  Timers.Timer7.OnTimer = [this] { Status.Timer7Timer(); };
  // Both stop once nothing moves (needles on their words, no lamp blinking); the next status
  // reading starts them again. A window left open costs nothing while nothing changes.
  Timers.Timer8.OnTimer = [this] {
    if (!Gauges.Timer8Timer()) Timers.Timer8.SetEnabled(false);
  };
  Timers.timerLed.OnTimer = [this] {
    if (!Lamps.timerLedTimer()) Timers.timerLed.SetEnabled(false);
  };
  using V = modbus::TRegValues;
  // The status page takes the reply first, and the trend then samples Registro as that reply left
  // it, stamped with the loop's time. Hold[0], the model code, goes along with the sample.
  ReadCycle.OnLiveStatus = [this](std::uint16_t Start, std::uint16_t Count, const V& Values) {
    Status.StatusReply(Start, Count, Values);
    Trend.Add(Loop.Now(), Image.Registro, Ident.Hold[0]);
  };
  ReadCycle.OnFailureLog = [this](std::uint16_t Start, std::uint16_t Count, const V& Values) {
    FailureLog.Reply(Start, Count, Values);
  };
  ReadCycle.OnEventLog = [this](std::uint16_t Start, std::uint16_t Count, const V& Values) {
    EventLog.Reply(Start, Count, Values);
  };
}

// Sends progress, failures and notices to the one status line. It has to run after Uploads is
// built, because the handler Uploads placed on the cycle's end is wrapped here and not replaced.
void TForm1::WireStatusLine() {
  // The upload's as-found copy took the end of a cycle first (it is built before this runs);
  // both need it.
  ReadCycle.OnCycleEnd = [this, AsFound = std::move(ReadCycle.OnCycleEnd)] {
    if (AsFound) AsFound();
    StatusLine.Downloaded();
  };
  WriteCycle.OnUploadStart = [this] { StatusLine.UploadStarted(); };
  WriteCycle.OnConfirmed = [this](int Tag) {
    // BlockOfTag gives null for a tag that belongs to no parameter block; such a confirmed write
    // is not counted as a block sent.
    if (const auto* Block = params::BlockOfTag(Tag)) StatusLine.BlockSent(Block->Number);
  };
  Requests.OnFailure = [this](const params::TControllerRequests::TFailure& F) {
    // The read cycle is given up before the failure is shown, so the cycle's own state no longer
    // waits for the lost reply when the uploads hear of it.
    ReadCycle.Abandon();
    StatusLine.RequestFailed(F.Request.Function, F.Request.Start, F.Reply, F.ExceptionCode);
    Uploads.RequestFailed(F);
  };
  Files.OnNotice = [this](const std::string& Text) { StatusLine.Notice(Text); };
  Uploads.OnNotice = [this](const std::string& Text) { StatusLine.Notice(Text); };
  Clock.OnNotice = [this](const std::string& Text) { StatusLine.Notice(Text); };
  Maintenance.OnNotice = [this](const std::string& Text) { StatusLine.Notice(Text); };
  ReadCycle.OnCurveReadBack = [this](bool Same) {
    StatusLine.Notice(Same ? "Curva enviada ao controlador e lida de volta: igual à enviada"
                           : "Curva enviada, mas a lida de volta difere da enviada: envie de novo");
  };
}

// Wraps the link's handlers with the recorder. A handler assigned to one of these events after
// this call would cut the recorder out of it.
void TForm1::WireTraffic() {
  // The recorder sees the link through the frame copies and completions, after the handlers
  // that act on them, so watching never changes what the chains do.
  auto& Connection = Link.ModbusConnection1;
  // Frame times come from the steady clock, which has no calendar date. The age of the frame is
  // taken from the present wall time: a frame stamped 30 ms ago gets the wall time of 30 ms ago. A
  // clock set in between thus shifts the shown time but not the measured intervals.
  auto Wall = [](std::chrono::steady_clock::time_point At) {
    const auto Ago = std::chrono::steady_clock::now() - At;
    return std::chrono::system_clock::now() -
           std::chrono::duration_cast<std::chrono::system_clock::duration>(Ago);
  };
  Connection.OnAfterOpen = [this, Opened = std::move(Connection.OnAfterOpen)](auto& C) {
    // The reset comes before the earlier handler, so frames which that handler sends at once are
    // kept in the new record.
    Traffic.Reset();
    if (Opened) Opened(C);
  };
  Connection.OnFrameSend = [this, Wall](modbus::TModbusConnection& C,
                                        const modbus::TFrameData& Data) {
    Traffic.FrameSent(Data, C.FrameTime(), Wall(C.FrameTime()));
  };
  Connection.OnFrameReceive = [this, Wall, Received = std::move(Connection.OnFrameReceive)](
                                  modbus::TModbusConnection& C, const modbus::TFrameData& Data) {
    if (Received) Received(C, Data);
    Traffic.FrameReceived(Data, C.FrameTime(), Wall(C.FrameTime()));
  };
  Link.modbusClient1.OnTransactionProcessed =
      [this, Processed = std::move(Link.modbusClient1.OnTransactionProcessed)](
          modbus::TModbusClient& Client, const modbus::TTransactionInfo& Info, std::uint8_t Command,
          bool Custom) {
        // Requests acts on the completion before the recorder counts it. The time is taken
        // afterwards, so it includes whatever the earlier handler spent.
        if (Processed) Processed(Client, Info, Command, Custom);
        Traffic.TransactionDone(Info, std::chrono::steady_clock::now());
      };
}

// Puts the window in its starting state. Timer4Timer runs it again on a window already in use, so
// a step here must set its value outright and not rely on a fresh model.
void TForm1::FormCreate() {
  // 1: the meter's port list and the status pages' tabs.
  Model["PortaQx"].Items = Platform.SerialPorts();
  Model["PortaQx"].ItemIndex = -1;
  Model["TabControl3"].TabsVisible = false;
  Model["memo2"].WordWrap = true;
  // 2, 3
  ComPort1.Close();
  // Control values are written by name, so a misspelt name is not caught when compiling.
  Model["Form1"].Text = "Torvan-Series Suite";
  Model["WebBrowser1"].Visible = false;
  StartPage.FormCreate();
  Settings.FormCreate();
  // 4
  diadoMes = 3;
  Presets.WeekdayClick("seg");  // the group shows one weekday, also after a re-run
  Model["Tabcontrol1"].Width = 1033;
  // 5
  for (const char* Shape : Indicators) Model[Shape].Fill = IndicatorBlue;
  for (const char* Arc : GaugeArcs) Model[Arc].EndAngle = 0;
  // 6
  Model["Tabcontrol1"].TabsVisible = false;
  Model["tabcontrol2"].TabsVisible = false;
  Model["okSensor"].Visible = false;
  Model["Tabcontrol1"].ActivePage = "TabItem10";
  Model["fileMngr"].Visible = false;
  for (const char* Item : {"Param", "rede", "gerador"}) Model[Item].Expanded = false;
  // 7
  Model["Form1"].Width = 1060;
  Model["Form1"].Height = 705;
  // 8, 9: the curve editor starts on the temperature curve; ohm comes with the texts.
  WriteCycle.savepar1 = false;
  // Both flags go back to false, so a re-run does not carry over a save that was marked before it.
  WriteCycle.savepar2 = false;
  Curve.escala(2);
  Model["curva"].Visible = true;
  // 10
  Texts.Fill();
  // 11
  inicializar();
  // 12
  Events.loadEventos();
  Model["tabcontrol2"].ActivePage = "TabItem14";
}

// Returns the editor to the state without parameters: no progress, no transfer buttons, no tree
// and no page. ReadCycle calls it too through its own hook, so it must stay fit to run in the
// middle of a session.
void TForm1::inicializar() {
  ToolBar.SetPercent(0);
  ToolBar.disabUp();
  ToolBar.disabDn();
  Model["TreeView1"].Visible = false;
  // Only these five timers are stopped. Those for status, gauges and lamps are not in the list, so
  // live monitoring is not halted by this loop.
  for (loop::TTimer* T :
       {&Timers.Timer1, &Timers.Timer2, &Timers.Timer3, &Timers.Timer4, &Timers.timeStr}) {
    T->SetEnabled(false);
  }
  PageArea.hidePar();
}

void TForm1::Timer4Timer() {
  // Switched off first, so one start of the timer gives one restart even if a later step takes
  // long or raises.
  Timers.Timer4.SetEnabled(false);
  FormCreate();
  Link.BUTTON1Click();
  // Set again after BUTTON1Click, so the first page is in front and the file buttons are hidden
  // whatever that call brought forward.
  Model["Tabcontrol1"].ActivePage = "TabItem10";
  Model["fileMngr"].Visible = false;
}

void TForm1::moduloClick(TModifiers Keys) {
  // The item is declared hidden and appears only when all three keys are held; with two of them
  // nothing happens. This handler does not hide it again.
  if (Keys.Ctrl && Keys.Alt && Keys.Shift) Model["Fabricantes"].Visible = true;
}

// Only answers whether closing may go on; the connections stay open until FormClose.
bool TForm1::FormCloseQuery() {
  return Unsent.MayDiscard();
}

// Can run twice, once from the window and again from the destructor, so each close here has to
// accept a connection that is already closed.
void TForm1::FormClose() {
  // Closing a link waits for its worker, so nothing it was doing outlives the window.
  try {
    Link.ModbusConnection1.Close();
  } catch (const std::exception&) {
    try {
      // Tried when closing the link raised, so that its failure does not leave the port open while
      // the meter is closed.
      ComPort1.Close();
    } catch (const std::exception&) {
    }
  }
  // Has its own guard, so trouble with the controller's link does not keep the meter's connection
  // open, nor the other way round.
  try {
    Meter.ModbusConnection3.Close();
  } catch (const std::exception&) {
  }
  // The firmware port's reader thread must not outlive the transfer it feeds.
  ComPort1.Close();
}

}  // namespace suite
