#pragma once

#include <array>
#include <cstdint>
#include <functional>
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
    const char* Said;  // in the window's line of news
  };
  static constexpr std::uint32_t Cyan = 0xFF008B8B, Black = 0xFF000000, White = 0xFFFFFFFF;
  static constexpr std::array<TKey, 10> Keys = {{
      {"RoundRect9", "AUTO", "AUTO", 1, Cyan, "AUTO"},
      {"btMan", "MANUAL", "MANUAL", 2, Cyan, "MANUAL"},
      {"btInb", "INIBIDO", "INIBIDO", 3, Cyan, "INIBIDO"},
      {"btRst", "RESET", "RESET", 4, Black, "RESET"},
      {"btPt", "START", "START", 5, Cyan, "START"},
      {"btPr", "STOP", "STOP", 6, Black, "STOP"},
      {"btLG", "I", "GEN-CLOSE", 7, Cyan, "I do gerador"},
      {"btDG", "O", "GEN-OPEN", 8, Black, "O do gerador"},
      {"btLR", "I", "MAINS-CLOSE", 9, Cyan, "I da rede"},
      {"btDR", "O", "MAINS-OPEN", 10, Black, "O da rede"},
  }};
  static constexpr const char* ManualOnly[] = {"btPt", "btPr", "btLG", "btDG", "btLR", "btDR"};

  TRemoteKeys(app::TFormModel& Model, params::TControllerRequests& Requests);

  void MouseDown(const std::string& Key);  // pressed look
  void MouseUp(const std::string& Key);    // released look
  // Sends the key's code; false when the key is not offered now or the link is closed. Sent
  // runs once the controller confirmed the key.
  bool Click(const std::string& Key, std::function<void()> Sent = {});
  // The question a key asks before it goes (START and STOP move the engine), or nullptr.
  static const char* Question(const std::string& Key);
  // "Tecla START enviada ao controlador".
  static std::string SentText(const std::string& Key);
  // The key of a name as the command line gives it (AUTO, GEN-CLOSE, ...), or nullptr.
  static const TKey* ByCommand(const std::string& Command);
  static bool NeedsManual(const TKey& Key);

 private:
  static const TKey* ByName(const std::string& Name);

  app::TFormModel& FModel;
  params::TControllerRequests& FRequests;
};

}  // namespace monitor
