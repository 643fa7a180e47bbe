/*
 * Passes a completed read to at most one handler: the job registered for its transaction ID, or
 * else the first route whose range holds its start register.
 */
#include "app/read_dispatcher.h"

namespace app {

void TReadDispatcher::Route(std::uint16_t First, std::uint16_t Last, THandler Handler) {
  FRoutes.push_back({First, Last, std::move(Handler)});
}

void TReadDispatcher::RouteTransaction(std::uint32_t Id, THandler Handler,
                                       std::function<void()> Failed) {
  FOnce[Id] = {std::move(Handler), std::move(Failed)};
}

void TReadDispatcher::modbusClient1HoldingRegistersRead(const modbus::TTransactionInfo& Info,
                                                        std::uint16_t StartReg,
                                                        std::uint16_t RegCount,
                                                        const modbus::TRegValues& RegValues) {
  if (const auto Once = FOnce.find(Info.ID); Once != FOnce.end()) {
    // The job is moved out and erased before it runs, so it fires once and may itself register
    // further transactions.
    const TOnce Job = std::move(Once->second);
    FOnce.erase(Once);
    if (Info.Reply != modbus::srNormalReply) {
      if (Job.Failed) Job.Failed();
    } else if (Job.Handler) {
      Job.Handler(StartReg, RegCount, RegValues);
    }
    return;
  }
  if (Info.Reply != modbus::srNormalReply) return;
  // Where ranges overlap, the one registered first wins. Only the start register is tested, not
  // the end of the read.
  for (const auto& R : FRoutes) {
    if (StartReg >= R.First && StartReg <= R.Last) {
      R.Handler(StartReg, RegCount, RegValues);
      return;
    }
  }
}

}  // namespace app
