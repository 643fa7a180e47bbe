// Any query through our Modbus server, as its connection's worker hands it over: the bytes
// are decoded as a received frame, given to the server when it is addressed to it (or
// broadcast), and the reply it builds is encoded for the line. The server answers from a
// small bank of coils, inputs and registers through its events.
//
// Input: byte 0 = ASCII (bit 0), server address 247 instead of 1 (bit 1), the harness adds
// the frame's check itself (bit 2; the bytes are then the frame's address, function and
// data), refusing handlers (bit 3: the server has no handlers at all); the rest is the frame.
//
// Beyond "no crash", for any query:
//   - a query that reaches the server gets exactly one reply, unless broadcast; the reply is
//     a frame of the server's address, encodes for the line and decodes back to itself;
//   - the reply's function is the query's, or the query's with 0x80 and then a code of 1
//     to 4 (or the one a handler chose) in a five-byte frame (four in ASCII);
//   - a normal read reply carries the byte count of the quantity asked and exactly the
//     bank's values; a normal write reply echoes the query (single) or its start and
//     quantity (multiple), and the bank then holds what was written;
//   - an exception reply, or a broadcast that was refused, leaves the bank as it was (a
//     multiple write is all or nothing).
#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "loop/std_event_loop.h"
#include "modbus/frame_codec.h"
#include "modbus/function_codes.h"
#include "modbus/modbus_connection.h"
#include "modbus/modbus_server.h"
#include "modbus/query_builder.h"

using namespace modbus;

namespace {

// libFuzzer treats an abort as a finding and keeps the input that caused it.
void Check(bool Condition) {
  if (!Condition) std::abort();
}

// The server only answers on an open connection. This device opens it without a port; the
// worker it starts waits on a silent line until the connection closes.
class TSilentDevice : public TSerialDevice {
 public:
  bool SetQueueSizes(std::int32_t, std::int32_t) override { return true; }
  bool SetTimeouts(const TPortTimeouts&) override { return true; }
  bool ApplyLine(const TLineSettings&) override { return true; }
  std::size_t Read(std::uint8_t*, std::size_t) override {
    std::unique_lock Lock(FMutex);
    FWake.wait(Lock, [this] { return FInterrupted; });
    FInterrupted = false;
    return 0;
  }
  std::size_t Write(const std::uint8_t*, std::size_t Size) override { return Size; }
  void Drain() override {}
  void Purge(bool, bool) override {}
  void SetRTS(bool) override {}
  void SetDTR(bool) override {}
  void Interrupt() override {
    std::lock_guard Lock(FMutex);
    FInterrupted = true;
    FWake.notify_all();
  }

