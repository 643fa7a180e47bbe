/*
 * Runs a serial or network port from the user-interface thread while a worker thread carries out
 * the transactions. Opening obtains and configures a device, starts a new generation and then the
 * worker; requests go into the worker's queue, and results come back as calls posted to the event
 * loop, where TransactionDone finds the client by pointer and ticket. Timing values that both
 * threads may need sit behind FLock, while FSyncMutex guards the one synchronous call a worker may
 * have waiting. Closing must release that call before it waits for the worker, or both threads
 * would block each other.
 */
#include "modbus/modbus_connection.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "modbus/modbus_client.h"
#include "modbus/modbus_error.h"
#include "modbus/modbus_server.h"
#include "modbus/posix_serial_device.h"
#include "modbus/query_builder.h"
#include "modbus/serial_ports.h"
#include "modbus/tcp_device.h"
#include "modbus/transaction_thread.h"

namespace modbus {

namespace {
// Holds a flag raised for the length of a scope, exceptions included.
struct TFlagGuard {
  // The destructor lowers the flag to false and does not restore an earlier value, so two guards
  // on the same flag must not be nested.
  explicit TFlagGuard(bool& F) : Flag(F) { Flag = true; }
  ~TFlagGuard() { Flag = false; }
  bool& Flag;
};
}  // namespace

TModbusConnection::TModbusConnection(loop::TEventLoop& Loop)
    : FLoop(Loop), FToken(std::make_shared<TToken>(TToken{this})) {
  // The factory can be replaced before opening. It asks for the receive time-out when it is
  // called, so a network connect uses the value set at that moment.
  DeviceFactory = [this](const std::string& Path,
                         std::string* Error) -> std::unique_ptr<TSerialDevice> {
    return OpenDevice(Path, ReceiveTimeout(), Error);
  };
  // Derives the interval from the default settings, so it is valid even if no setter is called
  // before the port opens.
  UpdateSilentInterval();
}

TModbusConnection::~TModbusConnection() {
  // Raised before Close so that TransactionDone delivers nothing more to clients while the
  // connection is being taken down.
  FDestroying = true;
  Close();
  // Clients only forget their pointer here and do not unregister, which would erase entries from
  // the list during this loop.
  for (auto& E : FClientList) E.Client->ConnectionDestroyed();
  for (auto* S : FServerList) S->ConnectionDestroyed();
  // Calls still waiting in the event loop hold their own reference to the token; they find Self
  // null and do nothing.
  FToken->Self = nullptr;
}

// ---------------------------------------------------------------- open and close

std::unique_ptr<TSerialDevice> OpenDevice(const std::string& Port, std::uint32_t ConnectTimeoutMs,
                                          std::string* Error) {
  // The connect time-out matters for network addresses only. A null result means failure on either
  // path, and DoOpen turns it into an exception.
  if (!IsNetworkAddress(Port)) return TPosixSerialDevice::Open(Port, Error);
  const auto Address = ParseNetworkAddress(Port, Error);
  if (!Address) return nullptr;
  return TTcpDevice::Connect(*Address, ConnectTimeoutMs, Error);
}

void TModbusConnection::SetActive(bool Value) {
  // A handler of OnBeforeOpen or OnBeforeClose asking for the change already under way
  // gets it from the call in progress.
  if (Value == FActive || FChanging) return;
  if (Value) {
    DoOpen();
  } else {
    DoClose();
  }
}

void TModbusConnection::DoOpen() {
  {
    // The flag covers the handler alone. It is down again before the port is opened, so a failure
    // below cannot leave the connection stuck in a change.
    TFlagGuard Changing(FChanging);
    DoBeforeOpen();
  }
  FLastOpenError.clear();
  std::unique_ptr<TSerialDevice> Device;
  if (FHookExistingPort) {
    // Stays -1, which is no valid descriptor, when no handler is assigned or the handler supplies
    // nothing.
    int Handle = -1;
    DoGetHookedPortHandle(Handle);
    Device = TPosixSerialDevice::Adopt(Handle);
    if (!Device) FLastOpenError = "no port handle to hook";
  } else if (DeviceFactory) {
    Device = DeviceFactory(PortPath(FPort), &FLastOpenError);
  }
  if (!Device) Raise(msg::CouldNotOpen);
  // Any failure from here on drops the device again (a hooked handle stays open).
  if (!Device->SetQueueSizes(FInputBufferSize, FOutputBufferSize)) Raise(msg::BuffersFailed);
  // The silent interval goes first, then the receive and send time-outs; ApplyTimeouts passes them
  // in the same order.
  if (!Device->SetTimeouts({RealSilentInterval(), ReceiveTimeout(), SendTimeout()})) {
    Raise(msg::TimeoutsFailed);
  }
  if (!Device->ApplyLine(LineSettings())) Raise(msg::DcbFailed);

  // The member takes the device only after every setting was accepted. Until then a throw frees it
  // through the local pointer and the connection stays closed.
  FDevice = std::move(Device);
  // Calls posted for an earlier session carry its number and are dropped by PostToUi. One posted
  // under generation 4 does nothing once the port has been reopened as 5.
  ++FGeneration;
  // The worker calls these copies, so it never reads a handler while the user-interface thread
  // assigns it. A handler changed while the port is open takes effect at the next opening.
  FAsyncHandlers = {OnAfterFrameSendAsync, OnBeforeFrameSendAsync, OnPreprocessIncomingFrame};
  {
    // The last DoClose left the finished and cancelled flags raised. They must be down before the
    // worker starts, or Synchronize would refuse every call and the next DoClose would not wait
    // for the worker.
    std::lock_guard Lock(FSyncMutex);
    FWorkerFinished = false;
    FSyncCancelled = false;
    FSyncPending.reset();
    FSyncRunning = false;
  }
  FThread = std::make_unique<TTransactionThread>(*this, *FDevice, FGeneration);
  FThread->Start();
  FActive = true;
  DoAfterOpen();
}

void TModbusConnection::DoClose() {
  {
    TFlagGuard Changing(FChanging);
    DoBeforeClose();
  }
  // Lowered first: from here on TransactionDone drops completions and new requests fail in
  // CheckActive, even though the worker still runs.
  FActive = false;
  FThread->Terminate();
  // A read in flight is abandoned at once (the user-interface thread waits here, and a scan
  // closes ports whose reads would otherwise run to their receive time-outs); its completion
  // would be dropped anyway. A write in flight runs to its end: what went out is not cut off.
  FDevice->Interrupt();
  {
    // The worker may be waiting for (or, when Close is called from a server handler, be
    // inside) a synchronous call on this thread: release it unrun, then wait for the end.
    std::unique_lock Lock(FSyncMutex);
    // Stays raised until the next opening, so a worker that gets to Synchronize after this point
    // returns false at once and does not wait for a thread that is itself waiting.
    FSyncCancelled = true;
    // Marks the waiting call as completed but not run. A call that has already completed keeps its
    // result.
    if (FSyncPending && !FSyncCompleted) {
      FSyncCompleted = true;
      FSyncRan = false;
      FSyncCv.notify_all();
    }
    // The wait gives up the mutex, which lets the worker leave Synchronize and go on to its end.
    FSyncCv.wait(Lock, [&] { return FWorkerFinished; });
  }
  FThread->WaitFor();
  // The thread was built on a reference to the device, so it has to be freed before the device is.
  FThread.reset();  // frees the queued transactions without completion
  try {
    FDevice->Purge(true, true);
  } catch (const std::exception&) {
    // The port may be gone already (that may be why we are closing).
  }
  FDevice.reset();  // closes the port; a hooked handle is left open
  DoAfterClose();
}

void TModbusConnection::CheckInactive() const {
  if (FActive) Raise(msg::MustNotBeActive);
}

void TModbusConnection::CheckActive() const {
  if (!FActive) Raise(msg::MustBeActive);
}

// ---------------------------------------------------------------- settings

TLineSettings TModbusConnection::LineSettings() const {
  TLineSettings L;
  // The custom rate counts only while brCustom is selected; otherwise it is kept but has no
  // effect.
  L.BaudRate = FBaudRate == brCustom ? FCustomBaudRate : BaudRateValue(FBaudRate);
  L.DataBits = FDataBits;
  L.Parity = FParity;
  L.StopBits = FStopBits;
  L.FlowControl = FFlowControl;
  L.RTSEnabled = FRTSEnabled;
  L.DTREnabled = FDTREnabled;
  return L;
}

// In RTU mode the silent interval is a number of characters and is converted to milliseconds from
// the line settings; in the other mode it is taken as it stands. Must run after every change to a
// setting it reads.
void TModbusConnection::UpdateSilentInterval() {
  std::uint64_t Interval = FSilentInterval;
  if (FTransmissionMode == tmRTU) {
    // Bits per character on the wire: start bit, data, parity and stop bits. Eight data bits with
    // parity and one stop bit give 1 + 8 + 1 + 1 = 11.
    const std::uint32_t Bits =
        1 + (FDataBits == db7 ? 7 : 8) + (FParity != psNone ? 1 : 0) + (FStopBits == sb2 ? 2 : 1);
    // A custom rate of 0 is treated as 1 to avoid a division by zero.
    const std::uint32_t Speed = std::max<std::uint32_t>(
        1, FBaudRate == brCustom ? FCustomBaudRate : BaudRateValue(FBaudRate));
    // Calculated in 64 bits, as a large interval times 1000 would overflow 32. With 11 bits, 4
    // characters and 9600 baud, 44000 / 9600 is 4.58, rounded up to 5 ms so that the pause is
    // never too short.
    const std::uint64_t Product = std::uint64_t{Bits} * FSilentInterval * 1000;
    Interval = static_cast<std::uint64_t>(std::ceil(static_cast<double>(Product) / Speed));
  }
  // The minimum holds in both modes. It matters at high speeds: the same 4 characters at 115200
  // baud give only 1 ms.
  Interval = std::max<std::uint64_t>(Interval, FMinimumSilentInterval);
  std::unique_lock Lock(FLock);
  // Results beyond 32 bits are capped instead of being cut to their low bits. Only this write
  // needs the lock; the settings above are read before it is taken.
  FRealSilentInterval = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(Interval, std::numeric_limits<std::uint32_t>::max()));
}

