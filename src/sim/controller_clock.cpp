/*
 * Packs local wall time into three register words and unpacks it again, and runs a calendar clock
 * on top of monotonic time. The clock stores only an offset: reading adds the current monotonic
 * time, setting recomputes the offset, and nothing has to tick.
 */
#include "sim/controller_clock.h"

namespace sim {

namespace {
using namespace std::chrono;
}

TClockWords ClockWordsOf(std::int64_t LocalSeconds) {
  const sys_seconds T{seconds{LocalSeconds}};
  const auto Day = floor<days>(T);
  const year_month_day Ymd{Day};
  const hh_mm_ss Hms{T - Day};
  // The century is lost here: LocalSecondsOf puts every year into 2000..2099, so 1999 would come
  // back as 2099.
  const auto Yy = static_cast<unsigned>(static_cast<int>(Ymd.year()) % 100);
  return {static_cast<std::uint16_t>(static_cast<unsigned>(Ymd.month()) << 8 |
                                     static_cast<unsigned>(Ymd.day())),
          static_cast<std::uint16_t>(Hms.hours().count() << 8 | Yy),
          static_cast<std::uint16_t>(Hms.seconds().count() << 8 | Hms.minutes().count())};
}

std::optional<std::int64_t> LocalSecondsOf(const TClockWords& W) {
  const unsigned Month = W[0] >> 8, Day = W[0] & 0xFF;
  const unsigned Hour = W[1] >> 8, Yy = W[1] & 0xFF;
  const unsigned Second = W[2] >> 8, Minute = W[2] & 0xFF;
  if (Yy > 99 || Hour > 23 || Minute > 59 || Second > 59) return std::nullopt;
  const year_month_day Ymd{year{2000 + static_cast<int>(Yy)}, month{Month}, day{Day}};
  // Must come before sys_days, which would turn 31 April into 1 May.
  if (!Ymd.ok()) return std::nullopt;
  const sys_seconds T = sys_days{Ymd} + hours{Hour} + minutes{Minute} + seconds{Second};
  return T.time_since_epoch().count();
}

TControllerClock::TControllerClock(std::int64_t LocalSeconds, TMillis Now) {
  Set(LocalSeconds, Now);
}

std::int64_t TControllerClock::Read(TMillis Now) const {
  const std::int64_t Ms = FBaseMillis + Now.count();
  // Rounds down below zero too: -1 ms gives -1000 / 1000 = -1, not 0.
  return Ms >= 0 ? Ms / 1000 : (Ms - 999) / 1000;
}

void TControllerClock::Set(std::int64_t LocalSeconds, TMillis Now) {
  FBaseMillis = LocalSeconds * 1000 - Now.count();
}

}  // namespace sim
