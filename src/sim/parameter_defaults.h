#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "sim/models.h"

namespace sim {

// Parameter word k is register 5000 + k (k = 1..139); the limits of words 1..105 are
// registers 1200 + k (lower) and 2200 + k (upper).
inline constexpr std::uint16_t ParameterFirst = 5001;
inline constexpr std::size_t ParameterWords = 139;
inline constexpr std::uint16_t LowerLimitFirst = 1201;
inline constexpr std::uint16_t UpperLimitFirst = 2201;
inline constexpr std::size_t LimitWords = 105;
inline constexpr std::uint16_t CurveFirst = 4000;
inline constexpr std::size_t CurveWords = 75;  // temperature, pressure, fuel level: 25 each
inline constexpr std::uint16_t HolidayFirst = 14080;
inline constexpr std::size_t HolidayWords = 17;

// Factory settings of a unit of this model, as a real one leaves the factory.
struct TFactorySettings {
  std::vector<std::uint16_t> Parameters;   // words 1..139
  std::vector<std::uint16_t> LowerLimits;  // words 1..105
  std::vector<std::uint16_t> UpperLimits;  // words 1..105
  std::vector<std::uint16_t> Curves;       // registers 4000..4074
  std::vector<std::uint16_t> Holidays;     // registers 14080..14096
};

TFactorySettings FactorySettings(const TModelInfo& Model);

// Words of the parameter image with a meaning the controller acts on.
namespace par {
inline constexpr std::size_t CoolDown = 35;
inline constexpr std::size_t MaintenanceKind = 83;   // 2: by running hours
inline constexpr std::size_t MaintenanceHours = 84;  // tens of hours
inline constexpr std::size_t PeakHoursFirst = 119, PeakHoursLast = 122;
inline constexpr std::size_t PeriodicFirst = 123, PeriodicLast = 126;
inline constexpr std::size_t ServiceFirst = 127, ServiceLast = 129;
inline constexpr std::size_t ProtectionsFirst = 63, ProtectionsLast = 82;
inline constexpr std::size_t EventSelection = 130;  // words 130..133, one bit per event
}  // namespace par

}  // namespace sim
