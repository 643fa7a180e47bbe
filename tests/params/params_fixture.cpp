/*
 * Fills a fake controller with known register values and drives the form against it, so a test can
 * connect, download and then inspect the result. The constructor loads the registers before the
 * form exists, and the device factory puts that same controller behind the form's link. Connect
 * has to succeed before Download is useful. Both then pump the loop in short real sleeps until a
 * counter or the idle state shows the outcome. QueriesFrom and Describe turn the controller's
 * request log into short strings for comparison.
 */
#include "params_fixture.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace paramstest {

using namespace std::chrono_literals;

std::optional<std::string> TScriptedPlatform::Answer(const std::string& Dialog,
                                                     const std::string& Filter) {
  // Both file dialogs draw on one queue, so answers go out in the order the dialogs open. The
  // question is logged even when the queue is empty.
  Asked.push_back({Dialog, Filter});
  if (Answers.empty()) return std::nullopt;
  auto A = Answers.front();
  Answers.pop_front();
  return A;
}

std::optional<std::string> TScriptedPlatform::OpenFileDialog(const std::string& Dialog,
                                                             const std::string& Filter) {
  return Answer(Dialog, Filter);
}

std::optional<std::string> TScriptedPlatform::SaveFileDialog(const std::string& Dialog,
                                                             const std::string& Filter) {
  return Answer(Dialog, Filter);
}

std::string ReadBytes(const std::string& Path) {
  // A file that cannot be opened reads as an empty string, not as an error.
  std::ifstream In(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& Path, const std::string& Bytes) {
  std::ofstream(Path, std::ios::binary) << Bytes;
}

ParamsFixture::ParamsFixture() {
  auto& C = *Controller;
  std::vector<std::uint16_t> Hold(25, 0);
  Hold[0] = plant::Model;
  Hold[1] = plant::Variant;
  Hold[2] = 345;
  Hold[3] = (24 << 9) | (7 << 5) | 3;
  // These three words give the index of the last name, not the number of names: 2 here means three
  // input names, at registers 3001 to 3003.
  Hold[13] = 2;
  Hold[14] = 1;
  Hold[15] = 1;
  Hold[17] = 0x0001;
  Hold[18] = 1u << 14;
  C.Set(10001, Hold);
  // Names are stored one byte per character; the download test expects them back as UTF-8.
  C.SetText(3001, "N\xE3o Utilizada");
  C.SetText(3002, "Parada de Emerg\xEAncia");
  // The explicit length keeps the text behind the leading zero byte; without it the string would
  // end at once and hold nothing.
  C.SetText(3003, std::string("\0junk after the end", 19));
  C.SetText(3101, "N\xE3o Utilizada");
  C.SetText(3102, "Alarme");
  C.SetText(3201, "Diesel");
  C.SetText(3202, "G\xE1s");
  for (int K = 1; K <= 105; ++K) {
    C.Set(static_cast<std::uint16_t>(1200 + K), {plant::Lower(K)});
    C.Set(static_cast<std::uint16_t>(2200 + K), {plant::Upper(K)});
  }
  // Word 140 is filled although the download reads only 139 words, so a read that went too far
  // would show up as 240.
  for (int K = 1; K <= 140; ++K) C.Set(static_cast<std::uint16_t>(5000 + K), {plant::Parameter(K)});
  for (int K = 0; K < 75; ++K) C.Set(static_cast<std::uint16_t>(4000 + K), {plant::Curve(K)});
  C.Set(14080, {33, 295, 367, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 3});

  Form = std::make_unique<suite::TForm1>(Loop, Platform);
  Form->Link.ModbusConnection1.DeviceFactory = [this](const std::string&, std::string*) {
    return MakeDevice(Controller);
  };
  Form->FormCreate();
}

ParamsFixture::~ParamsFixture() {
  // Members are destroyed in reverse order, so without this the folder would go before the form.
  Form.reset();
}

void ParamsFixture::SetHold(int Word, std::uint16_t Value) {
  Controller->Set(static_cast<std::uint16_t>(10001 + Word), {Value});
}

bool ParamsFixture::Connect() {
  const auto Before = Form->Ident.Identifications;
  Form->Link.BUTTON1Click();
  Loop.Advance(150ms);  // the scan opens the port and asks for the identification block
  // Comparing with the earlier count keeps a second Connect from passing on an old identification.
  // The wait gives up after 2000 rounds of at least 1 ms.
  for (int I = 0; I < 2000 && Form->Ident.Identifications == Before; ++I) {
    Loop.RunPending();
    std::this_thread::sleep_for(1ms);
  }
  return Form->Ident.Identifications > Before;
}

bool ParamsFixture::Settle() {
  for (int I = 0; I < 5000; ++I) {
    Loop.RunPending();
    // Checked after the pending work has run, because a completion may already have queued the
    // next request of the chain.
    if (Form->Requests.Idle()) return true;
    std::this_thread::sleep_for(1ms);
  }
  return false;
}

bool ParamsFixture::Download() {
  const auto Before = Form->ReadCycle.Cycles;
  Form->ReadCycle.Image1Click({});
  // A chain stopped by a failure also becomes idle, so only a higher cycle count proves that the
  // download finished.
  return Settle() && Form->ReadCycle.Cycles > Before;
}

void ParamsFixture::Tick() {
  Loop.Advance(1000ms);
}

std::vector<TFakeController::TQuery> ParamsFixture::QueriesFrom(std::size_t Index) const {
  auto All = Controller->Queries();
  if (Index >= All.size()) return {};
  return {All.begin() + static_cast<std::ptrdiff_t>(Index), All.end()};
}

std::string Describe(const TFakeController::TQuery& Q) {
  return std::to_string(Q.Function) + " " + std::to_string(Q.Start) + " " + std::to_string(Q.Count);
}

std::vector<std::string> Describe(const std::vector<TFakeController::TQuery>& Queries) {
  std::vector<std::string> Out;
  for (const auto& Q : Queries) Out.push_back(Describe(Q));
  return Out;
}

}  // namespace paramstest
