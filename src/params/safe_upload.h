#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/form_model.h"
#include "app/identification.h"
#include "app/platform.h"
#include "app/read_dispatcher.h"
#include "app/tool_bar.h"
#include "params/as_found.h"
#include "params/backups.h"
#include "params/controller_requests.h"
#include "params/parameter_image.h"
#include "params/read_cycle.h"
#include "params/upload_check.h"
#include "params/write_cycle.h"

namespace params {

// The one way into an upload, for the upload button, the command line and the automatic
// upload after a production preset: first a copy of what the controller holds goes to the
// backup folder, then the blocks that differ are sent, then (unless switched off) they are
// read back and checked. A copy that cannot be written stops the upload before anything is
// sent, unless the caller (or the user, asked) says to go on without one.
class TSafeUpload {
 public:
  enum class TWithoutCopy {
    Ask,   // the window asks the user
    Stop,  // nothing is sent
    GoOn,  // sent without a copy
  };

  TSafeUpload(app::TFormModel& Model, app::TPlatform& Platform, app::TToolBar& ToolBar,
              app::TIdentification& Ident, TParameterImage& Image, TControllerRequests& Requests,
              app::TReadDispatcher& Reads, TReadCycle& ReadCycle, TWriteCycle& WriteCycle);

  // The upload button.
  void Image2Click();
  // Which parameter sets go: the button never sends one of another variant; production
  // presets are prepared per model and go to units of any variant of it.
  enum class TVariants { SameOnly, Any };
  // Returns false when nothing was sent because no copy could be written.
  bool Upload(TWithoutCopy IfNoCopy, TVariants Variants = TVariants::SameOnly);

  // Whether the blocks written are read back and checked ("Verificar após enviar").
  bool Verify = true;
  // Where copies go; empty: the user's data folder at the time of the upload.
  std::optional<std::filesystem::path> BackupRoot;

  // The last upload: the copy written (empty when none), or why none could be written.
  std::filesystem::path LastCopy;
  std::string CopyError;
  TUploadCheck Check;
  TAsFound AsFound;

  // A short text for the user about the last upload's copy and check.
  std::string Notice;
  std::function<void(const std::string&)> OnNotice;

  static constexpr const char* NoCopyTitle = "Continuar sem cópia de segurança?";

 private:
  bool WillSend(TVariants Variants) const;
  bool WriteCopy();
  void Checked();
  void Say(const std::string& Text);

  app::TFormModel& FModel;
  app::TPlatform& FPlatform;
  app::TToolBar& FToolBar;
  app::TIdentification& FIdent;
  TParameterImage& FImage;
  TWriteCycle& FWrite;
  bool FActive = false;  // an upload started here has not ended yet
};

}  // namespace params
