#pragma once

#include <modbus.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

// libmodbus, an independent Modbus stack, as an RTU server for address 1 at 115200 8N1 on a
// serial path (one end of a pseudo-terminal pair), or as a Modbus TCP server on 127.0.0.1 at
// a port the system chooses (one client at a time), serving from its own thread until
// destroyed. The peer that proves our framing against someone else's.
class TLibmodbusServer {
 public:
  struct TSizes {
    int Coils = 0, DiscreteInputs = 0, Holding = 0, Input = 0;
  };
  // Fill sets the mapping's starting values before the first request is served.
  TLibmodbusServer(const std::string& Path, TSizes Sizes,
                   const std::function<void(modbus_mapping_t&)>& Fill);
  struct TTcp {};
  TLibmodbusServer(TTcp, TSizes Sizes, const std::function<void(modbus_mapping_t&)>& Fill);
  ~TLibmodbusServer();
  TLibmodbusServer(const TLibmodbusServer&) = delete;
  TLibmodbusServer& operator=(const TLibmodbusServer&) = delete;

  std::uint16_t Holding(int I) const;
  bool Coil(int I) const;
  // The TCP port listened on (0 on a serial path).
  int TcpPort() const { return FTcpPort; }

 private:
  void Run();
  void Start(TSizes Sizes, const std::function<void(modbus_mapping_t&)>& Fill);
  // TCP: waits a moment for a client; false while none came.
  bool Accept();

  modbus_t* FCtx = nullptr;
  modbus_mapping_t* FMapping = nullptr;
  int FListen = -1;  // TCP only
  int FClient = -1;
  int FTcpPort = 0;
  mutable std::mutex FMutex;
  std::atomic<bool> FStop{false};
  std::thread FThread;
};

}  // namespace testsupport
