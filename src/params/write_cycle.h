#pragma once

#include <cstdint>
#include <functional>

#include "app/form_model.h"
#include "app/identification.h"
#include "app/main_timers.h"
#include "app/tool_bar.h"
#include "modbus/modbus_types.h"
#include "params/controller_requests.h"
#include "params/parameter_image.h"
#include "params/read_cycle.h"
#include "params/register_map.h"

namespace params {

// Change tracking and the upload. Once a second the image is compared with what the
// controller is known to hold; the upload button is offered while something differs and the
// parameter set belongs to the connected controller's variant. The upload sends the changed
// blocks one after the other, each from the confirmation of the one before, and a confirmed
// block refreshes its shadow so the next comparison finds it equal.
//
// Every multiple-register write of the suite goes through Write and carries its tag to its
// own confirmation. A write that nothing has to follow up (clock, network credentials,
// display lines, redundancy partner) carries the neutral tag: its confirmation can never
// repeat a parameter block's action, which would mark changes that were never sent as sent.
class TWriteCycle {
 public:
  TWriteCycle(app::TFormModel& Model, app::TMainTimers& Timers, app::TToolBar& ToolBar,
              app::TIdentification& Ident, TParameterImage& Image, TControllerRequests& Requests,
              TReadCycle& Reads);

  void Timer3Timer();
  void Image2Click();
  // Sends the first block that differs (block 1, 2, 3, then the holidays); the rest follow
  // from the confirmations. Also the automatic upload after a production preset, which sends
  // a preset to a unit of any variant of its model.
  void UploadChanged();
  void savebloco1();
  void savebloco2();
  void savebloco3();
  void saveFer();

  // A write of the suite under its tag; First and Last are the image indices it carries (for
  // a curve: its first register and its register count).
  void Write(int Tag, std::uint16_t Start, const modbus::TRegValues& Values, int First, int Last);
  void WriteUntagged(std::uint16_t Start, const modbus::TRegValues& Values);

  void modbusClient1MultipleRegistersWrite(const modbus::TTransactionInfo& Info,
                                           std::uint16_t StartReg, std::uint16_t RegCount,
                                           const modbus::TRegValues& RegValues);

  // After a confirmed write has been acted on, with its tag.
  std::function<void(int Tag)> OnConfirmed;
  // An upload sends its first block.
  std::function<void()> OnUploadStart;
  // A block of an upload was confirmed with these values; then, when no later block differs,
  // the upload has ended.
  std::function<void(const TWriteBlock& Block, const modbus::TRegValues& Sent)> OnBlockConfirmed;
  std::function<void()> OnUploadEnd;

  // Transfer state.
  std::int32_t writeFrom = tag::Neutral;
  std::int32_t _start = 0, _end = 0;
  bool savepar1 = false, savepar2 = false, savepar3 = false, saveFeriado = false;

 private:
  void SendBlock(const TWriteBlock& Block);
  // Sends the next block that differs; false when none is left.
  bool ContinueAfter(int Number);

  app::TFormModel& FModel;
  app::TMainTimers& FTimers;
  app::TToolBar& FToolBar;
  app::TIdentification& FIdent;
  TParameterImage& FImage;
  TControllerRequests& FRequests;
  TReadCycle& FReads;
};

}  // namespace params
