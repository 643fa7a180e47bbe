#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include "loop/event_loop.h"
#include "modbus/frame_codec.h"
#include "modbus/modbus_transaction.h"
#include "modbus/modbus_types.h"
#include "modbus/serial_device.h"

namespace modbus {

class TModbusClient;
class TModbusServer;
class TTransactionThread;

// The device behind a port: a serial device (a name under /dev, or a path), or a gateway at
// tcp://HOST[:PORT] or rtu+tcp://HOST:PORT, whose connection must answer within
// ConnectTimeoutMs. Null, with the reason in Error, when it cannot be opened.
std::unique_ptr<TSerialDevice> OpenDevice(const std::string& Port, std::uint32_t ConnectTimeoutMs,
                                          std::string* Error);

// One serial port and its worker thread. Clients queue transactions here; the worker sends
// them one at a time, waits for and checks the replies with the time-outs and retries set
// here, and hands every result back to the user-interface thread through the event loop,
// in the order it produced them. Everything public is called on the user-interface thread
// (the loop's thread) unless it says otherwise.
//
// When the port opens, the worker takes the handlers of the three events that fire on its
// thread, and learns whether frame copies are wanted for OnFrameSend and OnFrameReceive:
// assigning any handler while open is safe, and for these it takes effect at the next open.
class TModbusConnection {
 public:
  explicit TModbusConnection(loop::TEventLoop& Loop);
  virtual ~TModbusConnection();
  TModbusConnection(const TModbusConnection&) = delete;
  TModbusConnection& operator=(const TModbusConnection&) = delete;

  loop::TEventLoop& EventLoop() const { return FLoop; }
  // Why the last open failed, for messages beyond the fixed "Could not open serial port".
  const std::string& LastOpenError() const { return FLastOpenError; }

  // --- Properties (defaults as a fresh component has them) ---
  bool Active() const { return FActive; }
  void SetActive(bool Value);
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }

  TBaudRate BaudRate() const { return FBaudRate; }
  // Client, RTU: a reply ends at its last byte when its first bytes announce its size and
  // its CRC is right, instead of after the silent interval; any doubt falls back to the
  // silence. Off by default; a change applies from the next transaction.
  bool CompleteFramesByLength() const;
  void SetCompleteFramesByLength(bool Value);
  void SetBaudRate(TBaudRate Value);
  TConnectionMode ConnectionMode() const { return FConnectionMode; }
  void SetConnectionMode(TConnectionMode Value);
  std::uint32_t CustomBaudRate() const { return FCustomBaudRate; }
  void SetCustomBaudRate(std::uint32_t Value);  // also selects brCustom
  TDataBits DataBits() const { return FDataBits; }
  void SetDataBits(TDataBits Value);
  bool DTREnabled() const { return FDTREnabled; }
  void SetDTREnabled(bool Value);
  bool EchoQueryBeforeReply() const;
  void SetEchoQueryBeforeReply(bool Value);
  TFlowControl FlowControl() const { return FFlowControl; }
  void SetFlowControl(TFlowControl Value);
  bool HookExistingPort() const { return FHookExistingPort; }
  void SetHookExistingPort(bool Value);
  std::int32_t InputBufferSize() const { return FInputBufferSize; }
  void SetInputBufferSize(std::int32_t Value);
  std::uint32_t MaxRetries() const;
  void SetMaxRetries(std::uint32_t Value);  // 1 .. 4294967295
  std::int32_t OutputBufferSize() const { return FOutputBufferSize; }
  void SetOutputBufferSize(std::int32_t Value);
  TParityScheme Parity() const { return FParity; }
  void SetParity(TParityScheme Value);
  const std::string& Port() const { return FPort; }
  // A device name under /dev, a path, tcp://HOST[:PORT] or rtu+tcp://HOST:PORT.
  void SetPort(const std::string& Value);
  std::uint32_t ReceiveTimeout() const;
  void SetReceiveTimeout(std::uint32_t Value);
  std::uint32_t RefetchDelay() const;
  void SetRefetchDelay(std::uint32_t Value);
  bool RTSEnabled() const { return FRTSEnabled; }
  void SetRTSEnabled(bool Value);
  std::uint32_t RTSHoldDelay() const;
  void SetRTSHoldDelay(std::uint32_t Value);
  std::uint32_t SendTimeout() const;
  void SetSendTimeout(std::uint32_t Value);
  std::uint32_t SilentInterval() const { return FSilentInterval; }
  void SetSilentInterval(std::uint32_t Value);
  TStopBits StopBits() const { return FStopBits; }
  void SetStopBits(TStopBits Value);
  TThreadPriority ThreadPriority() const { return FThreadPriority; }
  void SetThreadPriority(TThreadPriority Value);
  TTransmissionMode TransmissionMode() const { return FTransmissionMode; }
  void SetTransmissionMode(TTransmissionMode Value);
  std::uint32_t TurnaroundDelay() const;
  void SetTurnaroundDelay(std::uint32_t Value);
  std::uint32_t MinimumSilentInterval() const { return FMinimumSilentInterval; }
  void SetMinimumSilentInterval(std::uint32_t Value);
  std::uint32_t RealSilentInterval() const;