// Does nothing while the port is closed, since DoOpen passes the current values itself. If the
// device refuses them this raises, but the setter that called has already stored its new value.
void TModbusConnection::ApplyTimeouts() {
  if (!FActive) return;
  if (!FDevice->SetTimeouts({RealSilentInterval(), ReceiveTimeout(), SendTimeout()})) {
    Raise(msg::TimeoutsFailed);
  }
}

void TModbusConnection::ApplyLine() {
  if (!FActive) return;
  // Every line setting that comes through here can change the length of a character and with it
  // the silent interval, so the device gets its time-outs again too.
  ApplyTimeouts();
  if (!FDevice->ApplyLine(LineSettings())) Raise(msg::DcbFailed);
}

template <typename TField, typename TValue>
void TModbusConnection::SetLocked(TField& Field, TValue Value) {
  // The lock ends with this function. Setters depend on that, because ApplyTimeouts takes the same
  // lock again through the getters.
  std::unique_lock Lock(FLock);
  Field = Value;
}

TModbusConnection::TTiming TModbusConnection::Timing() const {
  // One lock for the whole set gives values that belong to the same moment, which separate getter
  // calls could not promise.
  std::shared_lock Lock(FLock);
  // Filled by position, so the order here must match the order of the fields in TTiming.
  return TTiming{FMaxRetries,         FReceiveTimeout,       FSendTimeout,
                 FRefetchDelay,       FRTSHoldDelay,         FTurnaroundDelay,
                 FRealSilentInterval, FEchoQueryBeforeReply, FCompleteFramesByLength};
}

