#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/form_model.h"
#include "factory/redundancy_id.h"
#include "factory/text_packing.h"
#include "params/controller_requests.h"

namespace factory {

// The small pages that write identification texts, network settings, the redundancy partner,
// counters and the access password into the controller. No page looks at the controller's
// reply: a tick means that the request was sent. A value the controller could not take as
// typed is refused on the page's note line, and nothing is written.
class TSettingsPages {
 public:
  // Registers and values of the advanced page.
  static constexpr std::uint16_t HourMeter = 37541, Starts = 37542, Password = 37543,
                                 PasswordOn = 37544, PasswordOff = 37545;

  TSettingsPages(app::TFormModel& Model, params::TControllerRequests& Requests);

  // What the advanced page asks of other subsystems, wired by the window.
  std::function<bool()> SyncClock;        // the PC's time to the controller's clock
  std::function<bool()> MaintenanceDone;  // periodic maintenance confirmed

  void FormCreate();

  // Tree items.
  void CustomClick();
  void TVRedundClick();
  void TreeViewItem2Click();
  void FabricantesClick();

  // Customization page.
  void Edit32Change(const std::string& Text);
  void Edit38Change(const std::string& Text);
  bool SpeedButton126Click();

  // Redundant-mode page; FocusMacaddress tells the window to put the cursor back.
  bool SpeedButton128Click();
  bool FocusMacaddress = false;

  // Network page.
  void cbWiFiChange(bool Checked);
  bool EnviarClick();

  // Advanced page. Its command-code box (NumberBox5, Button14) is one of the service
  // commands' number boxes.
  bool Button15Click();  // clock
  bool Button16Click();  // maintenance done
  bool Button17Click();  // starts
  bool Button18Click();  // hour meter
  bool Button19Click();  // password on
  bool Button20Click();  // new password
  bool Button21Click();  // password off

  // The note line of each page.
  static constexpr const char* CustomNote = "avisoCustom";
  static constexpr const char* RedundNote = "avisoRedund";
  static constexpr const char* WiFiNote = "avisoWiFi";
  static constexpr const char* FabNote = "avisoFab";

 private:
  void Note(const char* Line, const std::string& Text);
  // Two texts packed into one 32-register write; false after a note when one cannot be.
  bool SendTexts(std::uint16_t Start, const std::string& First, const std::string& Second,
                 const char* NoteLine);
  bool SendWord(const char* Box, std::uint16_t Register, const char* Tick);
  void Tick(const char* Image);

  app::TFormModel& FModel;
  params::TControllerRequests& FRequests;
};

// "O caractere “€” (U+20AC) na posição 3 de Linha 1 não cabe em um byte ..." and the like;
// a Secret field's character is not named.
std::string RefusalText(const TPackRefusal& R, const std::string& Field, bool Secret);

}  // namespace factory
