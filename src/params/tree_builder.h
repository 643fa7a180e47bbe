#pragma once

#include <cstdint>

#include "app/form_model.h"
#include "app/main_timers.h"
#include "app/tool_bar.h"
#include "params/controller_requests.h"
#include "params/parameter_image.h"

namespace params {

// The parameter tree as the capability words of the identification block shape it, and the
// shared page area. Built when a complete read of the image has finished.
class TTreeBuilder {
 public:
  TTreeBuilder(app::TFormModel& Model, app::TToolBar& ToolBar, app::TMainTimers& Timers,
               TParameterImage& Image, TControllerRequests& Requests);

  // Takes the capability flags from Hold[17..19], shows the tree, asks for the holiday
  // table where the controller has one, and gives the download side back.
  void showPar();
  // Resets the shared page area before a page is built.
  void hidePar();

  // Capability flags; they keep their values until the next showPar.
  bool tipoMotor = false;
  bool feedCRD = false;
  bool feedCGR = false;
  bool crd_cgr = false;
  bool hp = false, pp = false, hs = false, fer = false;
  // Base word of the page shown.
  std::int32_t Base = 0;

 private:
  app::TFormModel& FModel;
  app::TToolBar& FToolBar;
  app::TMainTimers& FTimers;
  TParameterImage& FImage;
  TControllerRequests& FRequests;
};

}  // namespace params
