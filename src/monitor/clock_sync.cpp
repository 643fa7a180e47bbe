/*
 * Packs a time into the controller's three clock words, formats it for display, parses it from
 * typed text and sends it. Both buttons' paths, the PC's time and the fixed test time, end in
 * Send, which records the time in relReg, hands the words to FRequests and leaves the notice to a
 * completion callback. Send and ClockWords take the fields as given, so a typed time must first
 * pass ParseClockTime, which applies IsRealTime itself.
 */
#include "monitor/clock_sync.h"

#include <cstdio>
#include <ctime>
#include <regex>

#include "app/controller_registers.h"

namespace monitor {

std::array<std::uint16_t, 3> ClockWords(const TClockTime& T) {
  auto Pair = [](int High, int Low) {
    return static_cast<std::uint16_t>(((High & 0xFF) << 8) | (Low & 0xFF));
  };
  // The pairs follow the registers, not reading order: 05/10/22 10:59:30 gives 10*256+5 = 2565,
  // 10*256+22 = 2582 and 30*256+59 = 7739.
  return {Pair(T.month, T.day), Pair(T.hour, T.year), Pair(T.second, T.minute)};
}

std::string ClockText(const TClockTime& T, const char* Between) {
  char Time[16], Date[16];
  // The remainder limits each field to three characters, sign included, so even odd values fit the
  // 16-byte buffers.
  std::snprintf(Time, sizeof Time, "%02d:%02d:%02d", T.hour % 100, T.minute % 100, T.second % 100);
  std::snprintf(Date, sizeof Date, "%02d/%02d/%02d", T.day % 100, T.month % 100, T.year % 100);
  return std::string(Time) + Between + Date;
}

TClockTime LocalTime(std::chrono::system_clock::time_point When) {
  const std::time_t Seconds = std::chrono::system_clock::to_time_t(When);
  std::tm Local{};
  localtime_r(&Seconds, &Local);
  // tm_sec can be 60 in a leap second, which IsRealTime would reject, so it is held at 59. tm_mon
  // counts from 0 and tm_year from 1900: 2022 arrives as 122 and leaves as 22.
  return {Local.tm_hour, Local.tm_min,     std::min(Local.tm_sec, 59),
          Local.tm_mday, Local.tm_mon + 1, Local.tm_year % 100};
}

bool IsRealTime(const TClockTime& T) {
  // The month must be checked before it indexes Days below.
  if (T.year < 0 || T.year > 99 || T.month < 1 || T.month > 12 || T.day < 1) return false;
  if (T.hour < 0 || T.hour > 23 || T.minute < 0 || T.minute > 59 || T.second < 0 || T.second > 59)
    return false;
  // Two-digit years are 2000..2099, where every fourth year is a leap year.
  static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int Last = Days[T.month - 1] + (T.month == 2 && T.year % 4 == 0 ? 1 : 0);
  return T.day <= Last;
}

std::optional<TClockTime> ParseClockTime(const std::string& Text) {
  static const std::regex Form(R"((\d{4})-(\d{2})-(\d{2}) (\d{2}):(\d{2}):(\d{2}))");
  std::smatch M;
  // The whole text has to match, and the fixed digit counts mean stoi below always gets a short
  // number it can convert.
  if (!std::regex_match(Text, M, Form)) return std::nullopt;
  auto N = [&](int I) { return std::stoi(M[I]); };
  if (N(1) < 2000 || N(1) > 2099) return std::nullopt;
  // TClockTime starts with the time of day, so groups 4 to 6 come before the date, which is taken
  // in reverse.
  const TClockTime T{N(4), N(5), N(6), N(3), N(2), N(1) % 100};
  if (!IsRealTime(T)) return std::nullopt;
  return T;
}

TClockSync::TClockSync(app::TFormModel& Model, app::TPlatform& Platform,
                       params::TControllerRequests& Requests)
    : FModel(Model), FPlatform(Platform), FRequests(Requests) {
  FModel.Declare("TabRelogio");
  FModel.Declare("relogioPC");
  FModel.Declare("SpeedButton125", app::Captioned("Sincronizar Relógio com o Computador"));
}

void TClockSync::TreeRelClick() {
  FModel["relogioPC"].Text = ClockText(LocalTime(FPlatform.Now()));
  FModel["tabcontrol2"].ActivePage = "TabRelogio";
}

bool TClockSync::Send(const TClockTime& T) {
  // Set before the write is requested, so relReg holds this time whatever Write returns.
  relReg = T;
  const auto Words = ClockWords(T);
  // T is captured by copy, so the notice names the time of this request even if a later Send has
  // replaced relReg. The callback also holds this, so the object must outlive the request.
  return FRequests.Write(reg::Clock, {Words.begin(), Words.end()}, nullptr, [this, T] {
    if (OnNotice) OnNotice("Relógio do controlador acertado: " + ClockText(T, " de "));
  });
}

bool TClockSync::SpeedButton125Click() {
  // Read once, so the page shows exactly the time that is sent.
  const TClockTime Now = LocalTime(FPlatform.Now());
  FModel["relogioPC"].Text = ClockText(Now);
  return Send(Now);
}

bool TClockSync::sendRelogio(std::uint8_t diadoMes) {
  return Send({10, 59, 30, diadoMes, 10, 22});
}

}  // namespace monitor
