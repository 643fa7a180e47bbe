// Every completion step of the client, fed any reply. The first input bytes pick one of the
// client's request functions and its arguments; the request is made on the client itself,
// which builds the query as always but keeps the transaction instead of queueing it. The
// rest of the input is what the port gave on each read: it goes through the worker's own
// loop (ClassifyReply, listening on past other servers' frames, retrying silence and bad
// frames), and the client's DoneTransaction then completes the transaction, all on this
// thread. Beyond "no crash", for any input:
//   - nothing escapes DoneTransaction;
//   - a reply that is no right answer to the query ends unmatched (or as the worker
//     classified it), a right one ends normal with exactly the values it carries, so
//     nothing is taken from the check bytes or from stale bytes past the frame (with
//     ASan, any read past the frame is reported at once);
//   - the function's event and OnTransactionProcessed fire exactly once each, with the
//     outcome, addresses and counts of the request, and the consecutive time-out watch
//     fires exactly when the attempts without a reply pass its limit.
// With fast framing (completing replies by their length), the bytes of each read arrive in
// pieces and the worker's own TReplyFrameEnd may end the read early; then also:
//   - a read ended early holds exactly one whole frame (its check is right), never bytes
//     of what follows it on the line, and the reply buffer is never read outside;
//   - when no read ended early, the outcome and the reply are exactly those of the
//     silence-delimited reads.
//
// Input: byte 0 = function (bits 0-3: 1, 2, 3, 4, 5, 6, 7, 8, 15, 16, 17, 20, 21, 22, 23,
// custom), ASCII (bit 4), promiscuous custom (bit 5), attempts - 1 (bits 6-7); byte 1 =
// extra reads (bits 0-1), consecutive time-out limit + 1 (bits 2-4), sealed reads (bit 5),
// fast framing (bit 6); then the function's arguments, one length byte per extra read, with
// fast framing a byte for the size of the pieces the bytes arrive in, and the bytes of the
// reads.
#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "loop/std_event_loop.h"
#include "modbus/bit_packing.h"
#include "modbus/checksums.h"
#include "modbus/frame_codec.h"
#include "modbus/function_codes.h"
#include "modbus/modbus_client.h"
#include "modbus/modbus_connection.h"
#include "modbus/modbus_error.h"
#include "modbus/reply_classifier.h"
#include "modbus/reply_length.h"

using namespace modbus;

namespace {

// libFuzzer treats an abort as a finding and keeps the input that caused it.
void Check(bool Condition) {
  if (!Condition) std::abort();
}

using TValues = std::vector<std::int64_t>;

// ---------------------------------------------------------------- the client under test

// The client only builds and completes requests on an open connection. This device opens
// it without a port; the worker it starts never gets a transaction and stays idle.
class TIdleDevice : public TSerialDevice {
 public:
  bool SetQueueSizes(std::int32_t, std::int32_t) override { return true; }
  bool SetTimeouts(const TPortTimeouts&) override { return true; }
  bool ApplyLine(const TLineSettings&) override { return true; }
  std::size_t Read(std::uint8_t*, std::size_t) override { return 0; }
  std::size_t Write(const std::uint8_t*, std::size_t Size) override { return Size; }
  void Drain() override {}
  void Purge(bool, bool) override {}
  void SetRTS(bool) override {}
  void SetDTR(bool) override {}
  void Interrupt() override {}
};

// Keeps the transaction a request built instead of queueing it.
class TKeepingClient : public TModbusClient {
 public:
  std::unique_ptr<TModbusTransaction> Kept;

