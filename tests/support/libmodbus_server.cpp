#include "support/libmodbus_server.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace testsupport {

TLibmodbusServer::TLibmodbusServer(const std::string& Path, TSizes Sizes,
                                   const std::function<void(modbus_mapping_t&)>& Fill) {
  FCtx = modbus_new_rtu(Path.c_str(), 115200, 'N', 8, 1);
  if (!FCtx) throw std::runtime_error("modbus_new_rtu failed");
  modbus_set_slave(FCtx, 1);
  // Wake up now and then while idle, so that the thread can be stopped.
  modbus_set_indication_timeout(FCtx, 0, 50000);
  // Before some exception replies libmodbus waits out its response time-out to flush the
  // line; keep that well inside any receive time-out of ours.
  modbus_set_response_timeout(FCtx, 0, 50000);
  if (modbus_connect(FCtx) != 0) {
    modbus_free(FCtx);
    throw std::runtime_error(std::string("modbus_connect failed: ") + modbus_strerror(errno));
  }
  Start(Sizes, Fill);
}

TLibmodbusServer::TLibmodbusServer(TTcp, TSizes Sizes,
                                   const std::function<void(modbus_mapping_t&)>& Fill) {
  // Port 0: the system chooses, so parallel tests never collide; read it back below.
  FCtx = modbus_new_tcp("127.0.0.1", 0);
  if (!FCtx) throw std::runtime_error("modbus_new_tcp failed");
  modbus_set_indication_timeout(FCtx, 0, 50000);
  FListen = modbus_tcp_listen(FCtx, 1);
  if (FListen < 0) {
    modbus_free(FCtx);
    throw std::runtime_error(std::string("modbus_tcp_listen failed: ") + modbus_strerror(errno));
  }
  sockaddr_in Local{};
  socklen_t Len = sizeof Local;
  ::getsockname(FListen, reinterpret_cast<sockaddr*>(&Local), &Len);
  FTcpPort = ntohs(Local.sin_port);
  Start(Sizes, Fill);
}

void TLibmodbusServer::Start(TSizes Sizes, const std::function<void(modbus_mapping_t&)>& Fill) {
  FMapping = modbus_mapping_new(Sizes.Coils, Sizes.DiscreteInputs, Sizes.Holding, Sizes.Input);
  if (Fill) Fill(*FMapping);
  FThread = std::thread([this] { Run(); });
}

bool TLibmodbusServer::Accept() {
  pollfd P{FListen, POLLIN, 0};
  if (::poll(&P, 1, 50) <= 0) return false;
  FClient = modbus_tcp_accept(FCtx, &FListen);
  return FClient >= 0;
}

TLibmodbusServer::~TLibmodbusServer() {
  FStop = true;
  FThread.join();
  modbus_mapping_free(FMapping);
  if (FListen >= 0) ::close(FListen);
  modbus_close(FCtx);
  modbus_free(FCtx);
}

std::uint16_t TLibmodbusServer::Holding(int I) const {
  std::lock_guard Lock(FMutex);
  return FMapping->tab_registers[I];
}

bool TLibmodbusServer::Coil(int I) const {
  std::lock_guard Lock(FMutex);
  return FMapping->tab_bits[I] != 0;
}

void TLibmodbusServer::Run() {
  std::uint8_t Query[MODBUS_RTU_MAX_ADU_LENGTH];
  while (!FStop) {
    if (FListen >= 0 && FClient < 0 && !Accept()) continue;
    const int N = modbus_receive(FCtx, Query);  // -1 when idle or rejected
    if (N < 0 && FListen >= 0 && errno != ETIMEDOUT) {
      ::close(FClient);  // the client left; wait for the next
      FClient = -1;
      modbus_set_socket(FCtx, -1);
    }
    if (N <= 0) continue;
    std::lock_guard Lock(FMutex);
    modbus_reply(FCtx, Query, N, FMapping);
  }
}

}  // namespace testsupport