void TModbusConnection::SetBaudRate(TBaudRate Value) {
  if (Value == FBaudRate) return;
  FBaudRate = Value;
  // Must come before ApplyLine, which sends the interval to the device. The other line setters
  // keep the same order.
  UpdateSilentInterval();
  ApplyLine();
}

void TModbusConnection::SetCustomBaudRate(std::uint32_t Value) {
  // The number alone is not enough: with a standard rate selected, setting the stored custom rate
  // again still has to switch to brCustom.
  if (Value == FCustomBaudRate && FBaudRate == brCustom) return;
  FCustomBaudRate = Value;
  FBaudRate = brCustom;
  UpdateSilentInterval();
  ApplyLine();
}

void TModbusConnection::SetDataBits(TDataBits Value) {
  if (Value == FDataBits) return;
  FDataBits = Value;
  UpdateSilentInterval();
  ApplyLine();
}

void TModbusConnection::SetParity(TParityScheme Value) {
  if (Value == FParity) return;
  FParity = Value;
  UpdateSilentInterval();
  ApplyLine();
}

void TModbusConnection::SetStopBits(TStopBits Value) {
  if (Value == FStopBits) return;
  FStopBits = Value;
  UpdateSilentInterval();
  ApplyLine();
}

void TModbusConnection::SetSilentInterval(std::uint32_t Value) {
  if (Value == FSilentInterval) return;
  FSilentInterval = Value;
  UpdateSilentInterval();
  // The line itself is unchanged, so only the time-outs go to an open device.
  ApplyTimeouts();
}

