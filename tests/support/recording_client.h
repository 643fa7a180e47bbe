/*
 * Keeps the info and a copy of the reply bytes of each finished transaction, then calls an
 * optional hook.
 */
#pragma once

#include <functional>
#include <vector>

#include "modbus/modbus_client.h"
#include "modbus/modbus_types.h"

namespace testsupport {

// A client that records every completion the connection hands it.
class TRecordingClient : public modbus::TModbusClient {
 public:
  struct TDone {
    modbus::TTransactionInfo Info;
    std::vector<std::uint8_t> Reply;
  };
  std::vector<TDone> Done;
  std::function<void(const TDone&)> OnDone;

  void DoneTransaction(modbus::TModbusTransaction& T) override {
    const auto& R = T.ReplyBuffer();
    Done.push_back({T.Info, std::vector<std::uint8_t>(R.StartPtr(), R.StartPtr() + R.Size())});
    // The hook gets a reference into Done, which the next completion may invalidate by growing the
    // vector.
    if (OnDone) OnDone(Done.back());
  }
};

}  // namespace testsupport
