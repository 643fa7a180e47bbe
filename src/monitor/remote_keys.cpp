/*
 * Draws the remote keys on the form and turns a click into one write of the key's code to the key
 * register. The constructor declares a button for each entry of Keys, and the other methods find
 * their entry by button name, or by command name through ByCommand. Whether a key may be sent is
 * read from the button's Enabled state, which lives in the form model and can change after
 * construction.
 */
#include "monitor/remote_keys.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

#include "app/controller_registers.h"

namespace monitor {

TRemoteKeys::TRemoteKeys(app::TFormModel& Model, params::TControllerRequests& Requests)
    : FModel(Model), FRequests(Requests) {
  for (const TKey& K : Keys) {
    auto& C = FModel.Declare(K.Name, app::Captioned(K.Text));
    C.Fill = K.Colour;
    C.TextColor = White;
    // Keys that need MANUAL start disabled, so Click refuses them until the button is enabled
    // elsewhere.
    C.Enabled = !NeedsManual(K);
  }
}

const TRemoteKeys::TKey* TRemoteKeys::ByName(const std::string& Name) {
  for (const TKey& K : Keys) {
    if (Name == K.Name) return &K;
  }
  return nullptr;
}

const TRemoteKeys::TKey* TRemoteKeys::ByCommand(const std::string& Command) {
  // Typed in any case: "stop", "Stop" and "STOP" are one key.
  const auto Same = [](const std::string& A, const char* B) {
    // The lengths are compared first because std::equal takes its count from A alone and would
    // otherwise run past the end of a shorter B.
    return A.size() == std::strlen(B) && std::equal(A.begin(), A.end(), B, [](char X, char Y) {
             // std::toupper is undefined for negative values other than EOF, which a plain char
             // can hold for accented letters.
             return std::toupper(static_cast<unsigned char>(X)) ==
                    std::toupper(static_cast<unsigned char>(Y));
           });
  };
  for (const TKey& K : Keys) {
    if (Same(Command, K.Command)) return &K;
  }
  return nullptr;
}

bool TRemoteKeys::NeedsManual(const TKey& Key) {
  for (const char* N : ManualOnly) {
    if (std::strcmp(N, Key.Name) == 0) return true;
  }
  return false;
}

void TRemoteKeys::MouseDown(const std::string& Key) {
  if (const TKey* K = ByName(Key)) {
    FModel[K->Name].Fill = 0;
    FModel[K->Name].TextColor = K->Colour;
  }
}

void TRemoteKeys::MouseUp(const std::string& Key) {
  if (const TKey* K = ByName(Key)) {
    FModel[K->Name].Fill = K->Colour;
    FModel[K->Name].TextColor = White;
  }
}

bool TRemoteKeys::Click(const std::string& Key, std::function<void()> Sent) {
  const TKey* K = ByName(Key);
  // An unknown name and a disabled button both return false before anything is written, and Sent
  // is then not called.
  if (!K || !FModel[K->Name].Enabled) return false;
  return FRequests.WriteSingle(reg::RemoteKey, K->Code, std::move(Sent));
}

const char* TRemoteKeys::Question(const std::string& Key) {
  const TKey* K = ByName(Key);
  if (!K) return nullptr;
  if (std::strcmp(K->Command, "START") == 0)
    return "Dar partida no motor do grupo gerador pelo controlador?";
  if (std::strcmp(K->Command, "STOP") == 0)
    return "Parar o motor do grupo gerador pelo controlador?";
  return nullptr;
}

std::string TRemoteKeys::SentText(const std::string& Key) {
  const TKey* K = ByName(Key);
  return K ? std::string("Tecla ") + K->Said + " enviada ao controlador" : std::string();
}

}  // namespace monitor