void TModbusConnection::SetMinimumSilentInterval(std::uint32_t Value) {
  if (Value == FMinimumSilentInterval) return;
  FMinimumSilentInterval = Value;
  UpdateSilentInterval();
  ApplyTimeouts();
}

void TModbusConnection::SetConnectionMode(TConnectionMode Value) {
  // Compared before the check, so assigning the current value is allowed even while the port is
  // open; only a real change raises. The setters below that call CheckInactive work the same way.
  if (Value == FConnectionMode) return;
  CheckInactive();
  FConnectionMode = Value;
}

void TModbusConnection::SetTransmissionMode(TTransmissionMode Value) {
  if (Value == FTransmissionMode) return;
  CheckInactive();
  FTransmissionMode = Value;
  // The mode decides whether the interval counts characters or is used directly. No ApplyTimeouts
  // is needed, as the port is known to be closed here.
  UpdateSilentInterval();
}

void TModbusConnection::SetDTREnabled(bool Value) {
  if (Value == FDTREnabled) return;
  CheckInactive();
  FDTREnabled = Value;
}

void TModbusConnection::SetRTSEnabled(bool Value) {
  if (Value == FRTSEnabled) return;
  CheckInactive();
  FRTSEnabled = Value;
}

void TModbusConnection::SetFlowControl(TFlowControl Value) {
  if (Value == FFlowControl) return;
  CheckInactive();
  FFlowControl = Value;
}

void TModbusConnection::SetHookExistingPort(bool Value) {
  if (Value == FHookExistingPort) return;
  CheckInactive();
  FHookExistingPort = Value;
}

void TModbusConnection::SetInputBufferSize(std::int32_t Value) {
  if (Value == FInputBufferSize) return;
  CheckInactive();
  // Takes effect at the next opening, where DoOpen passes both buffer sizes to the device.
  FInputBufferSize = Value;
}

void TModbusConnection::SetOutputBufferSize(std::int32_t Value) {
  if (Value == FOutputBufferSize) return;
  CheckInactive();
  FOutputBufferSize = Value;
}

void TModbusConnection::SetPort(const std::string& Value) {
  if (Value == FPort) return;
  CheckInactive();
  FPort = Value;
}

void TModbusConnection::SetThreadPriority(TThreadPriority Value) {
  FThreadPriority = Value;
  // Allowed at any time: a running worker is changed at once, while with the port closed only the
  // value is stored.
  if (FThread) FThread->SetPriority(static_cast<int>(Value));
}

std::uint32_t TModbusConnection::MaxRetries() const {
  std::shared_lock Lock(FLock);
  return FMaxRetries;
}

void TModbusConnection::SetMaxRetries(std::uint32_t Value) {
  // At least one attempt is required. The upper bound in the message is simply the largest value
  // the type holds, so only 0 can fail.
  if (Value == 0) Raise(msg::ValueRange, 1, std::numeric_limits<std::uint32_t>::max());
  SetLocked(FMaxRetries, Value);
}

