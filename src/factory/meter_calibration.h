#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "app/form_model.h"
#include "app/identification.h"
#include "app/main_timers.h"
#include "app/meter_link.h"
#include "app/platform.h"
#include "factory/meter_reading.h"
#include "loop/event_loop.h"
#include "loop/timer.h"
#include "modbus/modbus_types.h"
#include "params/controller_requests.h"
#include "params/write_cycle.h"

namespace factory {

// The calibration page: the controller's voltage and current inputs are calibrated against
// the reference meter on a second port. A step reads the meter's three readings, converts them
// to tenths and writes them to the controller's reference registers, which the controller then
// adjusts its own measurement to. Each step's lamp: grey idle, red while the controller has
// not confirmed (or the write failed), green once it has.
class TMeterCalibration {
 public:
  static constexpr std::uint32_t Grey = 0xFFE0E0E0;
  static constexpr std::uint32_t Red = 0xFFE4103A;
  static constexpr std::uint32_t Green = 0xFF1E801E;

  // The last meter reply that wrote nothing to the controller: not a normal reply, or a
  // reading the controller cannot take.
  struct TRefusal {
    std::uint16_t Start = 0;
    modbus::TServerReply Reply = modbus::srNone;
    std::uint8_t ExceptionCode = 0;
    TMeterReading Reading;  // for a normal reply
  };

  TMeterCalibration(loop::TEventLoop& Loop, app::TFormModel& Model, app::TMainTimers& Timers,
                    app::TPlatform& Platform, app::TMeterLink& Meter,
                    const app::TIdentification& Ident, params::TWriteCycle& Writes,
                    params::TControllerRequests& Requests);

  // Ctrl+Alt on the open button.
  void Enter();
  // "Atualizar Portas".
  void SpeedButton127Click();
  // An entry of the meter's port list was chosen.
  void PortaQxChange(const std::string& Port);
  // "Conectar" / "Desconectar".
  void Button7Click();
  // "Calibrar Tensão", "Calibrar Corrente".
  void Button8Click();
  void Button9Click();

  void GetQx_FN();
  void GetQx_FF();
  void GetQx_A();
  void cal_FN();
  void cal_I();
  void ModbusClient3InputRegistersRead(const modbus::TTransactionInfo& Info, std::uint16_t StartReg,
                                       std::uint16_t RegCount, const modbus::TRegValues& RegValues);
  void ModbusConnection3AfterOpen();
  void ModbusConnection3AfterClose();
  void Timer10Timer();

  // A read of the meter is waiting for its reply.
  bool MeterWaiting() const { return !FWaiting.empty(); }
  bool PortChosen() const { return FPortChosen; }

  // Copy of the meter's input registers 1..100 at their own numbers.
  std::array<std::uint16_t, 101> qxm_REG{};
  // 1..3 the voltages × 10, 4..6 the currents × 10.
  std::array<float, 7> k_reg{};
  // 1..3: what was written, in tenths of a volt and of an ampere.
  std::array<std::uint16_t, 4> qxv{};
  std::array<std::uint16_t, 4> qxa{};
  std::optional<TRefusal> LastRefusal;

 private:
  void ReadMeter(std::uint16_t Start, std::uint16_t Count);
  void Refuse(const TRefusal& R, const std::string& Text);
  void Say(const std::string& Text);
  void FillPorts();
  void VoltageReply(std::uint16_t Start, const modbus::TRegValues& Values);
  void CurrentReply(const modbus::TRegValues& Values);

  app::TFormModel& FModel;
  app::TMainTimers& FTimers;
  app::TPlatform& FPlatform;
  app::TMeterLink& FMeter;
  const app::TIdentification& FIdent;
  params::TWriteCycle& FWrites;
  params::TControllerRequests& FRequests;
  loop::TTimer FRefill;  // the port list stays empty a moment, so the refill is seen
  std::set<std::uint32_t> FWaiting;
  bool FPortChosen = false;
};

}  // namespace factory
