#include "sim/identification.h"

#include <chrono>
#include <cstdio>

namespace sim {

namespace {
// Words the suite keeps but does not interpret; a unit reports its firmware and board here.
constexpr std::uint16_t FirmwareVersion = 0x0312;  // 3.18
constexpr std::uint16_t BoardRevision = 4;
// The function codes that make an auxiliary input a sensor switch (see the input names).
constexpr std::uint8_t TemperatureSwitch = 5;  // "Termostato do Motor"
constexpr std::uint8_t PressureSwitch = 4;     // "Pressostato de Óleo"
constexpr std::uint8_t FuelFloat = 6;          // "Bóia de Combustível"
}  // namespace

std::optional<TDate> ParseDate(const std::string& Text) {
  int Y = 0, M = 0, D = 0;
  char Tail = 0;
  if (Text.size() != 10 || std::sscanf(Text.c_str(), "%4d-%2d-%2d%c", &Y, &M, &D, &Tail) != 3)
    return std::nullopt;
  const std::chrono::year_month_day Ymd{std::chrono::year{Y},
                                        std::chrono::month{static_cast<unsigned>(M)},
                                        std::chrono::day{static_cast<unsigned>(D)}};
  if (!Ymd.ok() || Y < 2000 || Y > 2127) return std::nullopt;
  return TDate{Y, M, D};
}

std::uint16_t PackDate(const TDate& Date) {
  return static_cast<std::uint16_t>(((Date.Year - 2000) & 0x7F) << 9 | (Date.Month & 0x0F) << 5 |
                                    (Date.Day & 0x1F));
}

TIdentificationBlock IdentificationBlock(const TIdentity& Identity, const TModelInfo& Model) {
  TIdentificationBlock W{};
  W[0] = Identity.ModelCode;
  W[1] = Identity.Variant;
  W[2] = Identity.Serial;
  W[3] = PackDate(Identity.Made);
  W[4] = FirmwareVersion;
  W[5] = BoardRevision;
  W[13] = Model.MaxInputFunction;
  W[14] = Model.MaxOutputFunction;
  W[15] = Model.MaxEngineType;
  W[16] = 6;  // auxiliary inputs on the board
  W[17] = Model.Features[0];
  W[18] = Model.Features[1];
  W[19] = Model.Features[2];
  W[20] = 6;  // auxiliary outputs on the board
  W[21] = 3;  // analog inputs on the board
  W[23] = static_cast<std::uint16_t>(TemperatureSwitch << 8 | PressureSwitch);
  W[24] = FuelFloat;
  return W;
}

}  // namespace sim
