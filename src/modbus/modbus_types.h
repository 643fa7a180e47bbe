#pragma once

#include <cstdint>
#include <vector>

namespace modbus {

using TRegValues = std::vector<std::uint16_t>;
using TBitValues = std::vector<bool>;
using TFrameData = std::vector<std::uint8_t>;
using TExceptionStatusValues = std::vector<bool>;
using TServerIdentificationData = std::vector<std::uint8_t>;

// Outcome of a transaction. srUnexpectedReply is never final: the worker keeps listening.
enum TServerReply {
  srNone,
  srInvalidFrame,
  srUnexpectedReply,
  srUnmatchedReply,
  srExceptionReply,
  srNormalReply
};

// Value = Modbus exception code; codes outside 1..8 map to seUnknown.
enum TServerException {
  seUnknown = 0,
  seIllegalCommand = 1,
  seIllegalDataAddress = 2,
  seIllegalDataValue = 3,
  seServerFailure = 4,
  seAcknowledge = 5,
  seServerBusy = 6,
  seNegativeAcknowledge = 7,
  seMemoryParityError = 8
};

struct TTransactionInfo {
  std::uint32_t ID = 0;
  std::uint8_t Address = 0;   // 0 = broadcast
  void* UserData = nullptr;   // the caller's, returned untouched
  std::uint32_t Retries = 0;  // send attempts made
  TServerReply Reply = srNone;
  TServerException Exception = seUnknown;
  std::uint8_t ExceptionCode = 0;
};

enum TBaudRate {
  br110,
  br300,
  br600,
  br1200,
  br2400,
  br4800,
  br9600,
  br14400,
  br19200,
  br38400,
  br56000,
  br57600,
  br115200,
  br128000,
  br256000,
  brCustom
};
enum TConnectionMode { cmClient, cmServer, cmMonitor };
enum TDataBits { db7, db8 };
enum TStopBits { sb1, sb2 };
enum TParityScheme { psNone, psOdd, psEven };
enum TFlowControl { fcNone, fcRtsToggle, fcRtsCts, fcDtrDsr };
enum TTransmissionMode { tmRTU, tmASCII };
enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

// Line speed in bits per second of a named TBaudRate (0 for brCustom).
std::uint32_t BaudRateValue(TBaudRate Rate);

}  // namespace modbus
