#include "sim/server_binding.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "modbus/posix_serial_device.h"
#include "sim/paced_device.h"

namespace sim {

namespace {

constexpr std::uint8_t ReadHolding = 3, ReadInput = 4, WriteSingle = 6, WriteMultiple = 16;
constexpr std::uint8_t ServerAddress = 1;
// The server reads a frame until the line has been quiet this long. A real controller ends
// a query after three and a half characters (0.3 ms at 115200 baud); 1 ms is the finest wait
// poll() offers, and a query written at once arrives at once on a pseudo-terminal.
constexpr std::uint32_t SilentMs = 1;
// After the worker gave up on the port, try again this much later.
constexpr loop::TMillis ReopenDelay{1000};

std::uint16_t WordAt(const std::uint8_t* P) {
  return static_cast<std::uint16_t>(P[0] << 8 | P[1]);
}

}  // namespace

std::optional<TQuery> ParseQuery(const std::uint8_t* Frame, std::size_t Size) {
  // Address, function, four bytes of start and count or value, and the two check bytes.
  if (Size < 8) return std::nullopt;
  TQuery Q;
  Q.Function = Frame[1];
  Q.Start = WordAt(Frame + 2);
  switch (Q.Function) {
    case ReadHolding:
    case ReadInput:
      Q.Count = WordAt(Frame + 4);
      break;
    case WriteSingle:
      Q.Count = 1;
      Q.Values = {WordAt(Frame + 4)};
      break;
    case WriteMultiple: {
      Q.Count = WordAt(Frame + 4);
      if (Size < 9) return std::nullopt;
      const std::size_t Bytes = Frame[6];
      if (Bytes != 2u * Q.Count || 7 + Bytes + 2 > Size) return std::nullopt;
      for (std::size_t I = 0; I < Q.Count; ++I) Q.Values.push_back(WordAt(Frame + 7 + 2 * I));
      break;
    }
    default:
      return std::nullopt;
  }
  return Q;
}

std::optional<TLineOptions::TExceptionAt> ParseExceptionAt(const std::string& Text) {
  unsigned Register = 0, Code = 4;
  char Tail = 0;
  const int Got = std::sscanf(Text.c_str(), "%u=%u%c", &Register, &Code, &Tail);
  const bool Digits = !Text.empty() && Text.find_first_not_of("0123456789=") == std::string::npos;
  if (!Digits || (Got != 1 && Got != 2) || (Got == 1 && Text.find('=') != std::string::npos))
    return std::nullopt;
  if (Register > 0xFFFF || Code < 1 || Code > 0x7F) return std::nullopt;
  return TLineOptions::TExceptionAt{static_cast<std::uint16_t>(Register),
                                    static_cast<std::uint8_t>(Code)};
}

std::optional<TLineOptions::TLieAt> ParseLieAt(const std::string& Text) {
  unsigned Register = 0, Value = 0;
  char Tail = 0;
  const bool Digits = !Text.empty() && Text.find_first_not_of("0123456789=") == std::string::npos;
  if (!Digits || std::sscanf(Text.c_str(), "%u=%u%c", &Register, &Value, &Tail) != 2)
    return std::nullopt;
  if (Register > 0xFFFF || Value > 0xFFFF) return std::nullopt;
  return TLineOptions::TLieAt{static_cast<std::uint16_t>(Register),
                              static_cast<std::uint16_t>(Value)};
}

// Our server, with one addition: the binding sees every query first and the reply last, to
// stay silent at the wrong speed, to hold, garble or drop replies, and to hand a write to
// the device once the server has accepted all of it.
class TServerBinding::TServer : public modbus::TModbusServer {
 public:
  explicit TServer(TServerBinding& Owner) : FOwner(Owner) {}
  void ProcessTransaction(modbus::TModbusTransaction& Transaction) override {
    FOwner.Serve(Transaction, [&] { TModbusServer::ProcessTransaction(Transaction); });
  }