std::uint32_t TModbusConnection::ReceiveTimeout() const {
  std::shared_lock Lock(FLock);
  return FReceiveTimeout;
}

void TModbusConnection::SetReceiveTimeout(std::uint32_t Value) {
  SetLocked(FReceiveTimeout, Value);
  // Runs after SetLocked has released the lock; taking it again on this thread while still holding
  // it would be a deadlock.
  ApplyTimeouts();
}

std::uint32_t TModbusConnection::SendTimeout() const {
  std::shared_lock Lock(FLock);
  return FSendTimeout;
}

void TModbusConnection::SetSendTimeout(std::uint32_t Value) {
  SetLocked(FSendTimeout, Value);
  ApplyTimeouts();
}

std::uint32_t TModbusConnection::RefetchDelay() const {
  std::shared_lock Lock(FLock);
  return FRefetchDelay;
}

void TModbusConnection::SetRefetchDelay(std::uint32_t Value) {
  // Not passed to the device, so there is nothing to apply; the new value shows in the next Timing
  // snapshot.
  SetLocked(FRefetchDelay, Value);
}

std::uint32_t TModbusConnection::RTSHoldDelay() const {
  std::shared_lock Lock(FLock);
  return FRTSHoldDelay;
}

void TModbusConnection::SetRTSHoldDelay(std::uint32_t Value) {
  SetLocked(FRTSHoldDelay, Value);
}

std::uint32_t TModbusConnection::TurnaroundDelay() const {
  std::shared_lock Lock(FLock);
  return FTurnaroundDelay;
}

void TModbusConnection::SetTurnaroundDelay(std::uint32_t Value) {
  SetLocked(FTurnaroundDelay, Value);
}

bool TModbusConnection::EchoQueryBeforeReply() const {
  std::shared_lock Lock(FLock);
  return FEchoQueryBeforeReply;
}

void TModbusConnection::SetEchoQueryBeforeReply(bool Value) {
  SetLocked(FEchoQueryBeforeReply, Value);
}

bool TModbusConnection::CompleteFramesByLength() const {
  std::shared_lock Lock(FLock);
  return FCompleteFramesByLength;
}

void TModbusConnection::SetCompleteFramesByLength(bool Value) {
  SetLocked(FCompleteFramesByLength, Value);
}

std::uint32_t TModbusConnection::RealSilentInterval() const {
  std::shared_lock Lock(FLock);
  return FRealSilentInterval;
}

// ---------------------------------------------------------------- transactions

void TModbusConnection::EnqueueTransaction(std::unique_ptr<TModbusTransaction> Transaction,
                                           TModbusClient* AOriginator) {
  // Raises when the port is closed, and the transaction is then freed with its owner. The worker
  // exists only while the port is open, so FThread may be used below.
  CheckActive();
  Transaction->Originator = AOriginator;
  // The ticket goes with the pointer because a pointer alone cannot tell a destroyed client from a
  // new one created at the same address. It stays 0 for a broadcast, which has no originator.
  Transaction->OriginatorTicket = 0;
  for (const auto& E : FClientList) {
    if (E.Client == AOriginator) Transaction->OriginatorTicket = E.Ticket;
  }
  FThread->Enqueue(std::move(Transaction));
}

// With a client given this counts by server address, not by originator, so requests of another
// client to the same address are included. Null counts the whole queue.
std::int32_t TModbusConnection::CountPendingTransactions(const TModbusClient* Client) const {
  if (!FActive) return 0;
  if (!Client) return FThread->CountQueued([](const TModbusTransaction&) { return true; });
  const std::uint8_t Address = Client->ServerAddress();
  return FThread->CountQueued(
      [Address](const TModbusTransaction& T) { return T.Info.Address == Address; });
}

// Goes by originator, unlike the count above; null empties the queue for all clients.
void TModbusConnection::DiscardPendingTransactions(const TModbusClient* Client) {
  if (!FActive || FConnectionMode != cmClient) return;
  FThread->DiscardQueued(
      [Client](const TModbusTransaction& T) { return !Client || T.Originator == Client; });
}

