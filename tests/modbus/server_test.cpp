// The server's answers, by calling ProcessTransaction on built queries (as the connection
// does for each decoded frame) on a server-mode connection that is open on a
// pseudo-terminal.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <stdexcept>

#include "loop/std_event_loop.h"
#include "modbus/checksums.h"
#include "modbus/modbus_connection.h"
#include "modbus/modbus_error.h"
#include "modbus/modbus_server.h"
#include "support/pty_pair.h"
#include "support/scripted_peer.h"

using namespace modbus;
using namespace testsupport;

namespace {

// Only EModbusError is caught, so any other exception leaves this helper and fails the test by
// itself. The message must match whole, not just contain Text.
void ExpectError(const std::function<void()>& Fn, const std::string& Text) {
  try {
    Fn();
    ADD_FAILURE() << "no error, expected \"" << Text << "\"";
  } catch (const EModbusError& E) {
    EXPECT_EQ(E.what(), Text);
  }
}

// Pads to four digits, so 1 gives "0001" and 0x1234 gives "1234". The buffer has room to spare for
// the 16-bit values passed here.
std::string Hex4(unsigned V) {
  char B[8];
  std::snprintf(B, sizeof B, "%04X", V);
  return B;
}

// Each test gets a new fixture with a server bound to an open connection and no item handlers.
// Tests install handlers, with ServeBank or by hand, then send queries through Process and compare
// the reply bytes and the order of the entries in Log.
class ServerTest : public testing::Test {
 protected:
  void SetUp() override {
    Conn.SetPort(Pty.SlavePath());
    Conn.SetConnectionMode(cmServer);
    Conn.SetParity(psNone);
    Server.SetConnection(&Conn);
    // The logged line holds the command, the server's exception kind and the code sent in the
    // reply, so "exception 3 2 2" is a refused read of holding registers with code 2.
    Server.OnCommandHandlerException = [this](TModbusServer&, std::uint8_t Command,
                                              TServerException E, std::uint8_t Code) {
      Log.push_back("exception " + std::to_string(Command) + " " + std::to_string(E) + " " +
                    std::to_string(Code));
    };
    Conn.Open();
  }

  // Registers and bits 0..99 exist. Holding registers read 0x1000 + address, input
  // registers 0x2000 + address, coils are on at multiples of 3, discrete inputs at even
  // addresses. The value 0xBAD0 is refused as a value; storing to address 50 and reading
  // address 60 fail. Stored values are logged as "H7=1234" and "C5=1".
  void ServeBank() {
    Server.OnAcceptCommand = [](TModbusServer&, std::uint8_t, bool& Accept) { Accept = true; };
    auto Exists = [](TModbusServer&, std::uint16_t Addr, bool& Allow) { Allow = Addr < 100; };
    Server.OnCanReadCoil = Exists;
    Server.OnCanReadDiscreteInput = Exists;
    Server.OnCanReadHoldingRegister = Exists;
    Server.OnCanReadInputRegister = Exists;
    // Throws a plain std::runtime_error, not a Modbus error, to stand for a device that breaks
    // down. The server is expected to turn it into exception code 4. The handlers capture this
    // lambda by value because they run after ServeBank has returned.
    auto Fails = [](std::uint16_t Addr, std::uint16_t Bad) {
      if (Addr == Bad) throw std::runtime_error("device fault");
    };
    Server.OnGetHoldingRegisterValue = [Fails](TModbusServer&, std::uint16_t Addr,
                                               std::uint16_t& V) {
      Fails(Addr, 60);
      V = static_cast<std::uint16_t>(0x1000 + Addr);
    };
    Server.OnGetInputRegisterValue = [](TModbusServer&, std::uint16_t Addr, std::uint16_t& V) {
      V = static_cast<std::uint16_t>(0x2000 + Addr);
    };
    Server.OnGetCoilValue = [](TModbusServer&, std::uint16_t Addr, bool& V) { V = Addr % 3 == 0; };
    Server.OnGetDiscreteInputValue = [](TModbusServer&, std::uint16_t Addr, bool& V) {
      V = Addr % 2 == 0;
    };
    Server.OnCanWriteHoldingRegister = [](TModbusServer&, std::uint16_t Addr, std::uint16_t V,
                                          TItemWriteStatus& S) {
      // The address is judged before the value, so 0xBAD0 sent to address 100 is refused for its
      // address (code 2), while sent to address 7 it is refused for its value (code 3).
      S = Addr >= 100 ? iwsIllegalAddress : V == 0xBAD0 ? iwsIllegalValue : iwsAllowWrite;
    };
    Server.OnCanWriteCoil = [](TModbusServer&, std::uint16_t Addr, bool, TItemWriteStatus& S) {
      S = Addr < 100 ? iwsAllowWrite : iwsIllegalAddress;
    };
    Server.OnSetHoldingRegisterValue = [this, Fails](TModbusServer&, std::uint16_t Addr,
                                                     std::uint16_t V) {
      // Throws before the push_back below, so a failed store leaves no "H50=" entry and Log shows
      // exactly what was stored.
      Fails(Addr, 50);
      Log.push_back("H" + std::to_string(Addr) + "=" + Hex4(V));
    };
    Server.OnSetCoilValue = [this, Fails](TModbusServer&, std::uint16_t Addr, bool V) {
      Fails(Addr, 50);
      // std::to_string has no overload for bool; V is promoted to int and gives "0" or "1".
      Log.push_back("C" + std::to_string(Addr) + "=" + std::to_string(V));
    };
  }

