#include "params/write_cycle.h"

#include <cstdint>

namespace params {

namespace {
constexpr std::uint32_t LampGreen = 0xFF1E801E;

// The tag rides in the transaction's user data, so a confirmation is always dispatched on
// the tag of its own write; a write that did not come through here has none, which is the
// neutral tag.
void* TagData(int Tag) {
  return reinterpret_cast<void*>(static_cast<std::intptr_t>(Tag));
}
int TagOf(void* Data) {
  return static_cast<int>(reinterpret_cast<std::intptr_t>(Data));
}

const TWriteBlock& Block(int Number) {
  return WriteBlocks()[static_cast<std::size_t>(Number - 1)];
}
}  // namespace

TWriteCycle::TWriteCycle(app::TFormModel& Model, app::TMainTimers& Timers, app::TToolBar& ToolBar,
                         app::TIdentification& Ident, TParameterImage& Image,
                         TControllerRequests& Requests, TReadCycle& Reads)
    : FModel(Model),
      FTimers(Timers),
      FToolBar(ToolBar),
      FIdent(Ident),
      FImage(Image),
      FRequests(Requests),
      FReads(Reads) {
  FTimers.Timer3.OnTimer = [this] { Timer3Timer(); };
}

void TWriteCycle::Timer3Timer() {
  savepar1 = savepar2 = savepar3 = saveFeriado = false;
  bool Differs = false;
  bool* Flags[] = {&savepar1, &savepar2, &savepar3};
  for (int N = 1; N <= 3; ++N) {
    const TWriteBlock& B = Block(N);
    for (int K = B.First; K <= B.Last; ++K) {
      if (FImage.Parametro[K] != FImage.oldPar[K]) *Flags[N - 1] = Differs = true;
    }
  }
  for (int K = 0; K < TParameterImage::HolidayWords; ++K) {
    if (FImage.feriado[K] != FImage.oldFer[K]) saveFeriado = Differs = true;
  }
  if (Differs && FIdent.moduloConectado == FIdent.moduloAberto) {
    FToolBar.habUp();
  } else {
    FToolBar.disabUp();
  }
  FModel["Rectangle3"].Visible = false;
}

void TWriteCycle::Image2Click() {
  FToolBar.disabUp();
  // The button never sends a parameter set of another variant, even a click that reached it.
  if (FIdent.moduloConectado != FIdent.moduloAberto) return;
  UploadChanged();
}

void TWriteCycle::UploadChanged() {
  if ((savepar1 || savepar2 || savepar3 || saveFeriado) && OnUploadStart) OnUploadStart();
  if (savepar1) {
    savebloco1();
  } else if (savepar2) {
    savebloco2();
  } else if (savepar3) {
    savebloco3();
  } else if (saveFeriado) {
    saveFer();
  }
}

void TWriteCycle::savebloco1() {
  savepar1 = false;
  SendBlock(Block(1));
}

void TWriteCycle::savebloco2() {
  savepar2 = false;
  SendBlock(Block(2));
}

void TWriteCycle::savebloco3() {
  savepar3 = false;
  SendBlock(Block(3));
}

void TWriteCycle::SendBlock(const TWriteBlock& B) {
  modbus::TRegValues Buffer(FImage.Parametro.begin() + B.First,
                            FImage.Parametro.begin() + B.Last + 1);
  Write(B.Tag, B.Start, Buffer, B.First, B.Last);
}

void TWriteCycle::saveFer() {
  const TWriteBlock& B = Block(4);
  FImage.feriado[16] = static_cast<std::uint16_t>(FImage.ferCount - 1);
  // The shadow is refreshed by the confirmation, as for the parameter blocks: a holiday write
  // that fails is offered again by the next tick.
  Write(B.Tag, B.Start, modbus::TRegValues(FImage.feriado.begin(), FImage.feriado.end()), B.First,
        B.Last);
}

void TWriteCycle::Write(int Tag, std::uint16_t Start, const modbus::TRegValues& Values, int First,
                        int Last) {
  writeFrom = Tag;
  _start = First;
  _end = Last;
  FRequests.Write(Start, Values, TagData(Tag));
}

void TWriteCycle::WriteUntagged(std::uint16_t Start, const modbus::TRegValues& Values) {
  Write(tag::Neutral, Start, Values, 0, 0);
}

void TWriteCycle::modbusClient1MultipleRegistersWrite(const modbus::TTransactionInfo& Info,
                                                      std::uint16_t StartReg,
                                                      std::uint16_t RegCount,
                                                      const modbus::TRegValues& RegValues) {
  if (Info.Reply != modbus::srNormalReply) return;
  const int Tag = TagOf(Info.UserData);
  if (const TWriteBlock* B = BlockOfTag(Tag)) {
    // The shadow takes what the controller confirmed holding: the values the write carried,
    // not what the image holds by now.
    for (std::size_t I = 0;
         I < RegValues.size() && B->First + I <= static_cast<std::size_t>(B->Last); ++I) {
      if (B->Number == 4) {
        FImage.oldFer[B->First + I] = RegValues[I];
      } else {
        FImage.oldPar[B->First + I] = RegValues[I];
      }
    }
    if (OnBlockConfirmed) OnBlockConfirmed(*B, RegValues);
    if (OnConfirmed) OnConfirmed(Tag);
    if (!ContinueAfter(B->Number) && OnUploadEnd) OnUploadEnd();
    return;
  }
  switch (Tag) {
    case tag::Curve:
      FModel["okSensor"].Visible = false;
      FReads.ReadBackCurve(StartReg, RegCount, RegValues);
      break;
    case tag::ReferenceVoltages:
      FModel["ledV"].Fill = LampGreen;
      break;
    case tag::ReferenceCurrents:
      FModel["ledA"].Fill = LampGreen;
      break;
    default:
      break;
  }
  if (OnConfirmed) OnConfirmed(Tag);
}

bool TWriteCycle::ContinueAfter(int Number) {
  if (Number < 2 && savepar2) {
    savebloco2();
  } else if (Number < 3 && savepar3) {
    savebloco3();
  } else if (Number < 4 && saveFeriado) {
    saveFer();
  } else {
    return false;
  }
  return true;
}

}  // namespace params
