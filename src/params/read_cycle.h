#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "app/controller_link.h"
#include "app/form_model.h"
#include "app/identification.h"
#include "app/main_timers.h"
#include "app/platform.h"
#include "app/read_dispatcher.h"
#include "app/tool_bar.h"
#include "params/controller_requests.h"
#include "params/editor_hooks.h"
#include "params/parameter_image.h"

namespace params {

// The download button's read cycle: the names of the functions and engine types the
// controller offers, then the limits, the parameter words and the sensor curves, one request
// at a time, each issued from the completion of the one before. It also owns the branches of
// the holding-register dispatcher that complete those reads, the holiday table and a curve's
// read-back, and offers the branches that belong to the status and log pages.
class TReadCycle {
 public:
  TReadCycle(app::TFormModel& Model, app::TMainTimers& Timers, app::TToolBar& ToolBar,
             app::TControllerLink& Link, TParameterImage& Image, TControllerRequests& Requests,
             TEditorHooks& Editor, app::TReadDispatcher& Reads);

  // The download button. With Ctrl and Shift held it opens the test-script page instead.
  void Image1Click(app::TModifiers Keys);

  // The chained requests.
  void getEaux();
  void getSaux();
  void getMot();
  void loadMin();
  void loadMax();
  void loadPar();
  void loadPar2();
  void loadCurva();
  // The confirmation of a curve write asks for the curve back; with the values the write
  // carried, the read-back is checked against them (OnCurveReadBack).
  void ReadBackCurve(std::uint16_t Start, std::uint16_t Count,
                     std::optional<modbus::TRegValues> Sent = std::nullopt);
  // A request failed: a download under way stops there. What it read is no parameter set, so
  // the file buttons stay away, the progress bar empties and the download button comes back
  // for another try, on the start page.
  void Abandon();

  // Set by the window: its connection-time reset, and the test-script page.
  std::function<void()> inicializar;
  std::function<void()> OnTestScriptPage;
  // Whether the image may be replaced: a download asks before edits not yet sent go.
  std::function<bool()> MayDiscard;
  // The cycle reached its end: the image holds what the controller holds (the status line
  // says so, the as-found copy takes the identification, limits and names).
  std::function<void()> OnCycleEnd;
  // A transmitted curve came back: Same when the controller holds what was sent.
  std::function<void(bool Same)> OnCurveReadBack;
  // Branches of the dispatcher that the status and log pages fill in.
  app::TReadDispatcher::THandler OnLiveStatus;
  app::TReadDispatcher::THandler OnFailureLog;
  app::TReadDispatcher::THandler OnEventLog;

  // Transfer state.
  std::uint8_t EAUX_max = 0, SAUX_max = 0, Mot_max = 0;
  float percent = 0, restoBarra = 0, pass = 0;
  bool sendingCurve = false;
  // Read cycles that reached their end since the suite started.
  std::uint32_t Cycles = 0;
  // A download is under way: the tool bar's download side, the plug among it, is off.
  bool Running() const { return FRunning; }

 private:
  std::optional<modbus::TRegValues> FCurveSent;  // the curve written, until it is read back
  void Progress(float Percent);
  void InputName(std::uint16_t Start);
  void OutputName(std::uint16_t Start);
  void EngineName(std::uint16_t Start);
  void Curves(std::uint16_t Start, const modbus::TRegValues& Values);
  void EndOfCycle();
  void Holidays(const modbus::TRegValues& Values);

  bool FRunning = false;  // a download is under way
  app::TFormModel& FModel;
  app::TMainTimers& FTimers;
  app::TToolBar& FToolBar;
  app::TControllerLink& FLink;
  TParameterImage& FImage;
  TControllerRequests& FRequests;
  TEditorHooks& FEditor;
};

}  // namespace params
