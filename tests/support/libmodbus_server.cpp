#include "support/libmodbus_server.h"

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
  FMapping = modbus_mapping_new(Sizes.Coils, Sizes.DiscreteInputs, Sizes.Holding, Sizes.Input);
  if (Fill) Fill(*FMapping);
  FThread = std::thread([this] { Run(); });
}

TLibmodbusServer::~TLibmodbusServer() {
  FStop = true;
  FThread.join();
  modbus_mapping_free(FMapping);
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
    const int N = modbus_receive(FCtx, Query);  // -1 when idle or rejected
    if (N <= 0) continue;
    std::lock_guard Lock(FMutex);
    modbus_reply(FCtx, Query, N, FMapping);
  }
}

}  // namespace testsupport