  // --- Events ---
  using TNotifyEvent = std::function<void(TModbusConnection& Sender)>;
  using TFrameEvent = std::function<void(TModbusConnection& Sender, const TFrameData& Data)>;
  TNotifyEvent OnAfterClose, OnAfterOpen, OnBeforeClose, OnBeforeOpen;
  TNotifyEvent OnAfterFrameSendAsync, OnBeforeFrameSendAsync;  // on the worker thread
  std::function<void(TModbusConnection& Sender, const std::exception& E)> OnFatalThreadException;
  TFrameEvent OnFrameReceive, OnFrameSend;
  // Inside OnFrameSend and OnFrameReceive: when the worker wrote the frame, or finished
  // reading it. The handlers run later, on this thread, so their own clock would measure the
  // event loop's delay rather than the line's.
  std::chrono::steady_clock::time_point FrameTime() const { return FFrameTime; }
  std::function<void(TModbusConnection& Sender, int& HookHandle)> OnGetHookedPortHandle;
  std::function<void(TModbusConnection& Sender, std::uint8_t ServerAddress,
                     std::uint8_t CommandCode, const TFrameData& CommandData)>
      OnInspectCapturedFrame;
  TNotifyEvent OnInvalidFrameDiscard;
  // On the worker thread, after each read: may rewrite the bytes and their count.
  std::function<void(TModbusConnection& Sender, std::uint8_t* Buffer, std::int32_t Capacity,
                     std::int32_t& DataSize)>
      OnPreprocessIncomingFrame;

  // How a port name becomes a device; replaceable so tests can put a scripted device in.
  std::function<std::unique_ptr<TSerialDevice>(const std::string& Path, std::string* Error)>
      DeviceFactory;

  // --- Transactions ---
  void EnqueueTransaction(std::unique_ptr<TModbusTransaction> Transaction,
                          TModbusClient* AOriginator);
  std::uint32_t GetNextUniqueID() { return FNextUniqueID++; }
  std::int32_t CountPendingTransactions(const TModbusClient* Client) const;
  void DiscardPendingTransactions(const TModbusClient* Client);
  // Capacity of every transaction buffer: 256 in RTU, 255 in ASCII.
  std::int32_t TransactionBufferCapacity() const { return FTransmissionMode == tmRTU ? 256 : 255; }

