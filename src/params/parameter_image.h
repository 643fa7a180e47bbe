#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace params {

// The suite's mirror of the controller's configuration. Every word is an unsigned 16-bit
// value exactly as the controller's holding register holds it; nothing is scaled or checked
// here (only the editor clamps to the limits). The read cycle fills it, the pages change
// Parametro, the write cycle sends the differences from the shadow copies, and parameter
// files store it.
//
// The identification block Hold belongs to the identification of the connected controller
// and is only referred to here: opening a parameter file replaces it with the file's block,
// as the window has always done.
struct TParameterImage {
  static constexpr int Words = 221;    // word k is register 5000 + k (limits 1200 + k, 2200 + k)
  static constexpr int FirstSent = 1;  // words 1..139 travel to and from the controller
  static constexpr int LastSent = 139;
  static constexpr int LastInFiles = 140;  // word 140 exists only in parameter files
  static constexpr int LastLimitRead = 105;
  static constexpr int HolidayWords = 17;  // 0..14 entries, 15 options, 16 count (set when sent)
  static constexpr int HolidayEntries = 15;
  static constexpr int CurveWords = 75;  // temperature 0..24, pressure 25..49, fuel 50..74
  static constexpr int CurvePoints = 25;
  static constexpr int InputNames = 31;
  static constexpr int OutputNames = 31;
  static constexpr int EngineNames = 21;

  using TWords = std::array<std::uint16_t, Words>;
  using THold = std::array<std::uint16_t, 26>;

  explicit TParameterImage(THold& AHold) : Hold(AHold) {}
  TParameterImage(const TParameterImage&) = delete;
  TParameterImage& operator=(const TParameterImage&) = delete;

  THold& Hold;  // identification and capability words 0..24 (10001 + k)

  TWords Parametro{};  // the image the pages edit
  TWords oldPar{};     // what the controller is known to hold, words 1..139
  TWords minVal{};     // inclusive limits; 1..105 from the controller, 106..140 from a file
  TWords maxVal{};
  // Whether minVal/maxVal of a word came from somewhere: the controller's read or an opened
  // parameter file. Until then the limits are the zeros the image starts with.
  std::array<bool, Words> LimitsKnown{};
  std::array<std::uint16_t, HolidayWords> feriado{};
  std::array<std::uint16_t, HolidayWords> oldFer{};
  // One more than the number of holiday entries, as the holiday calendar counts them. It
  // starts at 1 (no holidays) so that a table sent before any count was made never claims
  // 65535 holidays.
  std::uint8_t ferCount = 1;
  std::array<std::uint16_t, CurveWords> anCurve{};
  std::array<std::uint16_t, CurvePoints> ANsender{};  // the one curve being edited
  TWords Registro{};                                  // live status, 14001 + k

  // Names the controller offers; entry n names function or type n. UTF-8 inside the suite.
  std::array<std::string, InputNames> StringEA;
  std::array<std::string, OutputNames> StringSA;
  std::array<std::string, EngineNames> StringMot;

  // The highest name index of each kind that the image can hold for a count word of Hold:
  // a controller or file that claims more names than there is room for gets the ones that fit.
  static int LastName(std::uint16_t Count, int Capacity) {
    return Count < Capacity ? Count : Capacity - 1;
  }
};

// A word whose limits are both 0 and came from nowhere cannot be edited: 0..0 would turn any
// change into 0. Words 106..140 get limits only from a parameter file, and a file the suite
// saved without ever knowing them holds 0 and 0 there, so a file's 0..0 in those words says
// no more than the zeros the image starts with.
inline bool LimitsUnknown(const TParameterImage& Image, int Word) {
  if (Word < 0 || Word >= TParameterImage::Words) return true;
  const auto W = static_cast<std::size_t>(Word);
  return Image.minVal[W] == 0 && Image.maxVal[W] == 0 && !Image.LimitsKnown[W];
}

// Whether a holiday entry (month × 32 + day) names a month of the year.
inline bool HolidayUsed(std::uint16_t Entry) {
  const unsigned Month = Entry / 32u;
  return Month >= 1 && Month <= 12;
}

// The holiday calendar's count: one more than the entries that name a month, at most 16.
std::uint8_t CountHolidays(const std::array<std::uint16_t, TParameterImage::HolidayWords>& Table);

}  // namespace params
