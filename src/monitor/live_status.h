#pragma once

#include <cstdint>

#include "app/form_model.h"
#include "app/identification.h"
#include "app/main_timers.h"
#include "app/tool_bar.h"
#include "modbus/modbus_types.h"
#include "monitor/hour_meter.h"
#include "monitor/lamps.h"
#include "params/controller_requests.h"
#include "params/parameter_image.h"

namespace monitor {

// The live panel: once a second the status block is read and its measurements, hour meter
// and lamp bits shown. The gauges and lamps animate from what the last reply left.
class TLiveStatus {
 public:
  TLiveStatus(app::TFormModel& Model, app::TMainTimers& Timers, app::TIdentification& Ident,
              params::TParameterImage& Image, params::TControllerRequests& Requests,
              THourMeter& HourMeter, TLamps& Lamps);

  // The remote-control button: refused while changes wait to be sent.
  void Image4Click();
  // "Voltar aos parâmetros": the tree and the page it showed, as the download left them,
  // without reading the controller again; the polling stops.
  void BackToTree();
  static constexpr const char* BackButton = "voltarArvore";
  // One poll, unless the last one is still waiting for its reply.
  void Timer7Timer();
  // The status branch of the read dispatcher.
  void StatusReply(std::uint16_t Start, std::uint16_t Count, const modbus::TRegValues& Values);

  std::uint32_t myHorim = 0;
  std::uint32_t Replies = 0;  // status replies shown since start

 private:
  app::TFormModel& FModel;
  app::TMainTimers& FTimers;
  app::TIdentification& FIdent;
  params::TParameterImage& FImage;
  params::TControllerRequests& FRequests;
  THourMeter& FHourMeter;
  TLamps& FLamps;
  std::uint32_t FPoll = 0;
  bool FPolled = false;
};

}  // namespace monitor