  // --- Framing (Part of the wire format; depends on the modes only) ---
  TFrameCodec Codec() const { return TFrameCodec{FTransmissionMode, FConnectionMode}; }
  void EmitHeader(const TModbusClient* Client, TModbusBuffer& Buffer) const;
  void EmitHeader(const TModbusServer& Server, TModbusBuffer& Buffer) const;
  void EmitErrorCheck(TModbusBuffer& Buffer) const { Codec().EmitErrorCheck(Buffer); }
  std::int32_t EncodeFrame(const TModbusBuffer& Buffer, std::uint8_t* Dest,
                           std::int32_t DestSize) const {
    return Codec().EncodeFrame(Buffer, Dest, DestSize);
  }
  bool DecodeFrame(const std::uint8_t* Data, TModbusBuffer& Buffer, std::int32_t DataSize) const {
    return Codec().DecodeFrame(Data, Buffer, DataSize);
  }

  // --- Registration ---
  void RegisterClient(TModbusClient* Client);
  void UnregisterClient(TModbusClient* Client);
  void RegisterServer(TModbusServer* Server);
  void UnregisterServer(TModbusServer* Server);
  std::int32_t ClientCount() const { return static_cast<std::int32_t>(FClientList.size()); }
  TModbusClient* Clients(std::int32_t Index) const {
    return FClientList.at(static_cast<std::size_t>(Index)).Client;
  }
  std::int32_t ServerCount() const { return static_cast<std::int32_t>(FServerList.size()); }
  TModbusServer* Servers(std::int32_t Index) const {
    return FServerList.at(static_cast<std::size_t>(Index));
  }

  // --- Lines ---
  void ChangeDTR(bool AValue);
  void ChangeRTS(bool AValue);

  // --- Broadcast writes (address 0, no originator, no completion); return the ID ---
  std::uint32_t WriteSingleCoil(std::uint16_t BitAddr, bool BitValue, void* UserData = nullptr);
  std::uint32_t WriteSingleRegister(std::uint16_t RegAddr, std::uint16_t RegValue,
                                    void* UserData = nullptr);
  std::uint32_t WriteMultipleCoils(std::uint16_t StartBit, const TBitValues& BitValues,
                                   void* UserData = nullptr);
  std::uint32_t WriteMultipleRegisters(std::uint16_t StartReg, const TRegValues& RegValues,
                                       void* UserData = nullptr);

 protected:
  // One overridable notification per event; each calls its handler when one is assigned.
  virtual void DoAfterClose();
  virtual void DoAfterFrameSendAsync();
  virtual void DoAfterOpen();
  virtual void DoBeforeClose();
  virtual void DoBeforeFrameSendAsync();
  virtual void DoBeforeOpen();
  virtual void DoFatalThreadException(const std::exception& E);
  virtual void DoFrameReceive(const TFrameData& Data);
  virtual void DoFrameSend(const TFrameData& Data);
  virtual void DoGetHookedPortHandle(int& HookHandle);
  virtual void DoInspectCapturedFrame(std::uint8_t ServerAddress, std::uint8_t CommandCode,
                                      const TFrameData& CommandData);
  virtual void DoInvalidFrameDiscard();
  virtual void DoPreprocessIncomingFrame(std::uint8_t* Buffer, std::int32_t Capacity,
                                         std::int32_t& DataSize);

 private:
  friend class TTransactionThread;

  struct TTiming {
    std::uint32_t MaxRetries, ReceiveTimeout, SendTimeout, RefetchDelay, RTSHoldDelay,
        TurnaroundDelay, RealSilentInterval;
    bool EchoQueryBeforeReply;
    bool CompleteFramesByLength;
  };
  TTiming Timing() const;  // read side of FLock; the worker's view of the settings

  void DoOpen();
  void DoClose();
  void CheckInactive() const;
  void CheckActive() const;
  void UpdateSilentInterval();
  void ApplyTimeouts();
  void ApplyLine();
  TLineSettings LineSettings() const;
  template <typename TField, typename TValue>
  void SetLocked(TField& Field, TValue Value);
  std::uint32_t QueueBroadcast(const std::function<void(TModbusBuffer&)>& PutFunction,
                               void* UserData);