 protected:
  void SubmitTransaction(std::unique_ptr<TModbusTransaction> Transaction) override {
    Check(!Kept);
    Kept = std::move(Transaction);
  }
};

// One event as the harness compares it: what is known from the request (Shape, Written)
// apart from what was read from the reply (Read).
struct TEvent {
  int Function = 0;  // its function code; 0 for a custom transaction
  TTransactionInfo Info;
  TValues Shape;
  TValues Read;
  TValues Written;
};

struct TProcessed {
  TTransactionInfo Info;
  std::uint8_t Command;
  bool Custom;
};

// What the client reported for the current input.
struct TLog {
  std::vector<TEvent> Events;
  std::vector<TProcessed> Processed;
  int LimitExceeded = 0;
  const TModbusTransaction* CustomTransaction = nullptr;
};
TLog Log;

template <typename TList>
TValues ValuesOf(const TList& List) {
  return TValues(List.begin(), List.end());
}

void Record(int Function, const TTransactionInfo& Info, TValues Shape, TValues Read,
            TValues Written = {}) {
  Log.Events.push_back({Function, Info, std::move(Shape), std::move(Read), std::move(Written)});
}

// Record list as (file, start, count) triples, and all its values.
TValues FilesShape(const TModbusFileRecordList& L) {
  TValues S;
  for (std::int32_t I = 0; I < L.Count(); ++I) {
    S.insert(S.end(), {L.Items(I).FileID(), L.Items(I).StartReg(), L.Items(I).RegCount()});
  }
  return S;
}
TValues FilesValues(const TModbusFileRecordList& L) {
  TValues V;
  for (std::int32_t I = 0; I < L.Count(); ++I) {
    for (auto W : L.Items(I).RegValues()) V.push_back(W);
  }
  return V;
}

void Listen(TModbusClient& C) {
  using I = const TTransactionInfo&;
  auto Bits = [](int F) {
    return
        [F](TModbusClient&, I Info, std::uint16_t Start, std::uint16_t Count, const TBitValues& V) {
          Record(F, Info, {Start, Count, static_cast<std::int64_t>(V.size())}, ValuesOf(V));
        };
  };
  auto Registers = [](int F) {
    return
        [F](TModbusClient&, I Info, std::uint16_t Start, std::uint16_t Count, const TRegValues& V) {
          Record(F, Info, {Start, Count, static_cast<std::int64_t>(V.size())}, ValuesOf(V));
        };
  };
  C.OnCoilsRead = Bits(fc::ReadCoils);
  C.OnDiscreteInputsRead = Bits(fc::ReadDiscreteInputs);
  C.OnHoldingRegistersRead = Registers(fc::ReadHoldingRegisters);
  C.OnInputRegistersRead = Registers(fc::ReadInputRegisters);
  C.OnSingleCoilWrite = [](TModbusClient&, I Info, std::uint16_t Addr, bool Value) {
    Record(fc::WriteSingleCoil, Info, {Addr}, {}, {Value});
  };
  C.OnSingleRegisterWrite = [](TModbusClient&, I Info, std::uint16_t Addr, std::uint16_t Value) {
    Record(fc::WriteSingleRegister, Info, {Addr}, {}, {Value});
  };
  C.OnExceptionStatusRead = [](TModbusClient&, I Info, const TExceptionStatusValues& V) {
    Record(fc::ReadExceptionStatus, Info, {static_cast<std::int64_t>(V.size())}, ValuesOf(V));
  };
  C.OnDiagnostics = [](TModbusClient&, I Info, TDiagnosticAction Action, std::uint16_t Result) {
    Record(fc::Diagnostics, Info, {Action}, {Result});
  };
  C.OnMultipleCoilsWrite = [](TModbusClient&, I Info, std::uint16_t Start, std::uint16_t Count,
                              const TBitValues& V) {
    Record(fc::WriteMultipleCoils, Info, {Start, Count, static_cast<std::int64_t>(V.size())}, {},
           ValuesOf(V));
  };
  C.OnMultipleRegistersWrite = [](TModbusClient&, I Info, std::uint16_t Start, std::uint16_t Count,
                                  const TRegValues& V) {
    Record(fc::WriteMultipleRegisters, Info, {Start, Count, static_cast<std::int64_t>(V.size())},
           {}, ValuesOf(V));
  };
  C.OnServerIdentificationReport = [](TModbusClient&, I Info, std::int32_t Count,
                                      const TServerIdentificationData& Data) {
    TValues Read = {Count};
    Read.insert(Read.end(), Data.begin(), Data.end());
    Record(fc::ReportServerID, Info, {}, Read);
  };
  C.OnFileRecordRead = [](TModbusClient&, I Info, const TModbusFileRecordList& L) {
    Record(fc::ReadFileRecord, Info, FilesShape(L), FilesValues(L));
  };
  C.OnFileRecordWrite = [](TModbusClient&, I Info, const TModbusFileRecordList& L) {
    Record(fc::WriteFileRecord, Info, FilesShape(L), {}, FilesValues(L));
  };
  C.OnSingleRegisterMaskWrite = [](TModbusClient&, I Info, std::uint16_t Addr,
                                   std::uint16_t AndMask, std::uint16_t OrMask) {
    Record(fc::MaskWriteSingleRegister, Info, {Addr}, {}, {AndMask, OrMask});
  };
  C.OnMultipleRegistersReadWrite = [](TModbusClient&, I Info, std::uint16_t StartRead,
                                      std::uint16_t CountRead, const TRegValues& Read,
                                      std::uint16_t StartWrite, std::uint16_t CountWrite,
                                      const TRegValues& Written) {
    Record(fc::ReadWriteMultipleRegisters, Info,
           {StartRead, CountRead, static_cast<std::int64_t>(Read.size()), StartWrite, CountWrite,
            static_cast<std::int64_t>(Written.size())},
           ValuesOf(Read), ValuesOf(Written));
  };
  C.OnCustomTransactionComplete = [](TModbusClient&, TModbusTransaction& T, std::uint8_t Command) {
    Log.CustomTransaction = &T;
    Record(0, T.Info, {Command}, {});
  };
  C.OnTransactionProcessed = [](TModbusClient&, I Info, std::uint8_t Command, bool Custom) {
    Log.Processed.push_back({Info, Command, Custom});
  };
  C.OnConsecutiveTimeoutLimitExceed = [](TModbusClient&) { ++Log.LimitExceeded; };
}

// An open connection in one transmission mode with its client; built once, since opening
// starts a thread.
struct TFixture {
  explicit TFixture(TTransmissionMode Mode) {
    Conn.DeviceFactory = [](const std::string&, std::string*) -> std::unique_ptr<TSerialDevice> {
      return std::make_unique<TIdleDevice>();
    };
    Conn.SetTransmissionMode(Mode);
    Client.SetConnection(&Conn);
    Listen(Client);
    Conn.Open();
  }
  loop::TStdEventLoop Loop;
  TModbusConnection Conn{Loop};
  TKeepingClient Client;
};

TFixture& Fixture(TTransmissionMode Mode) {
  static TFixture Rtu(tmRTU), Ascii(tmASCII);
  return Mode == tmRTU ? Rtu : Ascii;
}

// ---------------------------------------------------------------- the request

// Takes the input front to back; past its end every value is zero.
struct TInput {
  const std::uint8_t* P;
  std::size_t N;
  std::uint8_t Byte() {
    if (N == 0) return 0;
    --N;
    return *P++;
  }
  std::uint16_t Word() {
    const std::uint8_t Hi = Byte();
    return static_cast<std::uint16_t>(Hi << 8 | Byte());
  }
};

constexpr std::uint8_t Custom = 0;
constexpr std::uint8_t Functions[16] = {fc::ReadCoils,
                                        fc::ReadDiscreteInputs,
                                        fc::ReadHoldingRegisters,
                                        fc::ReadInputRegisters,
                                        fc::WriteSingleCoil,
                                        fc::WriteSingleRegister,
                                        fc::ReadExceptionStatus,
                                        fc::Diagnostics,
                                        fc::WriteMultipleCoils,
                                        fc::WriteMultipleRegisters,
                                        fc::ReportServerID,
                                        fc::ReadFileRecord,
                                        fc::WriteFileRecord,
                                        fc::MaskWriteSingleRegister,
                                        fc::ReadWriteMultipleRegisters,
                                        Custom};

// One request and its arguments. Counts run a little past their limits, so that the
// argument checks get their turn too.
struct TRequest {
  std::uint8_t Function = 0;
  std::uint8_t Command = 0;  // custom only
  bool Promiscuous = false;
  std::uint16_t Start = 0, Count = 0, Start2 = 0, Value = 0, Value2 = 0;
  bool Coil = false;
  TDiagnosticAction Action = daReturnQueryData;
  TRegValues Registers;  // written
  TBitValues Bits;       // written
  TModbusFileRecordList Files;
  TFrameData Data;
};

TRegValues Counting(std::uint16_t From, int Count) {
  TRegValues V;
  for (int I = 0; I < Count; ++I) V.push_back(static_cast<std::uint16_t>(From + I * 0x0101));
  return V;
}

// Null when the arguments cannot even be put together (a file record out of range).
std::unique_ptr<TRequest> ReadRequest(std::uint8_t Function, TInput& In) {
  auto R = std::make_unique<TRequest>();
  R->Function = Function;
  try {
    switch (Function) {
      case fc::ReadCoils:
      case fc::ReadDiscreteInputs:
        R->Start = In.Word();
        R->Count = In.Word() % 2010;
        break;
      case fc::ReadHoldingRegisters:
      case fc::ReadInputRegisters:
        R->Start = In.Word();
        R->Count = In.Byte() % 127;
        break;
      case fc::WriteSingleCoil:
        R->Start = In.Word();
        R->Coil = In.Byte() & 1;
        break;
      case fc::WriteSingleRegister:
        R->Start = In.Word();
        R->Value = In.Word();
        break;
      case fc::Diagnostics:
        R->Action = static_cast<TDiagnosticAction>(In.Byte() % 16);
        break;
      case fc::WriteMultipleCoils: {
        R->Start = In.Word();
        const int Count = In.Word() % 1978;
        const std::uint8_t Seed = In.Byte();
        for (int I = 0; I < Count; ++I) R->Bits.push_back(((Seed >> (I % 8)) ^ (I / 8)) & 1);
        break;
      }
      case fc::WriteMultipleRegisters: {
        R->Start = In.Word();
        const std::uint16_t From = In.Word();
        R->Registers = Counting(From, In.Byte() % 125);
        break;
      }
      case fc::ReadFileRecord:
      case fc::WriteFileRecord:
        for (int I = 0, N = In.Byte() % (Function == fc::ReadFileRecord ? 37 : 19); I < N; ++I) {
          const std::uint16_t File = In.Word();
          const auto Start = static_cast<std::uint16_t>(In.Word() % 10000);
          const int Count = In.Byte() % 126;
          if (Function == fc::ReadFileRecord) {
            R->Files.Add(File, Start, Count);
          } else {
            R->Files.Add(File, Start, Counting(In.Word(), Count));
          }
        }
        break;
      case fc::MaskWriteSingleRegister:
        R->Start = In.Word();
        R->Value = In.Word();
        R->Value2 = In.Word();
        break;
      case fc::ReadWriteMultipleRegisters: {
        R->Start = In.Word();
        R->Count = In.Byte() % 127;
        R->Start2 = In.Word();
        const std::uint16_t From = In.Word();
        R->Registers = Counting(From, In.Byte() % 123);
        break;
      }
      case Custom: {
        R->Command = In.Byte();
        const int Size = In.Byte();
        const std::uint8_t Seed = In.Byte();
        for (int I = 0; I < Size; ++I) R->Data.push_back(static_cast<std::uint8_t>(Seed + I));
        break;
      }
      default:
        break;  // codes 7 and 17 take no arguments
    }
  } catch (const EModbusError&) {
    return nullptr;
  }
  return R;
}

std::uint32_t Issue(TModbusClient& C, const TRequest& R, void* Tag) {
  switch (R.Function) {
    case fc::ReadCoils:
      return C.ReadCoils(R.Start, R.Count, Tag);
    case fc::ReadDiscreteInputs:
      return C.ReadDiscreteInputs(R.Start, R.Count, Tag);
    case fc::ReadHoldingRegisters:
      return C.ReadHoldingRegisters(R.Start, R.Count, Tag);
    case fc::ReadInputRegisters:
      return C.ReadInputRegisters(R.Start, R.Count, Tag);
    case fc::WriteSingleCoil:
      return C.WriteSingleCoil(R.Start, R.Coil, Tag);
    case fc::WriteSingleRegister:
      return C.WriteSingleRegister(R.Start, R.Value, Tag);
    case fc::ReadExceptionStatus:
      return C.ReadExceptionStatus(Tag);
    case fc::Diagnostics:
      return C.Diagnostics(R.Action, Tag);
    case fc::WriteMultipleCoils:
      return C.WriteMultipleCoils(R.Start, R.Bits, Tag);
    case fc::WriteMultipleRegisters:
      return C.WriteMultipleRegisters(R.Start, R.Registers, Tag);
    case fc::ReportServerID:
      return C.ReportServerID(Tag);
    case fc::ReadFileRecord:
      return C.ReadFileRecord(R.Files, Tag);
    case fc::WriteFileRecord:
      return C.WriteFileRecord(R.Files, Tag);
    case fc::MaskWriteSingleRegister:
      return C.MaskWriteSingleRegister(R.Start, R.Value, R.Value2, Tag);
    case fc::ReadWriteMultipleRegisters:
      return C.ReadWriteMultipleRegisters(R.Start, R.Count, R.Start2, R.Registers, Tag);
    default:
      return C.InitCustomTransaction(R.Command, R.Data, R.Promiscuous, Tag);
  }
}

// ---------------------------------------------------------------- the reply

// The reads the port gives, in order, each no larger than the worker's read area, then
// nothing (a time-out) once they are used up. Sealed, the input bytes are frame contents
// and each read gets the check a sender computes (in ASCII, the text around it too), so
// that mutated contents reach the completion steps instead of failing the check.
class TReads {
 public:
  TReads(TTransmissionMode Mode, bool Sealed, std::vector<std::size_t> Lengths,
         const std::uint8_t* Data, std::size_t Size)
      : FMode(Mode), FSealed(Sealed), FLengths(std::move(Lengths)), FData(Data), FSize(Size) {}

