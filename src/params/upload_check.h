#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/read_dispatcher.h"
#include "modbus/modbus_types.h"
#include "params/controller_requests.h"
#include "params/parameter_image.h"
#include "params/register_map.h"

namespace params {

// A word the controller did not take as it was sent: it clamped it or kept its old value.
struct TNotTaken {
  int Word = 0;          // parameter word, or holiday word
  bool Holiday = false;  // a word of the holiday table
  std::string Caption;   // as the pages name it, or "palavra N"
  std::uint16_t Sent = 0, Held = 0;
};

// The check after an upload: the blocks written are read back one after the other and
// compared with what was sent. The controller confirms a write before it has applied its
// limits, so the confirmation alone does not prove that a value arrived. Every word it did
// not take is listed, and the shadow takes what the controller holds, so the change tracking
// offers the difference again.
class TUploadCheck {
 public:
  enum class TState { Idle, Reading, Done, Failed };

  TUploadCheck(TParameterImage& Image, TControllerRequests& Requests, app::TReadDispatcher& Reads);

  // A new upload: nothing written yet.
  void Begin();
  // A block of the upload was confirmed with these values.
  void Confirmed(const TWriteBlock& Block, const modbus::TRegValues& Sent);
  // Reads back every confirmed block; Done runs when the last one is compared or a read got
  // no normal reply (State says which).
  void ReadBack(std::function<void()> Done);

  TState State() const { return FState; }
  const std::vector<TNotTaken>& NotTaken() const { return FNotTaken; }
  std::size_t Blocks() const { return FWritten.size(); }

  // "Tensão Mínima" or "palavra 17"; "feriado 3" for the holiday table.
  static std::string Caption(int Word, bool Holiday);
  // "Tensão Mínima: enviado 250 V, no controlador 240 V".
  static std::string Describe(const TNotTaken& W);

 private:
  struct TWritten {
    const TWriteBlock* Block;
    modbus::TRegValues Sent;
  };
  void Next();
  void Compare(const TWritten& W, const modbus::TRegValues& Held);
  void Finish(TState State);

  TParameterImage& FImage;
  TControllerRequests& FRequests;
  app::TReadDispatcher& FReads;
  std::vector<TWritten> FWritten;
  std::size_t FNext = 0;
  std::vector<TNotTaken> FNotTaken;
  TState FState = TState::Idle;
  std::function<void()> FDone;
};

}  // namespace params
