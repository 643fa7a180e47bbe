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
#include "app/tool_bar.h"
#include "loop/event_loop.h"
#include "params/controller_requests.h"
#include "params/editor_hooks.h"
#include "params/parameter_files.h"
#include "params/parameter_image.h"
#include "params/read_cycle.h"
#include "params/tree_builder.h"
#include "params/write_cycle.h"

namespace app {

// The main window's core, without a window: the composition of the subsystems that each own
// their part of the state, the form model the window draws, and the window-level handlers
// (start-up, re-initialisation, close). The window layer and the command line both drive it.
class TForm1 {
 public:
  TForm1(loop::TEventLoop& Loop, TPlatform& Platform);
  ~TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  void FormCreate();
  void inicializar();
  void FormClose();
  void Timer4Timer();
  void moduloClick(TModifiers Keys);

  loop::TEventLoop& Loop;
  TPlatform& Platform;
  TFormModel Model;
  TMainTimers Timers;
  TStartTexts Texts;
  TToolBar ToolBar;
  TComPort ComPort1;
  TMeterLink Meter;
  TControllerLink Link;
  TIdentification Ident;
  TReadDispatcher Reads;
  // The parameter image and its transfer.
  params::TParameterImage Image;
  params::TEditorHooks Editor;
  params::TControllerRequests Requests;
  params::TTreeBuilder Tree;
  params::TReadCycle ReadCycle;
  params::TWriteCycle WriteCycle;
  params::TParameterFiles Files;

  // Start values of fields whose pages are still to come.
  std::uint8_t diadoMes = 0;
  std::uint16_t sensorAna = 0;

 private:
  void DeclareControls();
};

}  // namespace app
