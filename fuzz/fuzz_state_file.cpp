// The simulator's state file as it is loaded at start: any bytes at all, parsed on top of a
// controller's factory memory and restored into that controller, as LoadStateFile does but
// without the disk. The first byte picks the model. Beyond "no crash" (nothing escapes the
// parse), for any input:
//   - a file refused (by the parse or the restore) says why and leaves the controller's
//     memory exactly as it was;
//   - a file taken leaves the controller holding exactly what the file gave, and what the
//     controller then writes (StateJson) loads into a fresh controller to the same memory
//     and is written again the same, byte for byte.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "sim/controller.h"
#include "sim/models.h"
#include "sim/state_file.h"

using namespace sim;

namespace {

// libFuzzer treats an abort as a finding and keeps the input that caused it.
void Check(bool Condition) {
  if (!Condition) std::abort();
}

constexpr std::array<std::uint16_t, 6> Models = {ModelTorvanC, ModelTorvanB, ModelTorvanD,
                                                 ModelTorvanF, ModelHalden,  ModelHaldenM};

// A controller with its factory settings, built once per model (copied for each input).
const TController& Factory(std::size_t Model) {
  static std::array<std::unique_ptr<TController>, Models.size()> Built;
  if (!Built[Model]) {
    TControllerConfig Config;
    Config.Identity.ModelCode = Models[Model];
    Built[Model] = std::make_unique<TController>(Config);
  }
  return *Built[Model];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  const std::size_t Model = Data[0] % Models.size();
  const std::string Text(reinterpret_cast<const char*>(Data + 1), Size - 1);

  TController Controller = Factory(Model);
  const TControllerMemory Before = Controller.Memory();
  TControllerMemory Memory = Before;
  std::string Why;
  if (!ParseState(Text, Memory, Why) || !Controller.Restore(Memory, Why)) {
    Check(!Why.empty());
    Check(Controller.Memory() == Before);
    return 0;
  }
  Check(Controller.Memory() == Memory);

  const std::string Saved = StateJson(Controller);
  TController Again = Factory(Model);
  TControllerMemory Reloaded = Again.Memory();
  Check(ParseState(Saved, Reloaded, Why) && Again.Restore(Reloaded, Why));
  Check(Reloaded == Memory && Again.Memory() == Memory);
  Check(StateJson(Again) == Saved);
  return 0;
}
