#pragma once

#include <cstdint>

// The controller as the suite sees it: a Modbus RTU server at address 1 whose data are all
// 16-bit holding registers (function 3 to read, 6 or 16 to write), register numbers on the
// wire unchanged. One place for every block the suite touches, so no number is repeated.
namespace reg {

inline constexpr std::uint8_t ServerAddress = 1;

// Identification and capability block.
inline constexpr std::uint16_t Identification = 10001;
inline constexpr std::uint16_t IdentificationCount = 25;

// Names: a block n is the read that starts at its base + n.
inline constexpr std::uint16_t InputFunctionNames = 3001;   // 15 registers each
inline constexpr std::uint16_t OutputFunctionNames = 3101;  // 15 registers each
inline constexpr std::uint16_t EngineTypeNames = 3201;      // 10 registers each
inline constexpr std::uint16_t InputNameCount = 15;
inline constexpr std::uint16_t OutputNameCount = 15;
inline constexpr std::uint16_t EngineNameCount = 10;

// Limits of parameter words 1..105.
inline constexpr std::uint16_t LowerLimits = 1201;
inline constexpr std::uint16_t UpperLimits = 2201;
inline constexpr std::uint16_t LimitCount = 105;

// Parameter words, read in two runs and written in three blocks.
inline constexpr std::uint16_t Parameters = 5001;
inline constexpr std::uint16_t ParametersRead1Count = 119;
inline constexpr std::uint16_t ParametersRead2 = 5120;
inline constexpr std::uint16_t ParametersRead2Count = 20;
inline constexpr std::uint16_t ParameterBlock1 = 5001;
inline constexpr std::uint16_t ParameterBlock1Count = 54;
inline constexpr std::uint16_t ParameterBlock2 = 5055;
inline constexpr std::uint16_t ParameterBlock2Count = 50;
inline constexpr std::uint16_t ParameterBlock3 = 5105;
inline constexpr std::uint16_t ParameterBlock3Count = 35;

// Sensor curves (written 25 at a time, then read back).
inline constexpr std::uint16_t Curves = 4000;
inline constexpr std::uint16_t CurvesCount = 75;
inline constexpr std::uint16_t CurveWriteCount = 25;

// Holidays: read 16, written 17.
inline constexpr std::uint16_t Holidays = 14080;
inline constexpr std::uint16_t HolidaysReadCount = 16;
inline constexpr std::uint16_t HolidaysWriteCount = 17;

// Live status, remote keys, clock.
inline constexpr std::uint16_t LiveStatus = 14000;
inline constexpr std::uint16_t LiveStatusCount = 72;
inline constexpr std::uint16_t RemoteKey = 19108;
inline constexpr std::uint16_t Clock = 12039;
inline constexpr std::uint16_t ClockCount = 3;

// Logs: a header, then one record per start register.
inline constexpr std::uint16_t FailureLogHeader = 7102;
inline constexpr std::uint16_t FailureLogRecords = 7000;
inline constexpr std::uint16_t EventLogHeader = 8202;
inline constexpr std::uint16_t EventLogRecords = 8000;

// Calibration references.
inline constexpr std::uint16_t ReferenceVoltages = 6001;
inline constexpr std::uint16_t ReferenceCurrents = 6007;
inline constexpr std::uint16_t ReferenceCount = 3;

// Service registers.
inline constexpr std::uint16_t Command = 20000;
inline constexpr std::uint16_t SerialNumber = 49117;
inline constexpr std::uint16_t Counters = 37541;  // hour meter first, then counters and password
inline constexpr std::uint16_t CountersCount = 5;
inline constexpr std::uint16_t DisplayLines = 16000;
inline constexpr std::uint16_t DisplayLinesCount = 32;
inline constexpr std::uint16_t NetworkCredentials = 16200;
inline constexpr std::uint16_t NetworkCredentialsCount = 32;
inline constexpr std::uint16_t RedundancyPartner = 28001;
inline constexpr std::uint16_t RedundancyPartnerCount = 3;

// Firmware loader start: a write of four registers here switches the controller to its loader.
inline constexpr std::uint16_t LoaderStart = 33001;

}  // namespace reg
