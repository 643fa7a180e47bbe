#pragma once

#include <string>

#include "app/form_model.h"

namespace app {

// The top bar's tool buttons, the connection picture and the progress bar. Tool-button
// pictures are strips of three 63-unit frames chosen by the X offset: 0 disabled, -63
// enabled, -126 pressed; usb is a strip of two 66-unit frames: 0 connected, -66 not.
class TToolBar {
 public:
  static constexpr double Disabled = 0, Enabled = -63, Pressed = -126;
  static constexpr double UsbConnected = 0, UsbDisconnected = -66;

  explicit TToolBar(TFormModel& Model);

  void habDn();    // download side on: Image1, Image5, connected picture
  void disabDn();  // download side off
  void habUp();
  void disabUp();
  // Shows or hides the three layouts of the file bar together.
  void showDialog(bool estado);
  // The one rule for the upload, open and save buttons inside their bar: shown on every page
  // of the editor area but the curve editor's, whose curve goes by its own button. The
  // window brings them to it after every event (FollowFileRule), whichever way the page came.
  static bool FileButtonsShown(const std::string& EditorPage);
  void FollowFileRule();
  static constexpr const char* FileLayouts[] = {"fileMngrUpload", "fileMngrOpen", "fileMngrSave"};
  // Progress bar fill in percent, never wider than its frame.
  void SetPercent(double Value);
  double percent() const { return FPercent; }

  // Mouse feedback shared by every tool button.
  void MouseDown(const char* Button);
  void MouseUpOrLeave(const char* Button);

 private:
  void Set(const char* Name, double X, bool Enabled);

  TFormModel& FModel;
  double FPercent = 0;
};

}  // namespace app