  // Called on the user-interface thread for what the worker handed over.
  void TransactionDone(TModbusTransaction& Transaction);
  void FatalException(std::exception_ptr E);
  void ProcessRemoteTransaction(TModbusTransaction& Transaction);
  // Runs Fn on the user-interface thread while the calling worker waits. Returns false when
  // the connection is closing and Fn was not run.
  bool Synchronize(std::function<void(TModbusConnection&)> Fn);
  void RunPendingSync();

  // Carries work of the worker of one opening (Generation) to the user-interface thread. A
  // connection destroyed, or opened again, meanwhile turns it into a no-op (what it owns is
  // still freed): nothing of a closed port reaches the one opened after it.
  struct TToken {
    TModbusConnection* Self;
  };
  void PostToUi(std::uint64_t Generation, std::function<void(TModbusConnection&)> Fn);

  loop::TEventLoop& FLoop;
  std::shared_ptr<TToken> FToken;

  bool FActive = false;
  bool FChanging = false;  // inside Open or Close
  bool FDestroying = false;
  TBaudRate FBaudRate = br19200;
  TConnectionMode FConnectionMode = cmClient;
  std::uint32_t FCustomBaudRate = 19200;
  TDataBits FDataBits = db8;
  bool FDTREnabled = true;
  TFlowControl FFlowControl = fcNone;
  bool FHookExistingPort = false;
  std::int32_t FInputBufferSize = 1024;
  std::int32_t FOutputBufferSize = 1024;
  TParityScheme FParity = psEven;
  std::string FPort = "ttyS0";
  bool FRTSEnabled = true;
  std::uint32_t FSilentInterval = 4;
  TStopBits FStopBits = sb1;
  TThreadPriority FThreadPriority = tpNormal;
  TTransmissionMode FTransmissionMode = tmRTU;
  std::uint32_t FMinimumSilentInterval = 50;

  // Guarded by FLock: the settings the worker reads while transactions run.
  mutable std::shared_mutex FLock;
  std::uint32_t FMaxRetries = 1;
  std::uint32_t FReceiveTimeout = 1000;
  std::uint32_t FSendTimeout = 1000;
  std::uint32_t FRefetchDelay = 0;
  std::uint32_t FRTSHoldDelay = 0;
  std::uint32_t FTurnaroundDelay = 100;
  bool FEchoQueryBeforeReply = false;
  bool FCompleteFramesByLength = false;
  std::uint32_t FRealSilentInterval = 0;

  // Counts the openings; the worker of each carries its own.
  std::uint64_t FGeneration = 0;
  std::chrono::steady_clock::time_point FFrameTime{};
  // The handlers of the worker-thread events as they were at open; the worker reads only
  // these, so the public ones may be assigned while it runs.
  struct TAsyncHandlers {
    TNotifyEvent AfterFrameSend, BeforeFrameSend;
    decltype(OnPreprocessIncomingFrame) PreprocessIncomingFrame;
  };
  TAsyncHandlers FAsyncHandlers;

  // Each registration gets a ticket that its transactions carry, so a completion can never
  // reach a client that was unregistered (or freed, and another registered at its address).
  struct TClientEntry {
    TModbusClient* Client;
    std::uint64_t Ticket;
  };
  std::vector<TClientEntry> FClientList;
  std::uint64_t FLastTicket = 0;
  std::vector<TModbusServer*> FServerList;
  std::uint32_t FNextUniqueID = 0;

  std::string FLastOpenError;
  std::unique_ptr<TSerialDevice> FDevice;
  std::unique_ptr<TTransactionThread> FThread;

  // The one synchronous call a worker may have outstanding (server processing and
  // invalid-frame notices).
  std::mutex FSyncMutex;
  std::condition_variable FSyncCv;
  std::shared_ptr<std::function<void(TModbusConnection&)>> FSyncPending;
  bool FSyncRunning = false;
  bool FSyncCompleted = false;
  bool FSyncRan = false;
  bool FSyncCancelled = false;
  bool FWorkerFinished = false;
};

}  // namespace modbus
