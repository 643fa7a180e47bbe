#pragma once

#include <cstdint>

#include "app/form_model.h"
#include "app/identification.h"
#include "app/main_timers.h"
#include "app/tool_bar.h"
#include "params/controller_requests.h"
#include "params/parameter_image.h"

namespace editor {

// The parameter tree as the capability words of the identification block shape it, and the
// page area the tree's items open their pages in. The tree is shaped when a complete read of
// the image has finished; the page area is reset before every page is built.
class TPageArea {
 public:
  TPageArea(app::TFormModel& Model, app::TToolBar& ToolBar, app::TMainTimers& Timers,
            app::TIdentification& Ident, params::TParameterImage& Image,
            params::TControllerRequests& Requests);

  // Takes the capability flags from Hold[17..19], shows the items the controller has, asks
  // for the holiday table where it has one, and gives the download side back.
  void showPar();
  // Resets the shared page area before a page is built.
  void hidePar();
  // Brings a page of the page area to the front.
  void ShowPage(const char* Tab);

  // Capability flags; they keep their values until the next showPar.
  bool tipoMotor = false;
  bool feedCRD = false;
  bool feedCGR = false;
  bool crd_cgr = false;
  bool hp = false, pp = false, hs = false, fer = false;

 private:
  app::TFormModel& FModel;
  app::TToolBar& FToolBar;
  app::TMainTimers& FTimers;
  app::TIdentification& FIdent;
  params::TParameterImage& FImage;
  params::TControllerRequests& FRequests;
};

}  // namespace editor