void TModbusConnection::EmitHeader(const TModbusClient* Client, TModbusBuffer& Buffer) const {
  // Without a client the address is 0, the Modbus broadcast address.
  Buffer.PutByte(Client ? Client->ServerAddress() : 0);
}

void TModbusConnection::EmitHeader(const TModbusServer& Server, TModbusBuffer& Buffer) const {
  Buffer.PutByte(Server.Address());
}

std::uint32_t TModbusConnection::QueueBroadcast(
    const std::function<void(TModbusBuffer&)>& PutFunction, void* UserData) {
  // Follows the same steps as TModbusClient::QueueRequest, but with address 0 and no originator.
  // TransactionDone therefore returns early for it, and the ID is the caller's only trace of the
  // request.
  auto T = std::make_unique<TModbusTransaction>(TransactionBufferCapacity());
  const std::uint32_t ID = GetNextUniqueID();
  T->Info = TTransactionInfo{};
  T->Info.ID = ID;
  T->Info.Address = 0;
  T->Info.UserData = UserData;
  EmitHeader(static_cast<const TModbusClient*>(nullptr), T->QueryBuffer());
  PutFunction(T->QueryBuffer());
  EmitErrorCheck(T->QueryBuffer());
  EnqueueTransaction(std::move(T), nullptr);
  return ID;
}

std::uint32_t TModbusConnection::WriteSingleCoil(std::uint16_t BitAddr, bool BitValue,
                                                 void* UserData) {
  // Checked before anything is built, so a closed port uses up no ID. Any 16-bit address will do
  // for a single item, hence no range check.
  CheckActive();
  return QueueBroadcast([&](TModbusBuffer& B) { query::PutWriteSingleCoil(B, BitAddr, BitValue); },
                        UserData);
}

std::uint32_t TModbusConnection::WriteSingleRegister(std::uint16_t RegAddr, std::uint16_t RegValue,
                                                     void* UserData) {
  CheckActive();
  return QueueBroadcast(
      [&](TModbusBuffer& B) { query::PutWriteSingleRegister(B, RegAddr, RegValue); }, UserData);
}

std::uint32_t TModbusConnection::WriteMultipleCoils(std::uint16_t StartBit,
                                                    const TBitValues& BitValues, void* UserData) {
  CheckActive();
  // The size is passed in 64 bits so that an oversized list is refused and not shortened: cut to
  // 16 bits, 65537 values would look like 1.
  query::CheckBitRange(StartBit, static_cast<std::int64_t>(BitValues.size()), query::MaxWriteBits);
  return QueueBroadcast(
      [&](TModbusBuffer& B) { query::PutWriteMultipleCoils(B, StartBit, BitValues); }, UserData);
}

std::uint32_t TModbusConnection::WriteMultipleRegisters(std::uint16_t StartReg,
                                                        const TRegValues& RegValues,
                                                        void* UserData) {
  CheckActive();
  // Comes before QueueBroadcast, so a refused list takes no ID and queues nothing.
  query::CheckRegisterRange(StartReg, static_cast<std::int64_t>(RegValues.size()),
                            query::MaxWriteRegisters);
  return QueueBroadcast(
      [&](TModbusBuffer& B) { query::PutWriteMultipleRegisters(B, StartReg, RegValues); },
      UserData);
}

// ---------------------------------------------------------------- registration

void TModbusConnection::RegisterClient(TModbusClient* Client) {
  if (!Client) return;
  for (const auto& E : FClientList) {
    // A second registration keeps the first ticket, and the client's queued requests stay valid.
    if (E.Client == Client) return;
  }
  // Every new entry gets a new ticket. A client that leaves and returns does not receive
  // completions from its earlier registration.
  FClientList.push_back({Client, ++FLastTicket});
}

void TModbusConnection::UnregisterClient(TModbusClient* Client) {
  // Queued transactions are left alone. They may still be carried out, but TransactionDone finds
  // no entry for them and drops the result.
  std::erase_if(FClientList, [Client](const TClientEntry& E) { return E.Client == Client; });
}

