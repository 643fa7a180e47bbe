#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/failure.h"
#include "loop/event_loop.h"
#include "modbus/serial_device.h"

namespace app {

// The plain byte-stream port of the firmware transfer. The port scan keeps its name and
// speed equal to the controller link's; the transfer opens it while the link is closed.
// Line: 8 data bits, no parity, 1 stop bit, no flow control, DTR and RTS off.
//
// A reader thread takes what arrives and posts it to the user-interface thread (OnData), in
// order, or hands it on the spot to OnDataInReader when that is set; writes are made on the
// caller's thread and return once every byte is handed to the driver, so a chunk is out
// before the next request can be handled.
class TComPort {
 public:
  // Why a Modbus TCP gateway is refused: it carries Modbus requests, not the loader's bytes.
  static constexpr const char* ModbusTcpReason =
      "a Modbus TCP gateway cannot carry the loader's byte stream";

  using TDeviceFactory = std::function<std::unique_ptr<modbus::TSerialDevice>(
      const std::string& Path, std::string* Error)>;

  explicit TComPort(loop::TEventLoop& Loop);
  ~TComPort();
  TComPort(const TComPort&) = delete;
  TComPort& operator=(const TComPort&) = delete;

  std::string Port;
  std::uint32_t CustomBaudRate = 115200;

  bool Active() const { return FDevice != nullptr; }
  // Throws app::TFailure naming the port and the reason when it cannot be opened.
  void Open();
  // Stops the reader and closes the device; nothing it read afterwards reaches OnData.
  void Close();
  // Throws app::TFailure when the port is not open, or fails or times out mid-write.
  void Write(const std::uint8_t* Data, std::size_t Count);
  void WriteStr(const std::string& Text);

  // On the user-interface thread: bytes as they arrived.
  std::function<void(const std::string& Bytes)> OnData;
  // When set (before Open), on the reader thread in place of OnData: for an answer that must
  // not wait for the user-interface thread. What it throws fails the port as a pulled cable
  // does (OnFailure).
  std::function<void(const std::string& Bytes)> OnDataInReader;
  // On the user-interface thread, once: the port failed under the reader (a pulled cable).
  // The port is closed by then.
  std::function<void(const std::string& Reason)> OnFailure;

  // How a port name becomes a device; tests put a scripted device in.
  TDeviceFactory DeviceFactory;

 private:
  struct TReader;

  loop::TEventLoop& FLoop;
  std::shared_ptr<modbus::TSerialDevice> FDevice;
  std::shared_ptr<TReader> FReader;
};

}  // namespace app
