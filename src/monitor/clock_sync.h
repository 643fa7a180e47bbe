#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/form_model.h"
#include "app/platform.h"
#include "params/controller_requests.h"

namespace monitor {

// A date and time as the controller's clock registers take it.
struct TClockTime {
  int hour = 0, minute = 0, second = 0, day = 1, month = 1, year = 0;  // year: two digits
};
// month × 256 + day, hour × 256 + year, second × 256 + minute.
std::array<std::uint16_t, 3> ClockWords(const TClockTime& T);
// "hh:mm:ss    dd/mm/yy" of a local time, as the clock page shows it; Between goes between
// the time and the date in its place (" de " in a sentence).
std::string ClockText(const TClockTime& T, const char* Between = "    ");
TClockTime LocalTime(std::chrono::system_clock::time_point When);
// Whether T is a moment that exists: a real calendar day of 2000..2099 (leap years counted),
// hours 0..23, minutes and seconds 0..59. The controller takes any bytes, so a time typed by
// the technician is checked before it is sent: it must never be given a 30 February.
bool IsRealTime(const TClockTime& T);
// "YYYY-MM-DD HH:MM:SS" (years 2000..2099), or nothing when the text is not exactly that or
// names no real moment.
std::optional<TClockTime> ParseClockTime(const std::string& Text);

// The clock page: sets the controller's clock to the PC's, or to the production test time.
class TClockSync {
 public:
  TClockSync(app::TFormModel& Model, app::TPlatform& Platform,
             params::TControllerRequests& Requests);

  void TreeRelClick();         // the page with the PC's time
  bool SpeedButton125Click();  // the PC's time to the controller
  // The fixed test time of the production presets, on day diadoMes.
  bool sendRelogio(std::uint8_t diadoMes);
  bool Send(const TClockTime& T);

  TClockTime relReg;  // the time last sent
  // Once the controller confirmed a time: "Relógio do controlador acertado: ...".
  std::function<void(const std::string&)> OnNotice;

 private:
  app::TFormModel& FModel;
  app::TPlatform& FPlatform;
  params::TControllerRequests& FRequests;
};

}  // namespace monitor
