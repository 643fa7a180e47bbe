#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/form_model.h"
#include "params/controller_requests.h"

namespace factory {

// The controller's command codes, written to its command register. The codes belong to the
// controller's firmware; these are the ones it answers to.
namespace cmd {
inline constexpr std::uint16_t KeyboardCalibration = 0xCA01;
inline constexpr std::uint16_t BatteryCalibration13V = 0xCA13;
inline constexpr std::uint16_t BatteryCalibration26V = 0xCA26;
inline constexpr std::uint16_t InputOutputTest = 0x7E57;
inline constexpr std::uint16_t GeneralReset = 0xDEAD;
}  // namespace cmd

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