  // The fast-framing read: the bytes up to the next silence arrive PieceSize at a time, and
  // the read ends after the first piece that End calls a whole frame; the rest stays on the
  // line for the next read. Early: it ended before the silence.
  std::vector<std::uint8_t> NextPieces(const TFrameEnd& End, std::size_t PieceSize, bool& Early) {
    if (FPending.empty()) FPending = Next();
    std::vector<std::uint8_t> Got;
    std::size_t At = 0;
    Early = false;
    while (At < FPending.size()) {
      const std::size_t N = std::min(PieceSize, FPending.size() - At);
      Got.insert(Got.end(), FPending.begin() + static_cast<std::ptrdiff_t>(At),
                 FPending.begin() + static_cast<std::ptrdiff_t>(At + N));
      At += N;
      // A copy of exactly the bytes read so far, so that a look past them is caught.
      const auto Copy = std::make_unique<std::uint8_t[]>(Got.size());
      std::copy(Got.begin(), Got.end(), Copy.get());
      if (End.IsWholeFrame(Copy.get(), Got.size())) {
        Early = At < FPending.size();
        break;
      }
    }
    FPending.erase(FPending.begin(), FPending.begin() + static_cast<std::ptrdiff_t>(At));
    return Got;
  }

  std::vector<std::uint8_t> Next() {
    // A 256-byte frame, or a 255-byte frame as ASCII text; sealed, what fits either.
    const std::size_t Area = FSealed ? 254 : FMode == tmRTU ? 256 : 513;
    std::size_t N = std::min(FSize, Area);
    if (FIndex < FLengths.size()) {
      N = std::min(N, FLengths[FIndex]);
      FLengths[FIndex] -= N;
      if (FLengths[FIndex] == 0) ++FIndex;
    }
    std::vector<std::uint8_t> Read(FData, FData + N);
    FData += N;
    FSize -= N;
    return FSealed && N > 0 ? Seal(Read) : Read;
  }

