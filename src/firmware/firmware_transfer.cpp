#include "firmware/firmware_transfer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "firmware/crc16_text.h"

namespace firmware {

namespace {
constexpr std::uint16_t LoaderRegister = 33001;
constexpr std::int32_t ModelBytes = 4;

std::uint8_t HexByte(const std::string& Text, std::size_t At) {
  return static_cast<std::uint8_t>(std::stoul(Text.substr(At, 2), nullptr, 16));
}
}  // namespace

TFirmwareTransfer::TFirmwareTransfer(loop::TEventLoop& Loop, app::TFormModel& Model,
                                     app::TMainTimers& Timers, app::TToolBar& ToolBar,
                                     app::TPlatform& Platform, app::TControllerLink& Link,
                                     app::TComPort& ComPort1)
    : FLoop(Loop),
      FModel(Model),
      FTimers(Timers),
      FToolBar(ToolBar),
      FPlatform(Platform),
      FLink(Link),
      FPort(ComPort1) {
  FModel.Declare("Label41", app::Captioned("Transferir um novo firmware para o controlador"));
  FModel.Declare("SpeedButton39", app::Captioned("Abrir (Neste computador)"));
  FModel.Declare("SpeedButton40", app::Hidden());
  FModel.Declare("SpeedButton38", app::Captioned("Verificar atualização Online")).Enabled = false;
  FModel.Declare("Layout8");
  FModel.Declare("Arc7").EndAngle = 360;
  FModel.Declare("Arc8");
  FModel.Declare("Label17", app::Captioned("0%"));
  FModel.Declare("imgArrowUp", app::Hidden());
  FModel.Declare("lblImagem");
  // On the reader thread, under the lock: each request answered, and the window told when
  // its gauge moves, at once (a batch of requests may end in a write that blocks). Telling
  // it of every chunk woke the user-interface thread 200 times a second at 512000, and each
  // of those wake-ups competed with the next answer for the processor.
  inicio.OnPacket = [this](const std::string& Packet) {
    std::int32_t Position = 0;
    const TAnswered What = Answer(Packet, Position);
    if (What == TAnswered::Nothing) return;
    if (What == TAnswered::Chunk && !GaugeMoves(Position)) return;
    FLoop.Post([this, What, Position] { Show(What, Position); });
  };
  FPort.OnDataInReader = [this](const std::string& Bytes) { AnswerInReader(Bytes); };
  FPort.OnFailure = [this](const std::string& Reason) { PortFailed(Reason); };
}

TFirmwareTransfer::~TFirmwareTransfer() {
  FPort.Close();
}

void TFirmwareTransfer::Image5Click() {
  // The page takes the controller's port: the link closes now rather than at the choice of an
  // image, so the status line, the plug and the port agree while the page waits, and
  // Conectar leads back in one press. Its close shows the start page; this page comes after.
  FLink.ModbusConnection1.Close();
  FModel["Arc8"].EndAngle = 0;
  FModel["Label17"].Text = "0%";
  FModel["Layout8"].Visible = true;
  FModel["SpeedButton40"].Visible = false;
  FModel["imgArrowUp"].Visible = false;
  FModel["Tabcontrol1"].ActivePage = "TabItem3";
  FModel["fileMngr"].Visible = false;
  FTimers.Timer7.SetEnabled(false);
  if (OnPrepare) OnPrepare();
  for (const char* Node : {"Param", "rede", "gerador"}) FModel[Node].Expanded = false;
  FToolBar.showDialog(true);
  FToolBar.disabDn();
}

bool TFirmwareTransfer::ReadImage() {
  if (filefrom.empty() || !std::ifstream(filefrom)) return false;
  // A file that cannot be used leaves the image in memory, and the page says why.
  TImageFile Image;
  try {
    Image = ReadImageFile(filefrom);
  } catch (const app::TFailure&) {
    FModel["lblImagem"].Text.clear();
    throw;
  }
  BUFFER = std::move(Image.Bytes);
  NumRead = static_cast<std::int32_t>(BUFFER.size());
  // The model bytes go with the image, whether the port opens or not.
  model0 = Image.Model[0];
  model1 = Image.Model[1];
  model2 = Image.Model[2];
  model3 = Image.Model[3];
  FModel["lblImagem"].Text = "Imagem " + std::filesystem::path(filefrom).filename().string() +
                             ": " + std::to_string(NumRead) + " bytes, bytes de modelo " +
                             ModelBytesText(Image);
  return true;
}

void TFirmwareTransfer::SpeedButton39Click() {
  Load(FPlatform.OpenFileDialog("firmware", Filter));
}

void TFirmwareTransfer::Load(const std::optional<std::string>& Chosen) {
  // Whatever fails below, the page ends with the send button offered only when it can work.
  struct TShowPage {
    TFirmwareTransfer& T;
    ~TShowPage() {
      T.FModel["Tabcontrol1"].ActivePage = "TabItem3";
      T.FModel["SpeedButton40"].Visible = true;
      T.FModel["SpeedButton40"].Enabled = T.Ready();
      T.FModel["imgArrowUp"].Visible = true;
    }
  } ShowPage{*this};
  // The plain port is held only while a transfer is under way (an image loaded for it). A
  // dialog cancelled with none under way, as after a finished transfer, starts nothing: no
  // port is held behind a window that says it is disconnected, and Conectar finds it free.
  if (!Chosen && !FPort.Active()) return;
  FLink.ModbusConnection1.Close();
  if (Chosen) filefrom = *Chosen;
  {
    // The port may still be open from an earlier image, its reader answering with it.
    std::lock_guard Lock(FLock);
    if (!ReadImage()) return;
    inicio.Clear();
  }
  try {
    FPort.Open();
    FModel["SpeedButton40"].Hint.clear();
    PortCause.clear();
  } catch (const app::TFailure& E) {
    FModel["SpeedButton40"].Hint = E.what();
    PortCause = E.Plain();
  } catch (const std::exception& E) {
    FModel["SpeedButton40"].Hint = E.what();
    PortCause = E.what();
  }
}

bool TFirmwareTransfer::Ready() const {
  return NumRead >= ModelBytes && FPort.Active();
}

std::array<std::uint8_t, 17> TFirmwareTransfer::StartFrame() const {
  const auto Size = static_cast<std::uint32_t>(NumRead);
  std::array<std::uint8_t, 17> F = {0x01,
                                    0x10,
                                    static_cast<std::uint8_t>(LoaderRegister >> 8),
                                    static_cast<std::uint8_t>(LoaderRegister & 0xFF),
                                    0x00,
                                    0x04,
                                    0x08,
                                    static_cast<std::uint8_t>(Size >> 24),
                                    static_cast<std::uint8_t>(Size >> 16),
                                    static_cast<std::uint8_t>(Size >> 8),
                                    static_cast<std::uint8_t>(Size),
                                    model0,
                                    model1,
                                    model2,
                                    model3,
                                    0,
                                    0};
  const std::string Crc = CRC16(F.data(), 15);
  F[15] = HexByte(Crc, 0);
  F[16] = HexByte(Crc, 2);
  return F;
}

void TFirmwareTransfer::Arm() {
  fullFrame = static_cast<std::uint16_t>(NumRead / FullChunk);
  notFullFrame = NumRead % FullChunk;
  Finished = false;
  FShown.reset();
}

bool TFirmwareTransfer::GaugeMoves(std::int32_t Position) {
  if (NumRead <= 0) return false;
  const std::int64_t At = Position;
  const TGaugeStep Step{At * 100 / NumRead, At * 360 / NumRead};
  if (FShown == Step) return false;
  FShown = Step;
  return true;
}

void TFirmwareTransfer::SpeedButton40Click() {
  if (!Ready()) return;
  FModel["Layout8"].Visible = true;
  FModel["Arc8"].EndAngle = 0;
  const auto Frame = StartFrame();
  // The first request may come before the write returns; the count is ready for it.
  std::lock_guard Lock(FLock);
  Arm();
  FPort.Write(Frame.data(), Frame.size());
}

void TFirmwareTransfer::TakeChunk() {
  if (fullFrame > 0) {
    --fullFrame;
    frameSize = FullChunk;
  } else {
    frameSize = static_cast<std::uint16_t>(notFullFrame);
  }
  // Never a byte from beyond the image: once it is all out, a request gets nothing.
  const std::int32_t Left = std::max(0, NumRead - posicaoOta);
  frameSize = static_cast<std::uint16_t>(std::min<std::int32_t>(frameSize, Left));
}

void TFirmwareTransfer::SendChunk() {
  if (frameSize > 0) FPort.Write(BUFFER.data() + posicaoOta, frameSize);
  posicaoOta += frameSize;
}

void TFirmwareTransfer::Progress(std::int32_t Position) {
  if (NumRead <= 0) return;
  FModel["Label17"].Text = std::to_string(std::int64_t{Position} * 100 / NumRead) + "%";
  FModel["Arc8"].EndAngle = static_cast<double>(Position) / NumRead * 360.0;
  if (OnProgress) OnProgress();
}

void TFirmwareTransfer::inicioPacket(const std::string& Str) {
  std::int32_t Position = 0;
  TAnswered What;
  {
    std::lock_guard Lock(FLock);
    What = Answer(Str, Position);
  }
  Show(What, Position);
}

void TFirmwareTransfer::AnswerInReader(const std::string& Bytes) {
  std::lock_guard Lock(FLock);
  inicio.Feed(Bytes);
}

void TFirmwareTransfer::Show(TAnswered What, std::int32_t Position) {
  if (What == TAnswered::Chunk) Progress(Position);
  if (What == TAnswered::End) {
    FTimers.Timer4.SetEnabled(true);
    Finished = true;
    if (OnFinished) OnFinished();
  }
}

TFirmwareTransfer::TAnswered TFirmwareTransfer::Answer(const std::string& Str,
                                                       std::int32_t& Position) {
  TAnswered What = TAnswered::Nothing;
  if (Str == "$") {
    FPort.WriteStr("Fim");
    What = TAnswered::End;
  } else if (Str == "?") {
    TakeChunk();
    SendChunk();
    What = TAnswered::Chunk;
  } else if (Str == "z") {
    TakeChunk();
    if (frameSize > 0) {
      const std::uint8_t Size[] = {0x72, static_cast<std::uint8_t>(frameSize >> 8),
                                   static_cast<std::uint8_t>(frameSize & 0xFF)};
      FPort.Write(Size, sizeof Size);
    }
  } else {
    // From the beginning: the whole image again, with its chunks counted afresh.
    Arm();
    posicaoOta = 0;
    TakeChunk();
    SendChunk();
  }
  Position = posicaoOta;
  return What;
}

void TFirmwareTransfer::PortFailed(const std::string& Reason) {
  FModel["SpeedButton40"].Enabled = false;
  const bool Midway = posicaoOta > 0 && !Finished;
  throw app::TFailure("A porta " + FPort.Port + " deixou de responder" +
                          (Midway ? " durante a transferência do firmware" : "") + ": " + Reason,
                      FPort.Port + " failed: " + Reason);
}

}  // namespace firmware