 private:
  std::mutex FMutex;
  std::condition_variable FWake;
  bool FInterrupted = false;
};

// Items 0..299 and 65400..65535 exist, of each kind. Writing the value 0xBAD0 is refused as
// a value; a handler answers the write of register or coil 77 with "server busy" itself;
// reading item 78 fails in the handler.
constexpr std::uint16_t BusyItem = 77, FailingItem = 78, RefusedValue = 0xBAD0;
bool Exists(std::uint16_t Addr) {
  return Addr < 300 || Addr >= 65400;
}

struct TBank {
  std::array<std::uint16_t, 65536> Holding{};
  std::array<bool, 65536> Coils{};
  void Reset() {
    for (std::uint32_t A = 0; A < 65536; A = A == 299 ? 65400 : A + 1) {
      Holding[A] = static_cast<std::uint16_t>(A * 0x0101 + 0x1234);
      Coils[A] = A % 3 == 0;
    }
  }
  static std::uint16_t Input(std::uint16_t A) { return static_cast<std::uint16_t>(A ^ 0x5A5A); }
  static bool Discrete(std::uint16_t A) { return A % 2 == 0; }
  bool operator==(const TBank&) const = default;
};

void ServeBank(TModbusServer& S, TBank& Bank) {
  S.OnAcceptCommand = [](TModbusServer&, std::uint8_t, bool& Accept) { Accept = true; };
  auto CanRead = [](TModbusServer&, std::uint16_t Addr, bool& Allow) { Allow = Exists(Addr); };
  S.OnCanReadCoil = CanRead;
  S.OnCanReadDiscreteInput = CanRead;
  S.OnCanReadHoldingRegister = CanRead;
  S.OnCanReadInputRegister = CanRead;
  auto Fail = [](std::uint16_t Addr) {
    if (Addr == FailingItem) throw std::runtime_error("device fault");
  };
  S.OnGetHoldingRegisterValue = [&Bank, Fail](TModbusServer&, std::uint16_t A, std::uint16_t& V) {
    Fail(A);
    V = Bank.Holding[A];
  };
  S.OnGetInputRegisterValue = [Fail](TModbusServer&, std::uint16_t A, std::uint16_t& V) {
    Fail(A);
    V = TBank::Input(A);
  };
  S.OnGetCoilValue = [&Bank, Fail](TModbusServer&, std::uint16_t A, bool& V) {
    Fail(A);
    V = Bank.Coils[A];
  };
  S.OnGetDiscreteInputValue = [Fail](TModbusServer&, std::uint16_t A, bool& V) {
    Fail(A);
    V = TBank::Discrete(A);
  };
  S.OnCanWriteHoldingRegister = [](TModbusServer& Server, std::uint16_t A, std::uint16_t V,
                                   TItemWriteStatus& Status) {
    if (A == BusyItem) Server.EmitExceptionReply(seServerBusy);
    Status = !Exists(A) ? iwsIllegalAddress : V == RefusedValue ? iwsIllegalValue : iwsAllowWrite;
  };
  S.OnCanWriteCoil = [](TModbusServer& Server, std::uint16_t A, bool, TItemWriteStatus& Status) {
    if (A == BusyItem) Server.EmitExceptionReply(seServerBusy);
    Status = Exists(A) ? iwsAllowWrite : iwsIllegalAddress;
  };
  S.OnSetHoldingRegisterValue = [&Bank](TModbusServer&, std::uint16_t A, std::uint16_t V) {
    Bank.Holding[A] = V;
  };
  S.OnSetCoilValue = [&Bank](TModbusServer&, std::uint16_t A, bool V) { Bank.Coils[A] = V; };
}

// An open server-mode connection in one transmission mode with its two servers (one with
// the bank's handlers, one without any); built once, since opening starts a thread.
struct TFixture {
  explicit TFixture(TTransmissionMode Mode) {
    Conn.DeviceFactory = [](const std::string&, std::string*) -> std::unique_ptr<TSerialDevice> {
      return std::make_unique<TSilentDevice>();
    };
    Conn.SetTransmissionMode(Mode);
    Conn.SetConnectionMode(cmServer);
    Serving.SetConnection(&Conn);
    Refusing.SetConnection(&Conn);
    ServeBank(Serving, Bank);
    Bank.Reset();
    Conn.Open();
  }
  loop::TStdEventLoop Loop;
  TModbusConnection Conn{Loop};
  TModbusServer Serving, Refusing;
  TBank Bank;
};

TFixture& Fixture(TTransmissionMode Mode) {
  static TFixture Rtu(tmRTU), Ascii(tmASCII);
  return Mode == tmRTU ? Rtu : Ascii;
}

std::uint16_t WordAt(const std::uint8_t* P) {
  return static_cast<std::uint16_t>(P[0] << 8 | P[1]);
}

bool IsBits(std::uint8_t F) {
  return F == fc::ReadCoils || F == fc::ReadDiscreteInputs || F == fc::WriteSingleCoil ||
         F == fc::WriteMultipleCoils;
}

// What a normal reply must say for the query Q (address, function, data; no check).
void CheckNormal(const std::uint8_t* Q, std::int32_t QSize, const std::uint8_t* R,
                 std::int32_t RSize, const TBank& Before, const TBank& After) {
  const std::uint8_t F = Q[1];
  Check(QSize >= 6);
  const std::uint16_t Start = WordAt(Q + 2), Count = WordAt(Q + 4);
  switch (F) {
    case fc::ReadCoils:
    case fc::ReadDiscreteInputs:
    case fc::ReadHoldingRegisters:
    case fc::ReadInputRegisters: {
      Check(After == Before);
      const int Bytes = IsBits(F) ? (Count + 7) / 8 : 2 * Count;
      Check(RSize == 3 + Bytes && R[2] == Bytes);
      for (std::uint32_t I = 0; I < Count; ++I) {
        const auto A = static_cast<std::uint16_t>(Start + I);
        if (IsBits(F)) {
          const bool Bit = (R[3 + I / 8] >> (I % 8)) & 1;
          Check(Bit == (F == fc::ReadCoils ? Before.Coils[A] : TBank::Discrete(A)));
        } else {
          const std::uint16_t V = WordAt(R + 3 + 2 * I);
          Check(V == (F == fc::ReadHoldingRegisters ? Before.Holding[A] : TBank::Input(A)));
        }
      }
      // The bits past the quantity are zero.
      if (IsBits(F) && Count % 8) Check((R[3 + Count / 8] >> (Count % 8)) == 0);
      break;
    }
    case fc::WriteSingleCoil:
    case fc::WriteSingleRegister:
      Check(RSize == 6 && std::equal(R + 2, R + 6, Q + 2));
      if (F == fc::WriteSingleCoil) {
        Check(After.Coils[Start] == (Count == 0xFF00));
      } else {
        Check(After.Holding[Start] == Count);
      }
      break;
    case fc::WriteMultipleCoils:
    case fc::WriteMultipleRegisters:
      Check(RSize == 6 && std::equal(R + 2, R + 6, Q + 2));
      for (std::uint32_t I = 0; I < Count; ++I) {
        const auto A = static_cast<std::uint16_t>(Start + I);
        if (F == fc::WriteMultipleCoils) {
          Check(After.Coils[A] == (((Q[7 + I / 8] >> (I % 8)) & 1) != 0));
        } else {
          Check(After.Holding[A] == WordAt(Q + 7 + 2 * I));
        }
      }
      break;
    default:
      Check(false);  // no other function is served
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 1) return 0;
  const std::uint8_t Options = Data[0];
  const TTransmissionMode Mode = (Options & 1) ? tmASCII : tmRTU;
  TFixture& F = Fixture(Mode);
  const TFrameCodec Codec = F.Conn.Codec();
  const std::uint8_t Address = (Options & 2) ? 247 : 1;
  TModbusServer& Server = (Options & 8) ? F.Refusing : F.Serving;
  F.Serving.SetAddress(Address);
  F.Refusing.SetAddress(Address);

  // The worker's transaction: the decoded query, then the reply.
  TModbusTransaction T(F.Conn.TransactionBufferCapacity());
  const std::uint8_t* Frame = Data + 1;
  const auto N = static_cast<std::int32_t>(Size - 1);
  if (Options & 4) {
    // At least an address and a function, as the decoder asks of a received frame.
    if (N + Codec.ErrorCheckSize() > T.QueryBuffer().Capacity() || N < 2) return 0;
    T.QueryBuffer().PutBlock(Frame, N);
    Codec.EmitErrorCheck(T.QueryBuffer());
  } else if (N == 0 || N > (Mode == tmRTU ? 256 : 513) ||
             !Codec.DecodeFrame(Frame, T.QueryBuffer(), N)) {
    // The worker reads at most 256 bytes (RTU) or 513 characters (ASCII) as one frame.
    return 0;
  }
  const TModbusBuffer& Query = T.QueryBuffer();
  Check(Query.Size() >= 1 && Query.Size() <= Query.Capacity());
  const std::uint8_t To = TFrameCodec::FrameAddress(Query);
  if (To != 0 && To != Address) return 0;  // another server's
  T.Info.Address = To;

  const TBank Before = F.Bank;
  Server.ProcessTransaction(T);
  const TBank After = F.Bank;
  const TModbusBuffer& Reply = T.ReplyBuffer();
  const std::int32_t Body = Query.Size() - Codec.ErrorCheckSize();

  if (Reply.Size() == 0) {
    // Only a broadcast, or a query too short to name a function, goes unanswered.
    Check(To == 0 || Body < 2);
    if (To == 0 && Body >= 2 && F.Bank != Before) {
      // A broadcast write that was taken: the same as a normal reply would say.
      CheckNormal(Query.StartPtr(), Body, Query.StartPtr(), 6, Before, After);
    }
    F.Bank.Reset();
    return 0;
  }
  // The reply is a frame of this server with a right check, and goes on the line as such.
  const std::uint8_t* R = Reply.StartPtr();
  const std::int32_t RSize = Reply.Size() - Codec.ErrorCheckSize();
  Check(RSize >= 3 && R[0] == Address && Reply.Size() <= Reply.Capacity());
  std::vector<std::uint8_t> Wire(600);
  const std::int32_t Len =
      Codec.EncodeFrame(Reply, Wire.data(), static_cast<std::int32_t>(Wire.size()));
  Check(Len > 0);
  TFrameCodec ClientCodec = Codec;
  ClientCodec.ConnectionMode = cmClient;
  TModbusBuffer Again(Reply.Capacity());
  Check(ClientCodec.DecodeFrame(Wire.data(), Again, Len));
  Check(Again.Size() == Reply.Size() && std::equal(R, R + Reply.Size(), Again.StartPtr()));

  const std::uint8_t Function = Query.StartPtr()[1];
  if (R[1] & 0x80) {
    Check(R[1] == (Function | 0x80) && RSize == 3);
    Check((R[2] >= 1 && R[2] <= 4) || R[2] == seServerBusy);
    Check(After == Before);
    if (&Server == &F.Refusing) Check(R[2] == seIllegalCommand);
  } else {
    Check(R[1] == Function && &Server == &F.Serving && To == Address);
    CheckNormal(Query.StartPtr(), Body, R, RSize, Before, After);
  }
  F.Bank.Reset();
  return 0;
}