 private:
  std::vector<std::uint8_t> Seal(std::vector<std::uint8_t> Content) const {
    if (FMode == tmRTU) {
      const std::uint16_t Crc = CRC16(Content.data(), Content.size());
      Content.push_back(static_cast<std::uint8_t>(Crc));
      Content.push_back(static_cast<std::uint8_t>(Crc >> 8));
      return Content;
    }
    Content.push_back(LRC8(Content.data(), Content.size()));
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::vector<std::uint8_t> Text = {':'};
    for (auto B : Content) {
      Text.push_back(static_cast<std::uint8_t>(Hex[B >> 4]));
      Text.push_back(static_cast<std::uint8_t>(Hex[B & 15]));
    }
    Text.push_back('\r');
    Text.push_back('\n');
    return Text;
  }

  TTransmissionMode FMode;
  bool FSealed;
  std::vector<std::size_t> FLengths;
  std::size_t FIndex = 0;
  const std::uint8_t* FData;
  std::size_t FSize;
  std::vector<std::uint8_t> FPending;  // left on the line by a read that ended early
};

// How the fast-framing reads of one transaction went.
struct TFastReads {
  std::size_t PieceSize = 1;
  bool AnyEarly = false;
};

// TTransactionThread::ProcessTransaction after the query is sent, minus the port: listens
// past other servers' frames, and tries again after silence or a bad frame. With Fast, the
// reads of an RTU reply to a request that is not custom end as the worker's do with
// CompleteFramesByLength.
void RunWorkerLoop(const TFrameCodec& Codec, TModbusTransaction& T, TReads& Reads,
                   std::uint32_t MaxRetries, TFastReads* Fast = nullptr) {
  const std::vector<std::uint8_t> Query(T.QueryBuffer().StartPtr(),
                                        T.QueryBuffer().StartPtr() + T.QueryBuffer().Size());
  std::optional<TReplyFrameEnd> End;
  if (Fast && Codec.TransmissionMode == tmRTU && !T.Custom) {
    End.emplace(Query.data(), static_cast<std::int32_t>(Query.size()), false);
  }
  T.Info.Retries = 0;
  for (;;) {
    T.Info.Reply = srNone;
    ++T.Info.Retries;
    do {
      bool Early = false;
      const std::vector<std::uint8_t> Read =
          End ? Reads.NextPieces(*End, Fast->PieceSize, Early) : Reads.Next();
      if (Early) {
        // One whole frame, and none of what follows it.
        TModbusBuffer Frame(256);
        Check(Codec.DecodeFrame(Read.data(), Frame, static_cast<std::int32_t>(Read.size())));
        Fast->AnyEarly = true;
      }
      const auto Copy = std::make_unique<std::uint8_t[]>(Read.size() + (Read.empty() ? 1 : 0));
      std::copy(Read.begin(), Read.end(), Copy.get());
      T.Info.Reply = ClassifyReply(Codec, T, Copy.get(), static_cast<std::int32_t>(Read.size()));
    } while (T.Info.Reply == srUnexpectedReply);
    const bool Retry = T.Info.Reply == srNone || T.Info.Reply == srInvalidFrame;
    if (!Retry || T.Info.Retries >= MaxRetries) return;
  }
}

// The function data of a decoded frame, between the function code and the check.
struct TFunctionData {
  std::vector<std::uint8_t> B;
  bool Has(std::size_t End) const { return B.size() >= End; }
  std::uint16_t Word(std::size_t At) const {
    return static_cast<std::uint16_t>(B[At] << 8 | B[At + 1]);
  }
};

// What a right answer to R carries, worked out from the frame apart from the client; null
// when Frame is no right answer. Values a reply need not repeat (written ones) are left out.
std::optional<TValues> RightAnswer(const TRequest& R, const std::vector<std::uint8_t>& Frame,
                                   const std::vector<std::uint8_t>& Query, std::size_t CheckSize) {
  if (Frame.size() < 2 || Frame[1] != Query[1]) return std::nullopt;
  TFunctionData D;
  if (Frame.size() > 2 + CheckSize) D.B.assign(Frame.begin() + 2, Frame.end() - CheckSize);
  // Fields the reply echoes from the query's function data.
  auto Echoes = [&](std::size_t Bytes) {
    return D.Has(Bytes) && std::equal(D.B.begin(), D.B.begin() + static_cast<std::ptrdiff_t>(Bytes),
                                      Query.begin() + 2);
  };
  TValues V;
  switch (R.Function) {
    case fc::ReadCoils:
    case fc::ReadDiscreteInputs: {
      const std::size_t Bytes = PackedSize(R.Count);
      if (!D.Has(1 + Bytes) || D.B[0] != Bytes) return std::nullopt;
      for (int I = 0; I < R.Count; ++I) V.push_back(D.B[1 + I / 8] >> (I % 8) & 1);
      return V;
    }
    case fc::ReadHoldingRegisters:
    case fc::ReadInputRegisters:
    case fc::ReadWriteMultipleRegisters:
      // The byte count is taken halved: one odd byte over still counts.
      if (!D.Has(1) || D.B[0] / 2 != R.Count || !D.Has(1 + 2 * std::size_t{R.Count})) {
        return std::nullopt;
      }
      for (int I = 0; I < R.Count; ++I) V.push_back(D.Word(1 + 2 * I));
      return V;
    case fc::WriteSingleCoil:
    case fc::WriteSingleRegister:
    case fc::WriteMultipleCoils:
    case fc::WriteMultipleRegisters:
      if (!Echoes(4)) return std::nullopt;
      return V;
    case fc::MaskWriteSingleRegister:
      if (!Echoes(6)) return std::nullopt;
      return V;
    case fc::ReadExceptionStatus:
      if (!D.Has(1)) return std::nullopt;
      for (int I = 0; I < 8; ++I) V.push_back(D.B[0] >> I & 1);
      return V;
    case fc::Diagnostics: {
      if (!Echoes(2) || !D.Has(4)) return std::nullopt;
      const bool EchoesData = R.Action == daReturnQueryData || R.Action == daRestartCommsOption ||
                              R.Action == daRestartCommsOptionAndClearEventLog ||
                              R.Action == daClearCountersAndDiagnosticRegister ||
                              R.Action == daClearOverrunCounterAndFlag;
      if (EchoesData && !Echoes(4)) return std::nullopt;
      return TValues{EchoesData ? 0 : D.Word(2)};
    }
    case fc::ReportServerID:
      if (!D.Has(1) || !D.Has(1 + std::size_t{D.B[0]})) return std::nullopt;
      V.push_back(D.B[0]);
      V.insert(V.end(), D.B.begin() + 1, D.B.begin() + 1 + D.B[0]);
      return V;
    case fc::ReadFileRecord: {
      std::size_t Total = 0;
      for (std::int32_t I = 0; I < R.Files.Count(); ++I)
        Total += 2 * R.Files.Items(I).RegCount() + 2;
      if (!D.Has(1) || D.B[0] != Total) return std::nullopt;
      std::size_t At = 1;
      for (std::int32_t I = 0; I < R.Files.Count(); ++I) {
        const auto Count = static_cast<std::size_t>(R.Files.Items(I).RegCount());
        if (!D.Has(At + 2 + 2 * Count) || D.B[At] != 2 * Count + 1 || D.B[At + 1] != 6) {
          return std::nullopt;
        }
        for (std::size_t K = 0; K < Count; ++K) V.push_back(D.Word(At + 2 + 2 * K));
        At += 2 + 2 * Count;
      }
      return V;
    }
    case fc::WriteFileRecord:
      if (Frame != Query) return std::nullopt;
      return V;
    default:
      return V;  // a custom reply's content is its handler's to judge
  }
}

bool NoReply(TServerReply R) {
  return R == srNone || R == srInvalidFrame || R == srUnexpectedReply;
}

bool SameInfo(const TTransactionInfo& A, const TTransactionInfo& B) {
  return A.ID == B.ID && A.Address == B.Address && A.UserData == B.UserData &&
         A.Retries == B.Retries && A.Reply == B.Reply && A.Exception == B.Exception &&
         A.ExceptionCode == B.ExceptionCode;
}

std::vector<std::uint8_t> Bytes(const TModbusBuffer& B) {
  return std::vector<std::uint8_t>(B.StartPtr(), B.StartPtr() + B.Size());
}

// Marks everything of a buffer past its content unreadable (a no-op without ASan).
void PoisonTail(TModbusBuffer& B, bool Poison) {
  std::uint8_t* Tail = B.StartPtr() + B.Size();
  // The storage holds one byte more than the capacity.
  const auto Bytes = static_cast<std::size_t>(B.Capacity() + 1 - B.Size());
  if (Poison) {
    ASAN_POISON_MEMORY_REGION(Tail, Bytes);
  } else {
    ASAN_UNPOISON_MEMORY_REGION(Tail, Bytes);
  }
  (void)Tail;
  (void)Bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TInput In{Data, Size};
  const std::uint8_t Modes = In.Byte();
  const std::uint8_t Flags = In.Byte();
  const TTransmissionMode Mode = (Modes & 0x10) ? tmASCII : tmRTU;
  const std::uint32_t MaxRetries = 1 + (Modes >> 6);
  const int ExtraReads = Flags & 3;
  const int TimeoutLimit = ((Flags >> 2) & 7) - 1;

  TFixture& F = Fixture(Mode);
  TKeepingClient& Client = F.Client;
  const TFrameCodec Codec = F.Conn.Codec();
  Client.SetMaxConsecutiveTimeouts(TimeoutLimit);
  Client.ClearConsecutiveTimeoutCounter();
  Log = TLog{};

  const auto Request = ReadRequest(Functions[Modes & 15], In);
  if (!Request) return 0;
  Request->Promiscuous = (Modes & 0x20) != 0;
  const bool IsCustom = Request->Function == Custom;
  void* const Tag = &Log;

  std::uint32_t ID = 0;
  try {
    ID = Issue(Client, *Request, Tag);
  } catch (const EModbusError&) {
    // A failed argument check queues nothing.
    Check(!Client.Kept);
    return 0;
  }
  Check(Client.Kept != nullptr);
  const std::unique_ptr<TModbusTransaction> T = std::move(Client.Kept);
  Check(T->Info.ID == ID && T->Custom == IsCustom);
  const std::vector<std::uint8_t> Query = Bytes(T->QueryBuffer());
  Check(Query.size() >= 2 + static_cast<std::size_t>(Codec.ErrorCheckSize()) &&
        Query[0] == Client.ServerAddress() &&
        (IsCustom ? Query[1] == Request->Command : Query[1] == Request->Function));

  // The reply buffer as if a larger frame had been there before: stale bytes past the
  // frame must never be taken for its content.
  TModbusBuffer& Reply = T->ReplyBuffer();
  const std::vector<std::uint8_t> Stale(static_cast<std::size_t>(Reply.Capacity()), 0xFF);
  Reply.PutBlock(Stale.data(), Reply.Capacity());
  Reply.SetSize(0);

  std::vector<std::size_t> Lengths;
  for (int I = 0; I < ExtraReads; ++I) Lengths.push_back(In.Byte());
  const bool Sealed = (Flags & 0x20) != 0;
  std::optional<TFastReads> Fast;
  if (Flags & 0x40) {
    Fast.emplace();
    Fast->PieceSize = 1 + In.Byte() % 32;
    // The same transaction through silence-delimited reads, to compare with.
    TModbusTransaction Slow(T->QueryBuffer().Capacity());
    Slow.QueryBuffer().PutBlock(Query.data(), static_cast<std::int32_t>(Query.size()));
    Slow.Info = T->Info;
    Slow.Custom = T->Custom;
    Slow.Promiscuous = T->Promiscuous;
    TReads SlowReads(Mode, Sealed, Lengths, In.P, In.N);
    RunWorkerLoop(Codec, Slow, SlowReads, MaxRetries);
    TReads FastReads(Mode, Sealed, Lengths, In.P, In.N);
    RunWorkerLoop(Codec, *T, FastReads, MaxRetries, &*Fast);
    if (!Fast->AnyEarly) {
      Check(SameInfo(Slow.Info, T->Info) && Bytes(Slow.ReplyBuffer()) == Bytes(Reply));
    }
  } else {
    TReads Reads(Mode, Sealed, Lengths, In.P, In.N);
    RunWorkerLoop(Codec, *T, Reads, MaxRetries);
  }
  const TServerReply Classified = T->Info.Reply;
  const TTransactionInfo Before = T->Info;
  const std::vector<std::uint8_t> Frame = Bytes(Reply);

  PoisonTail(Reply, true);
  PoisonTail(T->QueryBuffer(), true);
  try {
    Client.DoneTransaction(*T);
  } catch (...) {
    Check(false);
  }
  PoisonTail(Reply, false);
  PoisonTail(T->QueryBuffer(), false);
  Check(Bytes(T->QueryBuffer()) == Query);

  // The outcome: the worker's, except that a normal reply with the wrong content turns
  // unmatched.
  const bool Answered = Classified == srUnmatchedReply || Classified == srExceptionReply ||
                        Classified == srNormalReply;
  const std::optional<TValues> Right =
      Classified == srNormalReply
          ? RightAnswer(*Request, Frame, Query, static_cast<std::size_t>(Codec.ErrorCheckSize()))
          : std::nullopt;
  TTransactionInfo Want = Before;
  if (Classified == srNormalReply && !Right) Want.Reply = srUnmatchedReply;
  if (IsCustom && Request->Promiscuous && Answered && !Frame.empty()) Want.Address = Frame[0];
  Check(Want.ID == ID && Want.UserData == Tag && Want.Retries >= 1 && Want.Retries <= MaxRetries &&
        Want.Reply != srUnexpectedReply);
  if (Want.Reply == srExceptionReply) {
    Check(Frame.size() >= 3 && Want.ExceptionCode == Frame[2] &&
          Want.Exception == ExceptionFromCode(Frame[2]));
  }

  // Exactly one function event and one OnTransactionProcessed, agreeing with each other.
  Check(Log.Events.size() == 1 && Log.Processed.size() == 1);
  const TEvent& E = Log.Events[0];
  const TProcessed& P = Log.Processed[0];
  Check(E.Function == Request->Function);
  Check(SameInfo(E.Info, Want) && SameInfo(P.Info, Want));
  Check(P.Command == Query[1] && P.Custom == IsCustom);

  // What the event carries: the request's own addresses and counts always; what was read
  // only from a normal reply (a failed one may have been read part-way).
  const bool Normal = Want.Reply == srNormalReply;
  const TValues Read = Normal && Right ? *Right : TValues{};
  auto Expect = [&](const TValues& Shape, const TValues& Written) {
    Check(E.Shape == Shape && E.Written == Written);
    if (Normal) Check(E.Read == Read);
  };
  const std::int64_t Count = Request->Count;
  switch (Request->Function) {
    case fc::ReadCoils:
    case fc::ReadDiscreteInputs:
    case fc::ReadHoldingRegisters:
    case fc::ReadInputRegisters:
      Expect({Request->Start, Count, Count}, {});
      break;
    case fc::WriteSingleCoil:
      Expect({Request->Start}, {Request->Coil});
      break;
    case fc::WriteSingleRegister:
      Expect({Request->Start}, {Request->Value});
      break;
    case fc::ReadExceptionStatus:
      Expect({8}, {});
      break;
    case fc::Diagnostics:
      // Without a normal reply the result is 0, not whatever the frame held.
      if (!Normal) Check(E.Read == TValues{0});
      Expect({Request->Action}, {});
      break;
    case fc::WriteMultipleCoils: {
      const auto N = static_cast<std::int64_t>(Request->Bits.size());
      Expect({Request->Start, N, N}, ValuesOf(Request->Bits));
      break;
    }
    case fc::WriteMultipleRegisters: {
      const auto N = static_cast<std::int64_t>(Request->Registers.size());
      Expect({Request->Start, N, N}, ValuesOf(Request->Registers));
      break;
    }
    case fc::ReportServerID:
      // Without a normal reply there is nothing to report, not even a count.
      if (!Normal) Check(E.Read == TValues{0});
      Expect({}, {});
      break;
    case fc::ReadFileRecord:
      Expect(FilesShape(Request->Files), {});
      break;
    case fc::WriteFileRecord:
      Expect(FilesShape(Request->Files), FilesValues(Request->Files));
      break;
    case fc::MaskWriteSingleRegister:
      Expect({Request->Start}, {Request->Value, Request->Value2});
      break;
    case fc::ReadWriteMultipleRegisters: {
      const auto N = static_cast<std::int64_t>(Request->Registers.size());
      Expect({Request->Start, Count, Count, Request->Start2, N, N}, ValuesOf(Request->Registers));
      break;
    }
    default:
      Check(E.Shape == TValues{Request->Command} && Log.CustomTransaction == T.get());
      break;
  }

  // The consecutive time-out watch counts every attempt that got no reply.
  const bool Fires = TimeoutLimit >= 0 && NoReply(Want.Reply) &&
                     Want.Retries > static_cast<std::uint32_t>(TimeoutLimit);
  Check(Log.LimitExceeded == (Fires ? 1 : 0));
  const std::uint32_t Counted =
      TimeoutLimit >= 0 && NoReply(Want.Reply) && !Fires ? Want.Retries : 0;
  Check(Client.ConsecutiveTimeoutCount() == Counted);
  return 0;
}