 private:
  TServerBinding& FOwner;
};

TServerBinding::TServerBinding(loop::TEventLoop& Loop, TPtyPort& Port, TRegisterDevice& Device,
                               const TLineOptions& Line)
    : FLoop(Loop),
      FPort(Port),
      FDevice(Device),
      FLine(Line),
      FConnection(Loop),
      FServer(std::make_unique<TServer>(*this)) {
  using namespace modbus;
  FConnection.SetConnectionMode(cmServer);
  if (FLine.Pace) {
    // The same descriptor as a hooked port, behind the pacing of the replies.
    FConnection.DeviceFactory = [this](const std::string&,
                                       std::string* Error) -> std::unique_ptr<TSerialDevice> {
      auto Port = TPosixSerialDevice::Adopt(FPort.Master());
      if (!Port) {
        if (Error) *Error = "cannot serve the pseudo-terminal";
        return nullptr;
      }
      return std::make_unique<TPacedDevice>(std::move(Port));
    };
  } else {
    FConnection.SetHookExistingPort(true);
    FConnection.OnGetHookedPortHandle = [this](TModbusConnection&, int& Handle) {
      Handle = FPort.Master();
    };
  }
  FConnection.SetCustomBaudRate(FLine.Baud);
  FConnection.SetParity(psNone);
  FConnection.SetDTREnabled(false);
  FConnection.SetRTSEnabled(false);
  FConnection.SetMinimumSilentInterval(SilentMs);
  FConnection.OnBeforeFrameSendAsync = [this](TModbusConnection&) { HoldReply(); };
  FConnection.OnBeforeClose = [this](TModbusConnection&) {
    std::lock_guard Lock(FHoldMutex);
    FClosing = true;
    FHoldWake.notify_all();
  };
  FConnection.OnFatalThreadException = [this](TModbusConnection&, const std::exception& E) {
    std::fprintf(stderr, "torvan-sim: the port failed (%s); serving it again shortly\n", E.what());
    ScheduleReopen();
  };

  TModbusServer& S = *FServer;
  S.SetAddress(ServerAddress);
  S.OnAcceptCommand = [this](TModbusServer&, std::uint8_t Command, bool& Accept) {
    Accept = FDevice.Accepts(Command);
    // A chosen register's exception comes before the device is asked anything.
    if (Accept)
      if (const std::uint8_t Code = ChosenException())
        FServer->EmitExceptionReply(static_cast<modbus::TServerException>(Code));
  };
  auto CanRead = [this](TModbusServer&, std::uint16_t Addr, bool& Allow) {
    const TQuery* Q = Current();
    if (!Q) return;
    // The device answers the request as a whole, when its first register is asked about.
    if (Addr == Q->Start) FRead = FDevice.Read(Q->Function, Q->Start, Q->Count);
    Allow = FRead.Access == TAccess::Ok && FRead.Values.size() == Q->Count;
  };
  auto GetValue = [this](TModbusServer&, std::uint16_t Addr, std::uint16_t& Value) {
    const TQuery* Q = Current();
    const std::size_t I = static_cast<std::uint16_t>(Addr - (Q ? Q->Start : 0));
    if (Q && I < FRead.Values.size()) Value = FRead.Values[I];
    for (const auto& L : FLine.Lies) {
      if (L.Register == Addr) Value = L.Value;
    }
  };
  S.OnCanReadHoldingRegister = CanRead;
  S.OnCanReadInputRegister = CanRead;
  S.OnGetHoldingRegisterValue = GetValue;
  S.OnGetInputRegisterValue = GetValue;
  S.OnCanWriteHoldingRegister = [this](TModbusServer&, std::uint16_t Addr, std::uint16_t,
                                       TItemWriteStatus& Status) {
    const TQuery* Q = Current();
    if (!Q) return;
    if (Addr == Q->Start) FWriteCheck = FDevice.CheckWrite(Q->Start, Q->Values);
    Status = FWriteCheck == TAccess::Ok             ? iwsAllowWrite
             : FWriteCheck == TAccess::IllegalValue ? iwsIllegalValue
                                                    : iwsIllegalAddress;
  };
  S.OnSetHoldingRegisterValue = [this](TModbusServer&, std::uint16_t, std::uint16_t) { ++FStored; };
  S.SetConnection(&FConnection);
}

TServerBinding::~TServerBinding() {
  if (FReopen) FLoop.Cancel(FReopen);
  FWanted = false;
  FConnection.Close();
  FServer->SetConnection(nullptr);
}

void TServerBinding::Open() {
  FWanted = true;
  {
    std::lock_guard Lock(FHoldMutex);
    FClosing = false;
  }
  if (!FConnection.Active()) FConnection.Open();
}

void TServerBinding::Resume() {
  FWanted = true;
  try {
    Open();
  } catch (const std::exception& E) {
    std::fprintf(stderr, "torvan-sim: cannot serve the port again (%s)\n", E.what());
    ScheduleReopen();
  }
}

void TServerBinding::Close() {
  FWanted = false;
  FConnection.Close();
}

void TServerBinding::ScheduleReopen() {
  if (FReopen) return;
  FReopen = FLoop.ScheduleAt(FLoop.Now() + ReopenDelay, [this] {
    FReopen = 0;
    if (!FWanted || FConnection.Active()) return;
    FPort.Flush();
    Resume();
  });
}

const TQuery* TServerBinding::Current() {
  if (!FParsed) {
    FParsed = true;
    FQuery.reset();
    if (const auto* T = FServer->ActiveTransaction()) {
      const auto& B = T->QueryBuffer();
      FQuery = ParseQuery(B.StartPtr(), static_cast<std::size_t>(B.Size()));
    }
  }
  return FQuery ? &*FQuery : nullptr;
}

std::uint8_t TServerBinding::ChosenException() {
  const TQuery* Q = Current();
  if (!Q) return 0;
  for (const auto& E : FLine.Exceptions) {
    const std::uint32_t Count = std::max<std::uint16_t>(Q->Count, 1);
    if (E.Register >= Q->Start && E.Register < std::uint32_t{Q->Start} + Count) return E.Code;
  }
  return 0;
}

void TServerBinding::Serve(modbus::TModbusTransaction& Transaction,
                           const std::function<void()>& Process) {
  auto& Reply = Transaction.ReplyBuffer();
  if (FLine.VanishAfter && FReplies >= *FLine.VanishAfter) {
    std::fprintf(stderr, "torvan-sim: vanishing after %llu replies\n",
                 static_cast<unsigned long long>(FReplies));
    // At once, as a pulled cable ends a link: no reply, no clean-up, the port gone.
    std::_Exit(0);
  }
  // A reply lost on the way: the request is not taken either, so nothing changes.
  if (FMissed < FLine.MissFirst) {
    ++FMissed;
    Reply.SetSize(0);
    return;
  }
  // A device at another speed only ever hears noise, so it says nothing.
  // Past its last reply, a failing controller says nothing any more either.
  if (FLine.Silent || FPort.SlaveSpeed() != FLine.Baud ||
      (FLine.FailAfter && FReplies >= *FLine.FailAfter)) {
    Reply.SetSize(0);
    return;
  }
  FDevice.Advance(FLoop.Now());
  FParsed = false;
  FRead = {};
  FWriteCheck = TAccess::IllegalAddress;
  FStored = 0;
  Process();

  const TQuery* Q = Current();
  if (Q && (Q->Function == WriteSingle || Q->Function == WriteMultiple) &&
      FStored == Q->Values.size() && FStored > 0) {
    const TWriteResult Result = FDevice.Write(Q->Start, Q->Values);
    if (Result.Firmware) {
      // The loader takes the line over; its start frame gets no Modbus reply.
      Reply.SetSize(0);
      const TFirmwareAnnounce Announce = *Result.Firmware;
      FLoop.Post([this, Announce] {
        if (OnFirmware) OnFirmware(Announce);
      });
      return;
    }
    if (Result.Access == TAccess::Ok && OnWritten) OnWritten();
  }
  if (Reply.Size() == 0 || Transaction.Info.Address == 0) return;

  ++FReplies;
  if (FLine.GarbleEvery > 0 && FReplies % FLine.GarbleEvery == 0)
    Reply.StartPtr()[Reply.Size() - 1] ^= 0xFF;  // the high byte of the CRC
  // Paced, the reply's bytes take their time on the way out (TPacedDevice).
  FHoldMs = FLine.ReplyDelayMs;
}

void TServerBinding::HoldReply() {
  const std::uint32_t Ms = FHoldMs.exchange(0);
  if (Ms == 0) return;
  std::unique_lock Lock(FHoldMutex);
  FHoldWake.wait_for(Lock, std::chrono::milliseconds(Ms), [this] { return FClosing; });
}

}  // namespace sim