  // Processes Query (a frame body; its CRC is added) and returns the reply without its
  // CRC, or nothing when the reply is empty. A reply's CRC is checked on the way.
  TBytes Process(const TBytes& Query) {
    TModbusTransaction T(Conn.TransactionBufferCapacity());
    const TBytes Frame = WithCrc(Query);
    T.QueryBuffer().PutBlock(Frame.data(), static_cast<std::int32_t>(Frame.size()));
    // No frame decoder runs here, so the address has to be copied into Info by hand. It is the
    // first byte of the query, and 0 marks a broadcast.
    T.Info.Address = Query.empty() ? 0 : Query[0];
    Server.ProcessTransaction(T);
    const TModbusBuffer& R = T.ReplyBuffer();
    // An empty reply means that the server chose to stay silent, as for a broadcast write. It has
    // no CRC to cut off, so it must leave before the subtraction below.
    if (R.Size() == 0) return {};
    EXPECT_GE(R.Size(), 4);
    const TBytes Reply(R.StartPtr(), R.StartPtr() + R.Size() - 2);
    // Computes the CRC anew over the body and compares the whole frame, so a wrong checksum in the
    // reply fails the test even though callers see just the body.
    EXPECT_EQ(WithCrc(Reply), TBytes(R.StartPtr(), R.StartPtr() + R.Size()));
    return Reply;
  }