void TModbusConnection::RegisterServer(TModbusServer* Server) {
  if (!Server || std::find(FServerList.begin(), FServerList.end(), Server) != FServerList.end())
    return;
  FServerList.push_back(Server);
}

void TModbusConnection::UnregisterServer(TModbusServer* Server) {
  std::erase(FServerList, Server);
}

// ---------------------------------------------------------------- lines

void TModbusConnection::ChangeDTR(bool AValue) {
  CheckActive();
  // DTR cannot be set by hand while the handshake uses it.
  if (FFlowControl == fcDtrDsr) Raise(msg::FlowControlInvalid);
  FDevice->SetDTR(AValue);
}

void TModbusConnection::ChangeRTS(bool AValue) {
  CheckActive();
  // RTS may be set by hand without flow control or when the handshake uses DTR; any other flow
  // control refuses it.
  if (FFlowControl != fcNone && FFlowControl != fcDtrDsr) Raise(msg::FlowControlInvalid);
  FDevice->SetRTS(AValue);
}

// ---------------------------------------------------------------- hand-over

void TModbusConnection::PostToUi(std::uint64_t Generation,
                                 std::function<void(TModbusConnection&)> Fn) {
  // The call holds the token and not the connection, so it can test Self even after the connection
  // was destroyed. Self has to be tested first, as the generation is read through it.
  FLoop.Post([Token = FToken, Generation, Fn = std::move(Fn)] {
    if (Token->Self && Token->Self->FGeneration == Generation) Fn(*Token->Self);
  });
}

void TModbusConnection::TransactionDone(TModbusTransaction& Transaction) {
  if (!FActive || FDestroying) return;
  TModbusClient* Originator = Transaction.Originator;
  if (!Originator) return;
  const auto It = std::find_if(FClientList.begin(), FClientList.end(),
                               [&](const TClientEntry& E) { return E.Client == Originator; });
  // Until an entry matches, the originator is only compared and never followed, since the client
  // may be gone already. The ticket then rules out a different client that got the same memory.
  if (It == FClientList.end() || It->Ticket != Transaction.OriginatorTicket) return;
  // A client moved from address 5 to 6 while a request to 5 was in flight does not get that
  // completion.
  if (Originator->ServerAddress() != Transaction.Info.Address) return;
  Originator->DoneTransaction(Transaction);
}

// Must not run on the worker, because Close waits for the worker to end. Rethrowing is the way to
// reach the exception object behind the pointer.
void TModbusConnection::FatalException(std::exception_ptr E) {
  try {
    std::rethrow_exception(E);
  } catch (const std::exception& Ex) {
    FLoop.Guarded([&] { DoFatalThreadException(Ex); });
  } catch (...) {
    // Not an exception object: nothing to report, but the connection still closes.
  }
  Close();
}

// Called on the worker: hands Fn to the user-interface thread and blocks until it was run or
// DoClose gave up on it. Returns true only if Fn ran without the port being closed meanwhile.
// There is one slot, so one call at a time, and a call from the user-interface thread would wait
// for itself.
bool TModbusConnection::Synchronize(std::function<void(TModbusConnection&)> Fn) {
  std::unique_lock Lock(FSyncMutex);
  if (FSyncCancelled) return false;
  FSyncPending = std::make_shared<std::function<void(TModbusConnection&)>>(std::move(Fn));
  FSyncCompleted = false;
  FSyncRan = false;
  // Nothing is lost if DoClose comes in before the wait below: it sets FSyncCompleted, and the
  // wait tests that first.
  Lock.unlock();
  PostToUi(FGeneration, [](TModbusConnection& C) { C.RunPendingSync(); });
  Lock.lock();
  FSyncCv.wait(Lock, [&] { return FSyncCompleted; });
  FSyncPending.reset();
  return FSyncRan;
}

