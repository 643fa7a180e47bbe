#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "modbus/modbus_types.h"

namespace app {

// Every holding-register read of the controller link completes here and is routed by its
// start register to the step that continues its chain. Only normal replies go on; any other
// outcome ends its chain silently.
class TReadDispatcher {
 public:
  using THandler = std::function<void(std::uint16_t StartReg, std::uint16_t RegCount,
                                      const modbus::TRegValues& RegValues)>;

  // Routes reads whose start register lies in First..Last.
  void Route(std::uint16_t First, std::uint16_t Last, THandler Handler);
  void Route(std::uint16_t Start, THandler Handler) { Route(Start, Start, std::move(Handler)); }
  // One read that belongs to a job of its own (a check reading back what was written) goes
  // to that job, whatever chain its start register would continue; Failed runs instead when
  // its reply is not normal.
  void RouteTransaction(std::uint32_t Id, THandler Handler, std::function<void()> Failed);

  void modbusClient1HoldingRegistersRead(const modbus::TTransactionInfo& Info,
                                         std::uint16_t StartReg, std::uint16_t RegCount,
                                         const modbus::TRegValues& RegValues);

 private:
  struct TRoute {
    std::uint16_t First, Last;
    THandler Handler;
  };
  std::vector<TRoute> FRoutes;
  struct TOnce {
    THandler Handler;
    std::function<void()> Failed;
  };
  std::map<std::uint32_t, TOnce> FOnce;  // by transaction ID
};

}  // namespace app
