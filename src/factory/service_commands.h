#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/form_model.h"
#include "params/controller_requests.h"

namespace factory {

// The command codes the service buttons write to the controller's command register, in one
// table. The codes belong to the controller's firmware, and nobody has yet checked these
// against its command set: each stays marked unconfirmed until someone has, and the pages
// and the command line say so.
struct TCommandCode {
  const char* Button;  // the control that sends it
  std::uint16_t Code;
  const char* Texto;  // what it does, as the window names it
  const char* What;   // the same for the command line
  bool Confirmed;     // checked against the controller's command set
};
inline constexpr TCommandCode CommandCodes[] = {
    {"iniCal", 0xCA01, "calibração do teclado", "keyboard calibration", false},
    {"Button5", 0xCA13, "calibração da bateria em 13.0 V", "battery calibration at 13.0 V", false},
    {"Button3", 0xCA26, "calibração da bateria em 26.0 V", "battery calibration at 26.0 V", false},
    {"Button22", 0x7E57, "teste de entradas e saídas", "input and output test", false},
    {"Button25", 0xDEAD, "reset geral", "general reset", false},
};
namespace cmd {
inline constexpr std::uint16_t KeyboardCalibration = CommandCodes[0].Code;
inline constexpr std::uint16_t BatteryCalibration13V = CommandCodes[1].Code;
inline constexpr std::uint16_t BatteryCalibration26V = CommandCodes[2].Code;
inline constexpr std::uint16_t InputOutputTest = CommandCodes[3].Code;
inline constexpr std::uint16_t GeneralReset = CommandCodes[4].Code;
}  // namespace cmd

// The codes of CommandCodes not yet confirmed, for the pages' note ("... calibração do teclado
// 0xCA01 (51713), ...") and for the command line (English); empty when all are confirmed.
std::string UnconfirmedCodesNote();
std::string UnconfirmedCodesHelp();

// The value a number box's button sends: the number typed (a decimal point or comma is
// taken), rounded to the nearest integer with halves to the even neighbour, when that lies
// within 1..65535. Anything else, text that is no number included, sends nothing.
std::optional<std::uint16_t> BoxValue(std::string_view Text);

// A number box and the register its "Enviar" button writes with one single-register write.
struct TNumberBox {
  const char* Box;
  const char* Button;
  std::uint16_t Register;
  const char* Start;  // the box's text at start
  const char* Reset;  // what an out-of-range value leaves in the box
  const char* What;   // for messages
};
// The serial number, command-code and hour-meter boxes of the calibration page, the box of
// the "Enviar código" page and the one of the advanced page.
std::span<const TNumberBox> NumberBoxes();
const TNumberBox* FindNumberBox(std::string_view Box);

// The service commands: fixed command codes, the serial number, the hour meter and free
// command codes. Writes go out with no follow-up; their replies are not looked at.
class TServiceCommands {
 public:
  TServiceCommands(app::TFormModel& Model, params::TControllerRequests& Requests);

  // One command code to the command register; false when the link is closed.
  bool SendCode(std::uint16_t Key);

  void iniCalClick();    // "Iniciar Calibração do Teclado"; entering the page enables it again
  void Button5Click();   // battery calibration at 13.0 V
  void Button3Click();   // battery calibration at 26.0 V
  void Button22Click();  // test-script page: input and output test mode
  void Button25Click();  // test-script page: general reset
  void codeClick();      // the tree item "Enviar código ao controlador"
  // Entering the calibration page offers the keyboard calibration again.
  void EnterCalibrationPage();

  // The note of the calibration page and of the test-script page on the codes their buttons
  // send.
  static constexpr const char* CalibrationCodesNote = "avisoCalComandos";
  static constexpr const char* ScriptCodesNote = "avisoComandos";

  struct TBoxResult {
    bool InRange = false;  // the box held a value its button sends
    bool Sent = false;     // and the link was open to take it
    std::uint16_t Register = 0, Value = 0;
  };
  // The "Enviar" button of a number box (NumberBox1..5): the rounded value to its register,
  // or, out of range, nothing sent and the box reset.
  TBoxResult SendBox(std::string_view Box);

 private:
  app::TFormModel& FModel;
  params::TControllerRequests& FRequests;
};

}  // namespace factory
