#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/com_port.h"
#include "app/controller_link.h"
#include "app/form_model.h"
#include "app/main_timers.h"
#include "app/platform.h"
#include "app/tool_bar.h"
#include "firmware/image_file.h"
#include "firmware/packet_splitter.h"
#include "loop/event_loop.h"

namespace firmware {

// Sends a new firmware image to the controller over its own serial port. The Modbus link is
// closed and the port opened as a plain byte stream; one start frame announces the image's
// size and model, then the controller asks for the image chunk by chunk ("?" the next chunk,
// "z" the next chunk's size, "$" done, anything else: from the beginning). Four seconds after
// "$" the window starts afresh and reconnects.
//
// The requests are answered on the port's reader thread, the moment they arrive: a hop to
// the user-interface thread before each chunk cost a sizeable share of the wire time. That
// thread only shows the progress, which the reader posts to it when the gauge moves. One lock
// keeps the answers, the start frame and a new image in order.
class TFirmwareTransfer {
 public:
  static constexpr std::int32_t Capacity = ImageCapacity;
  static constexpr std::uint16_t FullChunk = 256;
  static constexpr const char* Filter = "Arquivos binarios|*.Bin";

  TFirmwareTransfer(loop::TEventLoop& Loop, app::TFormModel& Model, app::TMainTimers& Timers,
                    app::TToolBar& ToolBar, app::TPlatform& Platform, app::TControllerLink& Link,
                    app::TComPort& ComPort1);
  // Stops the port's reader, which answers through this object.
  ~TFirmwareTransfer();
  TFirmwareTransfer(const TFirmwareTransfer&) = delete;
  TFirmwareTransfer& operator=(const TFirmwareTransfer&) = delete;

  void Image5Click();         // prepare: the page, the gauge at 0
  void SpeedButton39Click();  // load an image and open the port
  // The same with the file chosen (nothing: the dialog was cancelled).
  void Load(const std::optional<std::string>& Chosen);
  void SpeedButton40Click();  // the start frame
  // One request of the controller, as the splitter cut it out, answered and shown; on the
  // user-interface thread.
  void inicioPacket(const std::string& Str);

  // The 17-byte start frame of the image in memory.
  std::array<std::uint8_t, 17> StartFrame() const;
  // Whether an image is loaded and the port is open, so a transfer can start.
  bool Ready() const;

  // Set by the window's core: what preparing the page also stops elsewhere.
  std::function<void()> OnPrepare;
  // Whenever the gauge moves (a whole percent or a whole degree of its arc), and once "Fim"
  // is sent.
  std::function<void()> OnProgress;
  std::function<void()> OnFinished;

  // The image loaded (empty until one is), exactly as long as its file.
  std::vector<std::uint8_t> BUFFER;
  std::int32_t NumRead = 0;
  std::string filefrom;
  std::uint8_t model0 = 0, model1 = 0, model2 = 0, model3 = 0;
  std::uint16_t fullFrame = 0;
  std::int32_t notFullFrame = 0;
  std::uint16_t frameSize = 0;
  std::atomic<std::int32_t> posicaoOta = 0;  // read by progress watchers on other threads
  std::atomic<bool> Finished = false;        // "Fim" sent
  // Why the port could not be opened for the transfer, in plain English (the page's hint
  // says it in the window's words); empty when it opened.
  std::string PortCause;
  TPacketSplitter inicio;

 private:
  // What answering a request changed, for the window to show.
  enum class TAnswered { Nothing, Chunk, End };
  // Answers Str on the port (under FLock); Position is where the image stands after it.
  TAnswered Answer(const std::string& Str, std::int32_t& Position);
  // On the user-interface thread.
  void Show(TAnswered What, std::int32_t Position);
  // On the reader thread: every request in Bytes answered, its progress posted.
  void AnswerInReader(const std::string& Bytes);
  bool ReadImage();
  void Arm();
  // Whether the gauge shows Position otherwise than what it shows now; on the reader thread.
  bool GaugeMoves(std::int32_t Position);
  void TakeChunk();
  void SendChunk();
  void Progress(std::int32_t Position);
  void PortFailed(const std::string& Reason);

  loop::TEventLoop& FLoop;
  app::TFormModel& FModel;
  app::TMainTimers& FTimers;
  app::TToolBar& FToolBar;
  app::TPlatform& FPlatform;
  app::TControllerLink& FLink;
  app::TComPort& FPort;
  std::mutex FLock;
  // The gauge's whole percent and whole degree, as last posted to the window (under FLock).
  using TGaugeStep = std::pair<std::int64_t, std::int64_t>;
  std::optional<TGaugeStep> FShown;
};

}  // namespace firmware