void TModbusConnection::RunPendingSync() {
  std::unique_lock Lock(FSyncMutex);
  // Covers a call that DoClose has already released, and a second entry while Fn itself is running
  // on this thread.
  if (!FSyncPending || FSyncRunning || FSyncCompleted) return;
  auto Fn = FSyncPending;  // stays alive even if Close releases the worker meanwhile
  FSyncRunning = true;
  // Fn may call Close, and DoClose locks this mutex on the same thread, so it cannot be held here.
  Lock.unlock();
  FLoop.Guarded([&] { (*Fn)(*this); });
  Lock.lock();
  FSyncRunning = false;
  // If Close was called inside Fn, the worker has been released with a result of false, and that
  // result must stand.
  if (!FSyncCompleted) {
    FSyncCompleted = true;
    FSyncRan = true;
  }
  FSyncCv.notify_all();
}

void TModbusConnection::ProcessRemoteTransaction(TModbusTransaction& Transaction) {
  const std::uint8_t Address = Transaction.Info.Address;
  // Unregistering changes FServerList, which would invalidate the loop if it ran over the list
  // itself.
  const auto Servers = FServerList;  // a handler may unregister a server meanwhile
  for (auto* S : Servers) {
    // A broadcast goes to each registered server. Any other address goes to the first server that
    // has it, and nothing happens here when none does.
    if (Address == 0) {
      S->ProcessTransaction(Transaction);
    } else if (S->Address() == Address) {
      S->ProcessTransaction(Transaction);
      return;
    }
  }
}

// ---------------------------------------------------------------- notifications

void TModbusConnection::DoAfterClose() {
  // Calling an empty std::function throws, so every notification tests its handler first.
  if (OnAfterClose) OnAfterClose(*this);
}
void TModbusConnection::DoAfterFrameSendAsync() {
  // Uses the copy made by DoOpen, not the public handler, as do the other two functions that read
  // FAsyncHandlers.
  if (FAsyncHandlers.AfterFrameSend) FAsyncHandlers.AfterFrameSend(*this);
}
void TModbusConnection::DoAfterOpen() {
  if (OnAfterOpen) OnAfterOpen(*this);
}
void TModbusConnection::DoBeforeClose() {
  if (OnBeforeClose) OnBeforeClose(*this);
}
void TModbusConnection::DoBeforeFrameSendAsync() {
  if (FAsyncHandlers.BeforeFrameSend) FAsyncHandlers.BeforeFrameSend(*this);
}
void TModbusConnection::DoBeforeOpen() {
  if (OnBeforeOpen) OnBeforeOpen(*this);
}
void TModbusConnection::DoFatalThreadException(const std::exception& E) {
  if (OnFatalThreadException) OnFatalThreadException(*this, E);
}
void TModbusConnection::DoFrameReceive(const TFrameData& Data) {
  if (OnFrameReceive) OnFrameReceive(*this, Data);
}
void TModbusConnection::DoFrameSend(const TFrameData& Data) {
  if (OnFrameSend) OnFrameSend(*this, Data);
}
void TModbusConnection::DoGetHookedPortHandle(int& HookHandle) {
  // The handler answers through the reference; without one the caller's -1 remains and DoOpen
  // reports that there is no handle.
  if (OnGetHookedPortHandle) OnGetHookedPortHandle(*this, HookHandle);
}
void TModbusConnection::DoInspectCapturedFrame(std::uint8_t ServerAddress, std::uint8_t CommandCode,
                                               const TFrameData& CommandData) {
  if (OnInspectCapturedFrame)
    OnInspectCapturedFrame(*this, ServerAddress, CommandCode, CommandData);
}
void TModbusConnection::DoInvalidFrameDiscard() {
  if (OnInvalidFrameDiscard) OnInvalidFrameDiscard(*this);
}
void TModbusConnection::DoPreprocessIncomingFrame(std::uint8_t* Buffer, std::int32_t Capacity,
                                                  std::int32_t& DataSize) {
  if (FAsyncHandlers.PreprocessIncomingFrame) {
    // The handler may change the bytes in place and set a new length through DataSize, which must
    // stay within Capacity.
    FAsyncHandlers.PreprocessIncomingFrame(*this, Buffer, Capacity, DataSize);
  }
}

}  // namespace modbus