  // The order of these members matters. Conn keeps to the Loop it is built with, so Loop comes
  // first, and destruction runs in reverse: Server goes before Conn, and Conn before Pty and Loop.
  loop::TStdEventLoop Loop;
  TPtyPair Pty;
  TModbusConnection Conn{Loop};
  TModbusServer Server;
  std::vector<std::string> Log;
};

struct TServerCase {
  std::string Name;
  TBytes Query;
  TBytes Reply;  // empty: no reply
  std::vector<std::string> Log;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in failure
// messages instead of a dump of its bytes.
void PrintTo(const TServerCase& C, std::ostream* Os) {
  *Os << C.Name;
}

class ServerAnswers : public ServerTest, public testing::WithParamInterface<TServerCase> {};

TEST_P(ServerAnswers, Bank) {
  const TServerCase& C = GetParam();
  ServeBank();
  EXPECT_EQ(Process(C.Query), C.Reply);
  // The order counts as well as the content: WriteRegistersFailingItem needs "H49=0001" before its
  // exception entry. The fixture is new for each case, so no entries carry over.
  EXPECT_EQ(Log, C.Log);
  // The transaction lives on the stack of Process and is gone by now, so a pointer left in the
  // server would dangle.
  EXPECT_EQ(Server.ActiveTransaction(), nullptr);
}

// Bits are packed from the lowest upwards. ReadCoils asks for coils 0 to 9, of which 0, 3, 6 and 9
// are on: the first byte is 0x01 + 0x08 + 0x40 = 0x49, and coil 9 is bit 1 of the second, 0x02.
// WriteCoils unpacks the same way: 0xCD has bits 0, 2, 3, 6 and 7 set, so coils 20, 22, 23, 26 and
// 27 go on, and 0x01 in the next byte turns on coil 28.
const std::vector<TServerCase> BankCases = {
    // ---- reads
    {"ReadHolding", {1, 3, 0, 0, 0, 3}, {1, 3, 6, 0x10, 0x00, 0x10, 0x01, 0x10, 0x02}, {}},
    {"ReadInput", {1, 4, 0, 5, 0, 2}, {1, 4, 4, 0x20, 0x05, 0x20, 0x06}, {}},
    {"ReadCoils", {1, 1, 0, 0, 0, 10}, {1, 1, 2, 0x49, 0x02}, {}},
    {"ReadDiscreteInputs", {1, 2, 0, 0, 0, 8}, {1, 2, 1, 0x55}, {}},
    {"ReadPastTheItems", {1, 3, 0, 98, 0, 3}, {1, 0x83, 2}, {"exception 3 2 2"}},
    {"ReadCountZero", {1, 3, 0, 0, 0, 0}, {1, 0x83, 3}, {"exception 3 3 3"}},
    {"ReadRegisterCount126", {1, 4, 0, 0, 0, 126}, {1, 0x84, 3}, {"exception 4 3 3"}},
    {"ReadBitCount2009", {1, 1, 0, 0, 0x07, 0xD9}, {1, 0x81, 3}, {"exception 1 3 3"}},
    {"ReadPastAddressSpace", {1, 3, 0xFF, 0xFF, 0, 2}, {1, 0x83, 2}, {"exception 3 2 2"}},
    {"ReadWithoutCount", {1, 3, 0, 0}, {1, 0x83, 3}, {"exception 3 3 3"}},
    {"ReadFailingItem", {1, 3, 0, 59, 0, 3}, {1, 0x83, 4}, {"exception 3 4 4"}},
    // ---- single writes
    {"WriteCoilOn", {1, 5, 0, 5, 0xFF, 0x00}, {1, 5, 0, 5, 0xFF, 0x00}, {"C5=1"}},
    {"WriteCoilOff", {1, 5, 0, 6, 0x00, 0x00}, {1, 5, 0, 6, 0x00, 0x00}, {"C6=0"}},
    {"WriteCoilOddValue", {1, 5, 0, 5, 0x12, 0x34}, {1, 0x85, 3}, {"exception 5 3 3"}},
    {"WriteRegister", {1, 6, 0, 7, 0x12, 0x34}, {1, 6, 0, 7, 0x12, 0x34}, {"H7=1234"}},
    {"WriteRegisterRefusedValue", {1, 6, 0, 7, 0xBA, 0xD0}, {1, 0x86, 3}, {"exception 6 3 3"}},
    {"WriteRegisterNoSuchItem", {1, 6, 0, 100, 0, 1}, {1, 0x86, 2}, {"exception 6 2 2"}},
    {"WriteRegisterFailingItem", {1, 6, 0, 50, 0, 1}, {1, 0x86, 4}, {"exception 6 4 4"}},
    {"WriteRegisterWithoutValue", {1, 6, 0, 7}, {1, 0x86, 3}, {"exception 6 3 3"}},
    // ---- multiple writes
    {"WriteRegisters",
     {1, 16, 0, 10, 0, 3, 6, 0, 1, 0, 2, 0, 3},
     {1, 16, 0, 10, 0, 3},
     {"H10=0001", "H11=0002", "H12=0003"}},
    {"WriteRegistersThirdMissing",
     {1, 16, 0, 98, 0, 3, 6, 0, 1, 0, 2, 0, 3},
     {1, 0x90, 2},
     {"exception 16 2 2"}},
    {"WriteRegistersThirdRefused",
     {1, 16, 0, 10, 0, 3, 6, 0, 1, 0, 2, 0xBA, 0xD0},
     {1, 0x90, 3},
     {"exception 16 3 3"}},
    // Items stored before the failing one stay stored.
    {"WriteRegistersFailingItem",
     {1, 16, 0, 49, 0, 2, 4, 0, 1, 0, 2},
     {1, 0x90, 4},
     {"H49=0001", "exception 16 4 4"}},
    {"WriteRegistersByteCountDisagrees",
     {1, 16, 0, 10, 0, 2, 6, 0, 1, 0, 2, 0, 3},
     {1, 0x90, 3},
     {"exception 16 3 3"}},
    {"WriteRegistersValuesMissing",
     {1, 16, 0, 10, 0, 3, 6, 0, 1, 0, 2},
     {1, 0x90, 3},
     {"exception 16 3 3"}},
    {"WriteRegistersCount124", {1, 16, 0, 0, 0, 124, 248}, {1, 0x90, 3}, {"exception 16 3 3"}},
    {"WriteRegistersPastAddressSpace",
     {1, 16, 0xFF, 0xFF, 0, 2, 4, 0, 1, 0, 2},
     {1, 0x90, 2},
     {"exception 16 2 2"}},
    {"WriteCoils",
     {1, 15, 0, 20, 0, 10, 2, 0xCD, 0x01},
     {1, 15, 0, 20, 0, 10},
     {"C20=1", "C21=0", "C22=1", "C23=1", "C24=0", "C25=0", "C26=1", "C27=1", "C28=1", "C29=0"}},
    {"WriteCoilsCount1977", {1, 15, 0, 0, 0x07, 0xB9, 248}, {1, 0x8F, 3}, {"exception 15 3 3"}},
    // ---- others
    {"UnsupportedCommand", {1, 7}, {1, 0x87, 1}, {"exception 7 1 1"}},
    {"CustomCommand", {1, 0x41, 1, 2, 3}, {1, 0xC1, 1}, {"exception 65 1 1"}},
    // ---- broadcasts: stored, never answered; only reads still report their refusals.
    {"BroadcastWrite", {0, 6, 0, 7, 0x12, 0x34}, {}, {"H7=1234"}},
    {"BroadcastWriteRefused", {0, 16, 0, 98, 0, 3, 6, 0, 1, 0, 2, 0, 3}, {}, {}},
    {"BroadcastUnsupported", {0, 7}, {}, {}},
    {"BroadcastReadCountZero", {0, 3, 0, 0, 0, 0}, {1, 0x83, 3}, {"exception 3 3 3"}},
};

// The case's name becomes the last part of the test's name, so names in BankCases must be unique
// and hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Commands, ServerAnswers, testing::ValuesIn(BankCases),
                         [](const testing::TestParamInfo<TServerCase>& I) { return I.param.Name; });

TEST_F(ServerTest, WithoutHandlersEveryCommandIsRefused) {
  const std::vector<TBytes> Queries = {
      {1, 1, 0, 0, 0, 1},        {1, 2, 0, 0, 0, 1},           {1, 3, 0, 0, 0, 1},
      {1, 4, 0, 0, 0, 1},        {1, 5, 0, 0, 0xFF, 0},        {1, 6, 0, 0, 0, 1},
      {1, 15, 0, 0, 0, 1, 1, 1}, {1, 16, 0, 0, 0, 1, 2, 0, 1}, {1, 8, 0, 0, 0xA5, 0x37}};
  for (const auto& Q : Queries) {
    // An exception reply repeats the command with its top bit set, so 16 comes back as 0x90,
    // followed by code 1. The cast to int prints the command as a number, not as a character.
    EXPECT_EQ(Process(Q), (TBytes{1, static_cast<std::uint8_t>(Q[1] | 0x80), 1})) << int(Q[1]);
  }
}

TEST_F(ServerTest, AcceptedCommandWithoutItemHandlersRefusesTheItems) {
  // Accepting the command moves the refusal one step on: with no handler to allow an item, the
  // code changes from 1 to 2.
  Server.OnAcceptCommand = [](TModbusServer&, std::uint8_t, bool& Accept) { Accept = true; };
  EXPECT_EQ(Process({1, 3, 0, 0, 0, 1}), (TBytes{1, 0x83, 2}));
  EXPECT_EQ(Process({1, 6, 0, 0, 0, 1}), (TBytes{1, 0x86, 2}));
}

TEST_F(ServerTest, ExceptionFromAHandlerWinsAndEndsTheCommand) {
  ServeBank();
  int Reads = 0;
  // Replaces the bank's getter with a counter, to show that the permission checks for all the
  // items asked for come before the first value is fetched.
  Server.OnGetHoldingRegisterValue = [&](TModbusServer&, std::uint16_t, std::uint16_t&) {
    ++Reads;
  };
  Server.OnCanReadHoldingRegister = [](TModbusServer& S, std::uint16_t Addr, bool& Allow) {
    Allow = true;
    // Allow stays true here, so the exception emitted by the handler must outweigh the permission.
    // Address 0 has already been allowed by then, yet Reads is still 0 at the end.
    if (Addr == 1) S.EmitExceptionReply(seServerBusy);
  };
  EXPECT_EQ(Process({1, 3, 0, 0, 0, 3}), (TBytes{1, 0x83, 6}));
  EXPECT_EQ(Reads, 0);

  // In a multiple write the refusal comes before anything is stored.
  Server.OnCanWriteHoldingRegister = [](TModbusServer& S, std::uint16_t Addr, std::uint16_t,
                                        TItemWriteStatus& Status) {
    Status = iwsAllowWrite;
    if (Addr == 11) S.EmitExceptionReply(seNegativeAcknowledge);
  };
  EXPECT_EQ(Process({1, 16, 0, 10, 0, 3, 6, 0, 1, 0, 2, 0, 3}), (TBytes{1, 0x90, 7}));
  // No "H10=0001" appears, although address 10 was allowed before address 11 was refused: the
  // checks run over the whole range before the first store.
  EXPECT_EQ(Log, (std::vector<std::string>{"exception 3 6 6", "exception 16 7 7"}));
}

TEST_F(ServerTest, ActiveTransactionOnlyWhileProcessing) {
  ExpectError([&] { Server.EmitExceptionReply(seServerFailure); },
              "There is no active transaction");
  ExpectError([&] { Server.CheckActiveTransaction(); }, "There is no active transaction");
  TModbusTransaction* Seen = nullptr;
  Server.OnAcceptCommand = [&](TModbusServer& S, std::uint8_t, bool&) {
    Seen = S.ActiveTransaction();
    // An error thrown while the command is being accepted passes out of ProcessTransaction, unlike
    // one from a value handler, which becomes a reply with code 4. The active transaction must be
    // cleared on this path too.
    throw std::runtime_error("handler failed");
  };
  EXPECT_THROW(Process({1, 3, 0, 0, 0, 1}), std::runtime_error);
  // Seen is compared with null and not followed, because its transaction was destroyed when
  // Process was left.
  EXPECT_NE(Seen, nullptr);
  EXPECT_EQ(Server.ActiveTransaction(), nullptr);
}

TEST_F(ServerTest, AddressMustBeAUnicastAddress) {
  // These are the edges of the range: 0 is the broadcast address, 248 is the first value above
  // 247, and 255 is the largest a byte can hold.
  for (int Bad : {0, 248, 255}) {
    ExpectError([&] { Server.SetAddress(static_cast<std::uint8_t>(Bad)); },
                "Value must be between 1 and 247");
  }
  // A refused address leaves the former one in place, here the 1 that the server starts with.
  EXPECT_EQ(Server.Address(), 1);
  Server.SetAddress(247);
  EXPECT_EQ(Server.Address(), 247);
  ServeBank();
  EXPECT_EQ(Process({247, 6, 0, 1, 0, 2}), (TBytes{247, 6, 0, 1, 0, 2}));
}

TEST_F(ServerTest, NeedsAnOpenConnection) {
  Conn.Close();
  ExpectError([&] { Process({1, 3, 0, 0, 0, 1}); }, "There is no active connection");
  // The same error is expected in two states: a server bound to a closed connection, above, and
  // one that was bound to none.
  TModbusServer Unbound;
  TModbusTransaction T(256);
  ExpectError([&] { Unbound.ProcessTransaction(T); }, "There is no active connection");
}

TEST_F(ServerTest, DestroyedConnectionLeavesTheServerUnbound) {
  auto Other = std::make_unique<TModbusConnection>(Loop);
  TModbusServer S;
  S.SetConnection(Other.get());
  // The connection dies before the server does, so it has to be taken out of the server, or
  // Connection() would return a dangling pointer.
  Other.reset();
  EXPECT_EQ(S.Connection(), nullptr);
}

// Queries of any bytes: the reply is nothing or one well-formed frame from this server
// for the query's command, and nothing is read outside the query.
TEST_F(ServerTest, RandomQueriesGetNothingOrAWellFormedReply) {
  ServeBank();
  // Without the two store handlers, accepted writes log nothing and address 50 no longer fails.
  // Reads of holding register 60 still throw, so code 4 can still occur.
  Server.OnSetHoldingRegisterValue = nullptr;
  Server.OnSetCoilValue = nullptr;
  // The seed is fixed so that a failing query comes again on the next run.
  std::mt19937 Random(0xC0FFEE);
  std::uniform_int_distribution<int> Byte(0, 255), Length(0, 30);
  const std::uint8_t Commands[] = {1, 2, 3, 4, 5, 6, 15, 16, 7};
  for (int I = 0; I < 3000; ++I) {
    // Every seventh query is a broadcast. As 7 and 9 have no common factor, the first 63 rounds
    // pair each command with both addresses.
    TBytes Q = {static_cast<std::uint8_t>(I % 7 == 0 ? 0 : 1), Commands[I % 9]};
    const int N = Length(Random);
    // Bytes at even K are 0 or 1 and those at odd K take any value, so start addresses and counts,
    // sent high byte first, stay within 0 to 511. Many queries then land on or near the bank's 100
    // items. A short N cuts the query off in the middle of a field.
    for (int K = 0; K < N; ++K)
      Q.push_back(static_cast<std::uint8_t>(Byte(Random) % (K % 2 ? 256 : 2)));
    const TBytes Reply = Process(Q);
    if (Reply.empty()) continue;
    ASSERT_GE(Reply.size(), 3u);
    // The reply carries the server's own address even when the query was a broadcast, as a refused
    // broadcast read shows.
    EXPECT_EQ(Reply[0], 1);
    // Masks off the exception bit, so 0x83 and 3 both match command 3.
    EXPECT_EQ(Reply[1] & 0x7F, Q[1]);
  }
}

}  // namespace
