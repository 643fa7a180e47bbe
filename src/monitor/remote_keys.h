#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/form_model.h"
#include "params/controller_requests.h"

namespace monitor {

// The controller's front-panel keys, pressed from the PC: each click writes the key's code
// to the key register. START, STOP and the switch keys are offered only while the controller
// is in MANUAL (the lamps keep their Enabled state).
class TRemoteKeys {
 public:
  struct TKey {
    const char* Name;  // the button
    const char* Text;
    const char* Command;  // as the command line names it
    std::uint16_t Code;
    std::uint32_t Colour;
  };
  static constexpr std::uint32_t Cyan = 0xFF008B8B, Black = 0xFF000000, White = 0xFFFFFFFF;
  static constexpr std::array<TKey, 10> Keys = {{
      {"RoundRect9", "AUTO", "AUTO", 1, Cyan},
      {"btMan", "MANUAL", "MANUAL", 2, Cyan},
      {"btInb", "INIBIDO", "INIBIDO", 3, Cyan},
      {"btRst", "RESET", "RESET", 4, Black},
      {"btPt", "START", "START", 5, Cyan},
      {"btPr", "STOP", "STOP", 6, Black},
      {"btLG", "I", "GEN-CLOSE", 7, Cyan},
      {"btDG", "O", "GEN-OPEN", 8, Black},
      {"btLR", "I", "MAINS-CLOSE", 9, Cyan},
      {"btDR", "O", "MAINS-OPEN", 10, Black},
  }};
  static constexpr const char* ManualOnly[] = {"btPt", "btPr", "btLG", "btDG", "btLR", "btDR"};

  TRemoteKeys(app::TFormModel& Model, params::TControllerRequests& Requests);

  void MouseDown(const std::string& Key);  // pressed look
  void MouseUp(const std::string& Key);    // released look
  // Sends the key's code; false when the key is not offered now or the link is closed.
  bool Click(const std::string& Key);
  // The key of a name as the command line gives it (AUTO, GEN-CLOSE, ...), or nullptr.
  static const TKey* ByCommand(const std::string& Command);
  static bool NeedsManual(const TKey& Key);

 private:
  static const TKey* ByName(const std::string& Name);

  app::TFormModel& FModel;
  params::TControllerRequests& FRequests;
};

}  // namespace monitor
