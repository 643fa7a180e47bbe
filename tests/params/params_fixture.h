#pragma once

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fake_controller.h"
#include "loop/virtual_event_loop.h"
#include "suite/main_form.h"

namespace paramstest {

// The machine as a test scripts it: one port with the fake controller behind it, and file
// dialogs that give the answers queued in advance (nothing queued: the user cancels).
class TScriptedPlatform : public app::TPlatform {
 public:
  struct TAsked {
    std::string Dialog, Filter;
  };
  std::vector<std::string> Ports = {"ttyFAKE"};
  std::string WorkDir = "/opt/torvan/bin";
  std::deque<std::optional<std::string>> Answers;
  std::vector<TAsked> Asked;
  std::vector<std::string> Messages;  // shown to the user

  std::vector<std::string> SerialPorts() override { return Ports; }
  std::string WorkingDirectory() override { return WorkDir; }
  std::chrono::system_clock::time_point Now() override { return {}; }
  std::optional<std::string> OpenFileDialog(const std::string& Dialog,
                                            const std::string& Filter) override;
  std::optional<std::string> SaveFileDialog(const std::string& Dialog,
                                            const std::string& Filter) override;
  void ShowMessage(const std::string& Text) override { Messages.push_back(Text); }
  // Questions get the answers queued in advance (nothing queued: no).
  std::deque<bool> Yes;
  std::vector<std::string> Questions;
  bool Ask(const std::string& Title, const std::string& Question) override {
    Questions.push_back(Title + "\n" + Question);
    if (Yes.empty()) return false;
    const bool A = Yes.front();
    Yes.pop_front();
    return A;
  }

 private:
  std::optional<std::string> Answer(const std::string& Dialog, const std::string& Filter);
};

using testsupport::TTempFolder;

std::string ReadBytes(const std::string& Path);
void WriteBytes(const std::string& Path, const std::string& Bytes);

// What the fake controller holds unless a test says otherwise.
namespace plant {
inline constexpr std::uint16_t Model = 0x6807;
inline constexpr std::uint16_t Variant = 3;
inline std::uint16_t Parameter(int Word) {
  return static_cast<std::uint16_t>(100 + Word);
}
inline std::uint16_t Lower(int Word) {
  return static_cast<std::uint16_t>(Word);
}
inline std::uint16_t Upper(int Word) {
  return static_cast<std::uint16_t>(1000 + Word);
}
inline std::uint16_t Curve(int Word) {
  return static_cast<std::uint16_t>(2 * Word + 1);
}
}  // namespace plant

// The main window's core on the virtual clock with the fake controller on its port.
class ParamsFixture : public testing::Test {
 protected:
  ParamsFixture();
  ~ParamsFixture() override;

  // Identification block words 13..15 (name counts) and 18 (bit 14: holidays) as a test
  // wants them; call before Connect.
  void SetHold(int Word, std::uint16_t Value);
  // Presses connect and waits until the controller is identified.
  [[nodiscard]] bool Connect();
  // Runs the completions the link hands over until no request of the parameter subsystem
  // is waiting.
  [[nodiscard]] bool Settle();
  // The download button, run to the end of its chain.
  [[nodiscard]] bool Download();
  // One change-tracking tick.
  void Tick();
  // The requests the controller received from the Index-th on.
  std::vector<TFakeController::TQuery> QueriesFrom(std::size_t Index) const;

  loop::TVirtualEventLoop Loop;
  TScriptedPlatform Platform;
  std::shared_ptr<TFakeController> Controller = std::make_shared<TFakeController>();
  std::unique_ptr<suite::TForm1> Form;
  TTempFolder Folder;
};

// "3 5001 54" for a query, to compare request lists in one line.
std::string Describe(const TFakeController::TQuery& Q);
std::vector<std::string> Describe(const std::vector<TFakeController::TQuery>& Queries);

}  // namespace paramstest
