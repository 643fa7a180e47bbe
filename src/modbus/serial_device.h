#pragma once

#include <cstddef>
#include <cstdint>

#include "modbus/modbus_types.h"

namespace modbus {

// What a serial line is set to: everything the connection applies at open and re-applies
// live when one of its line properties changes.
struct TLineSettings {
  std::uint32_t BaudRate = 19200;  // bits per second, any value (non-standard ones included)
  TDataBits DataBits = db8;
  TParityScheme Parity = psEven;
  TStopBits StopBits = sb1;
  TFlowControl FlowControl = fcNone;
  bool RTSEnabled = true;
  bool DTREnabled = true;
};

// Time-outs in milliseconds. A read ends when the line has been silent for InterByte after
// at least one byte, when TotalRead has passed, or when the read area is full.
struct TPortTimeouts {
  std::uint32_t InterByte = 50;
  std::uint32_t TotalRead = 1000;
  std::uint32_t TotalWrite = 1000;
};

// Tells, as the bytes of a read come in, whether those read so far are one whole frame, so
// that the read can end at its last byte instead of waiting for the silence after it.
class TFrameEnd {
 public:
  virtual bool IsWholeFrame(const std::uint8_t* Data, std::size_t Size) const = 0;

 protected:
  ~TFrameEnd() = default;
};

// The port as the connection's worker sees it. Configuration calls return false when the
// device refuses them (the connection raises its own message then); Read, Write, Drain,
// Purge and the modem lines throw std::system_error on an operating-system failure, which
// ends the worker, as a pulled USB cable must. Read and Write may run on the worker while
// the user-interface thread changes settings or lines.
class TSerialDevice {
 public:
  virtual ~TSerialDevice() = default;

  virtual bool SetQueueSizes(std::int32_t InputSize, std::int32_t OutputSize) = 0;
  virtual bool SetTimeouts(const TPortTimeouts& Timeouts) = 0;
  virtual bool ApplyLine(const TLineSettings& Line) = 0;

  // Reads up to Capacity bytes under the time-outs; returns the count, 0 when nothing came.
  virtual std::size_t Read(std::uint8_t* Buffer, std::size_t Capacity) = 0;
  // Like Read, but also ends the moment End says the bytes so far are a whole frame. A
  // device that cannot look at the bytes as they arrive just reads until the silence.
  virtual std::size_t ReadFrame(std::uint8_t* Buffer, std::size_t Capacity, const TFrameEnd& End) {
    (void)End;
    return Read(Buffer, Capacity);
  }
  // Writes within TotalWrite; returns the count written (short on a write time-out).
  virtual std::size_t Write(const std::uint8_t* Data, std::size_t Size) = 0;
  // Waits until the driver has transmitted everything written.
  virtual void Drain() = 0;
  virtual void Purge(bool Receive, bool Transmit) = 0;
  virtual void SetRTS(bool Raised) = 0;
  virtual void SetDTR(bool Raised) = 0;

  // Makes a read in progress (or the next one) return at once with what it has, so that
  // closing never waits out a receive time-out. A write with a total time-out runs on to its
  // end; one without (or its wait for DSR) stops short.
  virtual void Interrupt() = 0;

  // True for a byte stream (TCP) where a pause says nothing about where a frame ends: the
  // client then ends every reply by its length, with or without that setting.
  virtual bool FramesEndByLength() const { return false; }
};

}  // namespace modbus
