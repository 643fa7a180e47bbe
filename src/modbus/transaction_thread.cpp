#include "modbus/transaction_thread.h"

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>

#include "modbus/modbus_connection.h"
#include "modbus/modbus_error.h"
#include "modbus/reply_classifier.h"
#include "modbus/reply_length.h"

namespace modbus {

namespace {

void SleepMs(std::uint32_t Ms) {
  if (Ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(Ms));
}

bool NoValidReply(TServerReply Reply) {
  return Reply == srNone || Reply == srInvalidFrame;
}

// Linux threads share the process's scheduling class, so the priorities are niceness
// values of the worker thread. Raising above normal needs privileges; without them the
// worker simply stays at normal.
int NiceOf(int Priority) {
  static constexpr int Nice[] = {19, 10, 5, 0, -5, -10, -20};
  return Nice[std::clamp(Priority, 0, 6)];
}

void ApplyNice(pid_t Tid, int Priority) {
  if (Tid != 0) ::setpriority(PRIO_PROCESS, static_cast<id_t>(Tid), NiceOf(Priority));
}

}  // namespace

TTransactionThread::TTransactionThread(TModbusConnection& Connection, TSerialDevice& Device,
                                       std::uint64_t Generation)
    : FConnection(Connection),
      FDevice(Device),
      FGeneration(Generation),
      FCodec(Connection.Codec()),
      FPostFrameSend(static_cast<bool>(Connection.OnFrameSend)),
      FPostFrameReceive(static_cast<bool>(Connection.OnFrameReceive)),
      FRtsToggle(Connection.FlowControl() == fcRtsToggle),
      // Room for a 256-byte RTU frame, or a 255-byte frame as ASCII text.
      FInterimBufferSize(Connection.TransmissionMode() == tmRTU ? 256 : 513),
      FInputBuffer(static_cast<std::size_t>(FInterimBufferSize)),
      FOutputBuffer(static_cast<std::size_t>(FInterimBufferSize)),
      FPriority(static_cast<int>(Connection.ThreadPriority())) {}

TTransactionThread::~TTransactionThread() {
  Terminate();
  WaitFor();
}

void TTransactionThread::Start() {
  FThread = std::thread([this] { Execute(); });
}

void TTransactionThread::Terminate() {
  {
    std::lock_guard Lock(FQueueMutex);
    FTerminated = true;
  }
  FEvent.notify_all();
}

void TTransactionThread::WaitFor() {
  if (FThread.joinable()) FThread.join();
}

void TTransactionThread::SetPriority(int Priority) {
  FPriority = Priority;
  ApplyNice(FTid, Priority);
}

void TTransactionThread::Enqueue(std::unique_ptr<TModbusTransaction> Transaction) {
  {
    std::lock_guard Lock(FQueueMutex);
    FTransactionQueue.push_back(std::move(Transaction));
  }
  FEvent.notify_one();
}

std::int32_t TTransactionThread::CountQueued(
    const std::function<bool(const TModbusTransaction&)>& Match) const {
  std::lock_guard Lock(FQueueMutex);
  return static_cast<std::int32_t>(std::count_if(FTransactionQueue.begin(), FTransactionQueue.end(),
                                                 [&](const auto& T) { return Match(*T); }));
}

void TTransactionThread::DiscardQueued(
    const std::function<bool(const TModbusTransaction&)>& Match) {
  std::deque<std::unique_ptr<TModbusTransaction>> Freed;  // freed outside the lock
  std::lock_guard Lock(FQueueMutex);
  for (auto I = FTransactionQueue.size(); I-- > 0;) {
    if (Match(*FTransactionQueue[I])) {
      Freed.push_back(std::move(FTransactionQueue[I]));
      FTransactionQueue.erase(FTransactionQueue.begin() + static_cast<std::ptrdiff_t>(I));
    }
  }
}

void TTransactionThread::Execute() {
  FTid = static_cast<pid_t>(::syscall(SYS_gettid));
  // Frames end on a silence measured by poll(); the kernel's default timer slack (50 us)
  // would add itself to every one of them.
  ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  if (FPriority != tpNormal) ApplyNice(FTid, FPriority);
  try {
    switch (FCodec.ConnectionMode) {
      case cmClient:
        ClientExecute();
        break;
      case cmServer:
        ServerExecute();
        break;
      case cmMonitor:
        MonitorExecute();
        break;
      default:
        Raise(msg::InternalError);
    }
  } catch (...) {
    // Whatever ended the loop (a vanished port, a write time-out) closes the connection
    // on the user-interface thread after OnFatalThreadException.
    Post([E = std::current_exception()](TModbusConnection& C) { C.FatalException(E); });
  }
  {
    std::lock_guard Lock(FConnection.FSyncMutex);
    FConnection.FWorkerFinished = true;
  }
  FConnection.FSyncCv.notify_all();
}

void TTransactionThread::ClientExecute() {
  for (;;) {
    std::unique_ptr<TModbusTransaction> T;
    {
      std::unique_lock Lock(FQueueMutex);
      FEvent.wait(Lock, [&] { return FTerminated || !FTransactionQueue.empty(); });
      if (FTerminated) return;
      T = std::move(FTransactionQueue.front());
      FTransactionQueue.pop_front();
    }
    // An exception here frees T on the way out: a transaction in flight when the worker
    // dies gets no completion, and neither does one that closing cut short.
    if (!ProcessTransaction(*T)) return;
    if (T->Custom || T->Info.Address != 0) {
      // Freed with the posted work, after its completion ran (or without one).
      std::shared_ptr<TModbusTransaction> Done(std::move(T));
      Post([Done](TModbusConnection& C) { C.TransactionDone(*Done); });
    }
  }
}

bool TTransactionThread::ProcessTransaction(TModbusTransaction& T) {
  T.Info.Retries = 0;
  const std::int32_t QuerySize =
      FCodec.EncodeFrame(T.QueryBuffer(), FOutputBuffer.data(), FInterimBufferSize);
  const bool Broadcast = T.Info.Address == 0 && !T.Custom;
  for (;;) {
    const auto Timing = FConnection.Timing();
    if (FLineUnsettled && !AwaitQuietLine(Timing.ReceiveTimeout)) return false;
    if (FTerminated) return false;
    T.Info.Reply = srNone;
    ++T.Info.Retries;
    PostFrame(true, FOutputBuffer.data(), QuerySize);
    FDevice.Purge(true, false);
    if (!WriteFrame(QuerySize)) return false;
    if (Broadcast) {
      if (!Pause(Timing.TurnaroundDelay)) return false;
      T.Info.Reply = srNormalReply;
    } else {
      // A custom function's reply has no size anyone announces; ASCII frames have their own
      // end of line.
      std::optional<TReplyFrameEnd> End;
      const bool ByLength = Timing.CompleteFramesByLength || FDevice.FramesEndByLength();
      if (ByLength && FCodec.TransmissionMode == tmRTU && !T.Custom) {
        End.emplace(FOutputBuffer.data(), QuerySize, Timing.EchoQueryBeforeReply);
      }
      const TFrameEnd* EndPtr = End ? &*End : nullptr;
      do {
        if (FTerminated) return false;
        std::int32_t N = ReadFrame(EndPtr);
        if (FTerminated) return false;
        const std::uint8_t* Reply = FInputBuffer.data();
        if (Timing.EchoQueryBeforeReply && N >= QuerySize && QuerySize > 0 &&
            std::memcmp(Reply, FOutputBuffer.data(), static_cast<std::size_t>(QuerySize)) == 0) {
          if (N == QuerySize) {
            N = ReadFrame(EndPtr);  // the reply follows the echo
            if (FTerminated) return false;
          } else {
            Reply += QuerySize;
            N -= QuerySize;
          }
        }
        if (N > 0) PostFrame(false, Reply, N);

        T.Info.Reply = ClassifyReply(FCodec, T, Reply, N);
      } while (T.Info.Reply == srUnexpectedReply);
    }
    if (!Pause(Timing.RefetchDelay)) return false;
    FLineUnsettled = NoValidReply(T.Info.Reply);
    if (!FLineUnsettled || T.Info.Retries >= Timing.MaxRetries) return true;
  }
}

bool TTransactionThread::AwaitQuietLine(std::uint32_t ReceiveTimeout) {
  // A reply may come up to one receive time-out late: read until a read of a whole receive
  // time-out brings nothing, dropping what the line says meanwhile. Without a receive
  // time-out nothing is ever late, and such a read would have no end.
  if (ReceiveTimeout > 0) {
    while (!FTerminated && FDevice.Read(FInputBuffer.data(), FInputBuffer.size()) > 0) {
    }
  }
  FLineUnsettled = false;
  return !FTerminated;
}

bool TTransactionThread::Pause(std::uint32_t Ms) {
  if (Ms > 0) {
    std::unique_lock Lock(FQueueMutex);
    FEvent.wait_for(Lock, std::chrono::milliseconds(Ms), [&] { return FTerminated.load(); });
  }
  return !FTerminated;
}

std::int32_t TTransactionThread::ReadFrame(const TFrameEnd* End) {
  auto N = static_cast<std::int32_t>(
      End ? FDevice.ReadFrame(FInputBuffer.data(), FInputBuffer.size(), *End)
          : FDevice.Read(FInputBuffer.data(), FInputBuffer.size()));
  FConnection.DoPreprocessIncomingFrame(FInputBuffer.data(), FInterimBufferSize, N);
  // Whatever a preprocessing handler says, the count never leaves the read area.
  return std::clamp(N, 0, FInterimBufferSize);
}

bool TTransactionThread::WriteFrame(std::int32_t Size) {
  FConnection.DoBeforeFrameSendAsync();
  if (FRtsToggle) FDevice.SetRTS(true);
  const auto Written = static_cast<std::int32_t>(
      FDevice.Write(FOutputBuffer.data(), static_cast<std::size_t>(Size)));
  if (Written != Size) {
    if (FRtsToggle) FDevice.SetRTS(false);
    // Closing stops a write that has no time-out of its own: not a failure of the port.
    if (FTerminated) return false;
    Raise(msg::SendFailed, Size, Written);
  }
  if (FRtsToggle) {
    FDevice.Drain();
    SleepMs(FConnection.Timing().RTSHoldDelay);
    FDevice.SetRTS(false);
  }
  FConnection.DoAfterFrameSendAsync();
  return true;
}

void TTransactionThread::Post(std::function<void(TModbusConnection&)> Fn) {
  FConnection.PostToUi(FGeneration, std::move(Fn));
}

void TTransactionThread::PostFrame(bool Sent, const std::uint8_t* Data, std::int32_t Size) {
  if (Size <= 0 || !(Sent ? FPostFrameSend : FPostFrameReceive)) return;
  auto Copy = std::make_shared<TFrameData>(Data, Data + Size);
  const auto At = std::chrono::steady_clock::now();
  Post([Sent, Copy, At](TModbusConnection& C) {
    C.FFrameTime = At;
    if (Sent) {
      C.DoFrameSend(*Copy);
    } else {
      C.DoFrameReceive(*Copy);
    }
  });
}

void TTransactionThread::ServerExecute() {
  // One transaction serves for the life of the loop; shared so that a synchronous call
  // abandoned by a closing connection can still finish with it on the other thread.
  auto T = std::make_shared<TModbusTransaction>(FConnection.TransactionBufferCapacity());
  while (!FTerminated) {
    const std::int32_t N = ReadFrame();
    if (FTerminated) return;
    if (N > 0) PostFrame(false, FInputBuffer.data(), N);
    if (N == 0 || !FCodec.DecodeFrame(FInputBuffer.data(), T->QueryBuffer(), N)) {
      FConnection.Synchronize([](TModbusConnection& C) { C.DoInvalidFrameDiscard(); });
      continue;
    }
    const std::uint8_t Address = TFrameCodec::FrameAddress(T->QueryBuffer());
    T->Info.Address = Address;
    T->ReplyBuffer().SetSize(0);
    const bool Ran =
        FConnection.Synchronize([T](TModbusConnection& C) { C.ProcessRemoteTransaction(*T); });
    if (!Ran || FTerminated || Address == 0) continue;
    const std::int32_t Size =
        FCodec.EncodeFrame(T->ReplyBuffer(), FOutputBuffer.data(), FInterimBufferSize);
    if (Size == 0) continue;  // no server took the frame
    PostFrame(true, FOutputBuffer.data(), Size);
    FDevice.Purge(true, false);
    if (!WriteFrame(Size)) return;
  }
}

void TTransactionThread::MonitorExecute() {
  TModbusBuffer Frame(FConnection.TransactionBufferCapacity());
  const bool PostCaptured = static_cast<bool>(FConnection.OnInspectCapturedFrame);
  while (!FTerminated) {
    const std::int32_t N = ReadFrame();
    if (FTerminated) return;
    if (N > 0) PostFrame(false, FInputBuffer.data(), N);
    if (N == 0 || !FCodec.DecodeFrame(FInputBuffer.data(), Frame, N)) {
      FConnection.Synchronize([](TModbusConnection& C) { C.DoInvalidFrameDiscard(); });
      continue;
    }
    if (!PostCaptured) continue;
    const std::uint8_t* P = Frame.StartPtr();
    const std::int32_t DataSize = Frame.Size() - 2 - FCodec.ErrorCheckSize();
    auto Data = std::make_shared<TFrameData>(P + 2, P + 2 + std::max(DataSize, 0));
    Post([Address = P[0], Command = P[1], Data](TModbusConnection& C) {
      C.DoInspectCapturedFrame(Address, Command, *Data);
    });
  }
}

}  // namespace modbus
