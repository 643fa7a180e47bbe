#pragma once

#include <cstdint>

#include "app/com_port.h"
#include "app/controller_link.h"
#include "app/form_model.h"
#include "app/identification.h"
#include "app/main_timers.h"
#include "app/meter_link.h"
#include "app/platform.h"
#include "app/read_dispatcher.h"
#include "app/start_texts.h"
#include "app/status_line.h"
#include "app/tool_bar.h"
#include "diagnostics/link_recorder.h"
#include "editor/analog_inputs.h"
#include "editor/aux_pages.h"
#include "editor/curve_editor.h"
#include "editor/holiday_calendar.h"
#include "editor/maintenance.h"
#include "editor/page_area.h"
#include "editor/parameter_pages.h"
#include "editor/protection_pages.h"
#include "editor/schedules.h"
#include "editor/sensor_dialog.h"
#include "editor/unsent_pages.h"
#include "editor/value_rows.h"
#include "factory/meter_calibration.h"
#include "factory/production_presets.h"
#include "factory/service_commands.h"
#include "factory/settings_pages.h"
#include "factory/start_page.h"
#include "firmware/firmware_transfer.h"
#include "loop/event_loop.h"
#include "monitor/clock_sync.h"
#include "monitor/event_selection.h"
#include "monitor/gauges.h"
#include "monitor/hour_meter.h"
#include "monitor/lamps.h"
#include "monitor/live_status.h"
#include "monitor/log_reader.h"
#include "monitor/remote_keys.h"
#include "monitor/trend.h"
#include "params/controller_requests.h"
#include "params/editor_hooks.h"
#include "params/parameter_files.h"
#include "params/parameter_image.h"
#include "params/read_cycle.h"
#include "params/safe_upload.h"
#include "params/unsent_edits.h"
#include "params/write_cycle.h"
#include "suite/compare_file.h"
#include "suite/service_report.h"

namespace suite {

using app::TModifiers;

// The main window's core, without a window: the composition of the subsystems that each own
// their part of the state, the form model the window draws, and the window-level handlers
// (start-up, re-initialisation, close). The window layer and the command line both drive it.
class TForm1 {
 public:
  TForm1(loop::TEventLoop& Loop, app::TPlatform& Platform);
  ~TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  void FormCreate();
  void inicializar();
  // Whether the window may close now; false keeps it open.
  bool FormCloseQuery();
  void FormClose();
  void Timer4Timer();
  void moduloClick(TModifiers Keys);

  loop::TEventLoop& Loop;
  app::TPlatform& Platform;
  app::TFormModel Model;
  app::TMainTimers Timers;
  app::TStartTexts Texts;
  app::TToolBar ToolBar;
  app::TComPort ComPort1;
  app::TMeterLink Meter;
  // What the window tells at its foot; any subsystem may post to it.
  app::TStatusLine StatusLine;
  app::TControllerLink Link;
  // What crossed the controller link and how it fared, since the link last opened.
  diag::TLinkRecorder Traffic;
  app::TIdentification Ident;
  app::TReadDispatcher Reads;
  // The parameter image and its transfer.
  params::TParameterImage Image;
  params::TEditorHooks EditorHooks;
  params::TControllerRequests Requests;
  params::TReadCycle ReadCycle;
  params::TWriteCycle WriteCycle;
  params::TParameterFiles Files;
  // The upload's way in: the as-found copy first, the check after.
  params::TSafeUpload Uploads;
  // Edits the controller has not received; nothing throws them away without asking.
  params::TUnsentEdits Unsent;
  // The parameter editor.
  editor::TPageArea PageArea;
  editor::TValueRows Rows;
  editor::TParameterPages ParamPages;
  editor::TAuxPages AuxPages;
  editor::TProtectionPages ProtPages;
  // The "Novo Sensor" dialog: made once with the window and reused.
  editor::TForm2 Form2;
  editor::TCurveEditor Curve;
  editor::TAnalogInputs AnalogInputs;
  editor::TSchedules Schedules;
  editor::THolidayCalendar Calendar;
  editor::TMaintenance Maintenance;
  // "Comparar com arquivo…"
  TCompareFile Compare;
  // Live status, keys, clock and logs.
  monitor::THourMeter HourMeter;
  monitor::TGauges Gauges;
  monitor::TLamps Lamps;
  monitor::TRemoteKeys Keys;
  monitor::TLiveStatus Status;
  monitor::TTrend Trend;
  monitor::TClockSync Clock;
  monitor::TLogReader FailureLog;
  monitor::TLogReader EventLog;
  monitor::TEventSelection Events;
  // The firmware transfer.
  firmware::TFirmwareTransfer Firmware;
  // The calibration page: the controller's inputs against the reference meter.
  factory::TMeterCalibration Calibration;
  // Production presets and service commands.
  factory::TServiceCommands Service;
  factory::TProductionPresets Presets;
  // Customization, redundant mode, network and advanced pages; the start page's web view.
  factory::TSettingsPages Settings;
  factory::TStartPage StartPage;
  // "Relatório de serviço…": everything a service visit needs, in one file.
  TServiceReport Report;

  // The weekday of the production presets' fixed test date; it joins their page.
  std::uint8_t diadoMes = 0;

 private:
  void DeclareControls();
  void WireEditor();
  void WireMonitor();
  void WireStatusLine();
  void WireTraffic();
};

}  // namespace suite
