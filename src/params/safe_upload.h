#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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
#include "params/upload_record.h"
#include "params/value_limits.h"
#include "params/write_cycle.h"

namespace params {

// The one way into an upload, for the upload button, the command line and the automatic
// upload after a production preset: first every value that would change is held to the
// parameter set's own limits and to the controller's, then a copy of what the controller
// holds goes to the backup folder, then the blocks that differ are sent, then (unless
// switched off) they are read back and checked. A value outside its limits stops the upload
// before anything is sent, unless the caller says to send it anyway; so does a copy that
// cannot be written, unless the caller (or the user, asked) says to go on without one.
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
  // Values outside their limits: refused (the window), or sent as the caller decided after
  // listing them (the command line's --force).
  enum class TOutside { Refuse, Send };
  // Returns false when nothing was sent: values outside their limits, or no copy could be
  // written.
  bool Upload(TWithoutCopy IfNoCopy, TVariants Variants = TVariants::SameOnly,
              TOutside IfOutside = TOutside::Refuse);

  // The values an upload would change now that lie outside the set's own limits (OwnLimits,
  // or the image's where none are given) or the controller's, as its last read cycle found
  // them.
  std::vector<TOutOfLimits> OutOfLimits() const;
  // The set's own limits where they are not the image's: a set loaded from a file brings the
  // limit keys of the file, and a key the file lacks holds nothing (the image takes 0 for it,
  // which no value could keep). Cleared when a read cycle ends.
  std::optional<TWordLimits> OwnLimits;
  // What the last upload refused for its limits; nothing was sent then.
  std::vector<TOutOfLimits> Refused;
  // "Tensão Mínima (palavra 1) = 5 V fora dos limites (controlador: 150 V … 240 V; parâmetros:
  // 0 V … 240 V)".
  static std::string Describe(const TOutOfLimits& O);

  // Whether the blocks written are read back and checked ("Verificar após enviar").
  bool Verify = true;
  // Where copies go; empty: the user's data folder at the time of the upload.
  std::optional<std::filesystem::path> BackupRoot;

  // The last upload: the copy written (empty when none), or why none could be written, in the
  // command line's English and in the window's Portuguese.
  std::filesystem::path LastCopy;
  std::string CopyError;
  std::string CopyErrorPt;
  TUploadCheck Check;
  TAsFound AsFound;
  // The blocks the last upload planned and the ones the controller confirmed.
  TUploadRecord Record;
  // A request failed (Requests.OnFailure) or the link closed under an upload started here:
  // when it was the write of one of its blocks, or the link, the upload has stopped. Says
  // which blocks the controller holds, which it may hold and which it never got, on the
  // status line and on the window's report line (control ReportLine), until the next upload
  // or download. The edits stay in the image, offered for upload again by the next tick.
  void RequestFailed(const TControllerRequests::TFailure& F);
  void LinkClosed();
  static constexpr const char* ReportLine = "uploadReport";

  // A short text for the user about the last upload's copy and check.
  std::string Notice;
  std::function<void(const std::string&)> OnNotice;

  static constexpr const char* NoCopyTitle = "Continuar sem cópia de segurança?";

 private:
  bool WillSend(TVariants Variants) const;
  bool WriteCopy();
  void RefuseOutside();
  void Checked();
  void Say(const std::string& Text);
  void Stopped(const std::string& Why);

  app::TFormModel& FModel;
  app::TPlatform& FPlatform;
  app::TToolBar& FToolBar;
  app::TIdentification& FIdent;
  TParameterImage& FImage;
  TWriteCycle& FWrite;
  bool FActive = false;  // an upload started here has not ended yet
};

}  // namespace params
