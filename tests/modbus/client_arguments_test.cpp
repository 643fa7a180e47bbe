// Argument checks of the request functions, one table per family. A refused request
// raises its message and puts nothing on the wire; the accepted boundary cases of each
// table are sent (and answered with an exception, which is quickest).
#include <gtest/gtest.h>

#include "client_fixture.h"
#include "modbus/modbus_error.h"

using namespace modbus;
using namespace testsupport;

namespace clienttest {
namespace {

// One row of a table. Name only labels failures through SCOPED_TRACE, and Message must be the text
// the refusal raises.
struct TArgumentCase {
  std::string Name;
  std::function<void(TModbusClient&)> Call;
  std::string Message;  // empty: accepted
};

// The checks under test look at how many values there are, so one filler value does for all of
// them.
TRegValues Registers(std::size_t N) {
  return TRegValues(N, 0x1234);
}
TBitValues Bits(std::size_t N) {
  return TBitValues(N, true);
}

// Builds one record per entry of Counts, differing only in the register count. An empty Counts
// gives an empty list, which is itself a refused case.
TModbusFileRecordList Records(std::vector<int> Counts) {
  TModbusFileRecordList L;
  for (int N : Counts) L.Add(1, 0, N);
  return L;
}

class ClientArguments : public ClientTest {
 protected:
  // Runs a whole table over one open connection. Calls are made back to back without waiting for
  // replies, so accepted requests pile up in the client, and Accepted says how many must come out
  // at the end. Rows therefore must not depend on the outcome of earlier ones.
  void Check(const std::vector<TArgumentCase>& Table) {
    AnswerException();
    Conn->Open();
    std::size_t Accepted = 0;
    for (const auto& C : Table) {
      SCOPED_TRACE(C.Name);
      if (C.Message.empty()) {
        EXPECT_NO_THROW(C.Call(*Client));
        ++Accepted;
      } else {
        ExpectError([&] { C.Call(*Client); }, C.Message);
      }
    }
    // This returns once the expected number is reached, so by itself it would not notice one
    // request too many; the extra run of the loop and the exact counts below do that.
    ASSERT_TRUE(WaitProcessed(Accepted));
    Loop.RunUntil([] { return false; }, 50ms);  // room for anything queued by mistake
    // The two counts catch different slips: a refused request that still reached the wire, and one
    // that was only reported as processed.
    EXPECT_EQ(Requests().size(), Accepted);
    EXPECT_EQ(Log->Processed.size(), Accepted);
  }
};

// The limits follow from a Modbus PDU of at most 253 bytes. 125 registers are 250 bytes, plus
// function code and byte count: 252. A write spends 6 bytes before its data, so 123 registers also
// make 252. A combined read and write spends 10 before its data, so 121 registers make 252 again.
const std::string RegCount125 = "Register count must be between 1 and 125";
const std::string RegCount123 = "Register count must be between 1 and 123";
const std::string RegCount121 = "Register count must be between 1 and 121";
// 2008 bits fill 251 bytes, and with function code and byte count the reply is exactly 253 bytes.
const std::string BitCount2008 = "Discrete i/o count must be between 1 and 2008";
// A write of coils has 6 bytes before its data, which leaves 247 bytes, or 1976 bits.
const std::string BitCount1976 = "Discrete i/o count must be between 1 and 1976";
const std::string FileListInvalid = "File record list is empty or invalid";

// The message quotes the start index even when it is the count that carries the range past 65535,
// so reading 37 registers from 65500 is reported as 65500.
std::string StartReg(int V) {
  return "Starting register index is invalid (" + std::to_string(V) + ")";
}
std::string StartBit(int V) {
  return "Starting discrete i/o index is invalid (" + std::to_string(V) + ")";
}

TEST_F(ClientArguments, RegisterFunctions) {
  // Start + count may be at most 65536: 65500 + 36 ends on register 65535, while 37 would need
  // register 65536. The combined function has two ranges, each with its own limit (125 read, 121
  // written) and its own start. Its rows spoil one range at a time and use different starts, 65535
  // for the read and 65534 for the write, so the message shows which range was refused.
  Check({
      {"ReadHolding 65500+36 ends at 65535",
       [](TModbusClient& C) { C.ReadHoldingRegisters(65500, 36); }, ""},
      {"ReadHolding 125", [](TModbusClient& C) { C.ReadHoldingRegisters(0, 125); }, ""},
      {"ReadHolding 65500+37", [](TModbusClient& C) { C.ReadHoldingRegisters(65500, 37); },
       StartReg(65500)},
      {"ReadHolding 0", [](TModbusClient& C) { C.ReadHoldingRegisters(0, 0); }, RegCount125},
      {"ReadHolding 126", [](TModbusClient& C) { C.ReadHoldingRegisters(0, 126); }, RegCount125},
      // The count is checked before the start.
      {"ReadHolding 126 at 65535", [](TModbusClient& C) { C.ReadHoldingRegisters(65535, 126); },
       RegCount125},
      {"ReadInput 0", [](TModbusClient& C) { C.ReadInputRegisters(7, 0); }, RegCount125},
      {"ReadInput 65535+2", [](TModbusClient& C) { C.ReadInputRegisters(65535, 2); },
       StartReg(65535)},
      {"WriteMultiple 123", [](TModbusClient& C) { C.WriteMultipleRegisters(0, Registers(123)); },
       ""},
      {"WriteMultiple 124", [](TModbusClient& C) { C.WriteMultipleRegisters(0, Registers(124)); },
       RegCount123},
      {"WriteMultiple none", [](TModbusClient& C) { C.WriteMultipleRegisters(0, {}); },
       RegCount123},
      {"WriteMultiple 65535+2",
       [](TModbusClient& C) { C.WriteMultipleRegisters(65535, Registers(2)); }, StartReg(65535)},
      {"ReadWrite 125 and 121",
       [](TModbusClient& C) { C.ReadWriteMultipleRegisters(0, 125, 0, Registers(121)); }, ""},
      {"ReadWrite read 0",
       [](TModbusClient& C) { C.ReadWriteMultipleRegisters(0, 0, 0, Registers(1)); }, RegCount125},
      {"ReadWrite read 65535+2",
       [](TModbusClient& C) { C.ReadWriteMultipleRegisters(65535, 2, 0, Registers(1)); },
       StartReg(65535)},
      {"ReadWrite write 122",
       [](TModbusClient& C) { C.ReadWriteMultipleRegisters(0, 1, 0, Registers(122)); },
       RegCount121},
      {"ReadWrite write none", [](TModbusClient& C) { C.ReadWriteMultipleRegisters(0, 1, 0, {}); },
       RegCount121},
      {"ReadWrite write 65534+3",
       [](TModbusClient& C) { C.ReadWriteMultipleRegisters(0, 1, 65534, Registers(3)); },
       StartReg(65534)},
  });
}

TEST_F(ClientArguments, BitFunctions) {
  // The address rows keep their counts within the limit, so only the range can be at fault: 64000
  // + 2000 = 66000 and 65530 + 7 = 65537 both exceed 65536. Reading a single input at 65535 is the
  // last range that fits.
  Check({
      {"ReadCoils 2008", [](TModbusClient& C) { C.ReadCoils(0, 2008); }, ""},
      {"ReadCoils 2009", [](TModbusClient& C) { C.ReadCoils(0, 2009); }, BitCount2008},
      {"ReadCoils 0", [](TModbusClient& C) { C.ReadCoils(0, 0); }, BitCount2008},
      {"ReadCoils 65535+2", [](TModbusClient& C) { C.ReadCoils(65535, 2); }, StartBit(65535)},
      {"ReadDiscreteInputs 65535+1", [](TModbusClient& C) { C.ReadDiscreteInputs(65535, 1); }, ""},
      {"ReadDiscreteInputs 2009", [](TModbusClient& C) { C.ReadDiscreteInputs(1, 2009); },
       BitCount2008},
      {"ReadDiscreteInputs 64000+2000", [](TModbusClient& C) { C.ReadDiscreteInputs(64000, 2000); },
       StartBit(64000)},
      {"WriteMultipleCoils 1976", [](TModbusClient& C) { C.WriteMultipleCoils(0, Bits(1976)); },
       ""},
      {"WriteMultipleCoils 1977", [](TModbusClient& C) { C.WriteMultipleCoils(0, Bits(1977)); },
       BitCount1976},
      {"WriteMultipleCoils none", [](TModbusClient& C) { C.WriteMultipleCoils(0, {}); },
       BitCount1976},
      {"WriteMultipleCoils 65530+7", [](TModbusClient& C) { C.WriteMultipleCoils(65530, Bits(7)); },
       StartBit(65530)},
  });
}

TEST_F(ClientArguments, FileRecordFunctions) {
  // Records of 0 registers add almost nothing to the reply, so the size of the query decides: 7
  // bytes a record, 35 * 7 = 245. The lambdas may capture these vectors by reference because Check
  // makes every call before it returns.
  std::vector<int> Empty35(35, 0), Empty36(36, 0);
  Check({
      {"Read empty list", [](TModbusClient& C) { C.ReadFileRecord(Records({})); }, FileListInvalid},
      // The reply of 124 registers takes 2 + 250 bytes; 125 would take 254.
      {"Read 124", [](TModbusClient& C) { C.ReadFileRecord(Records({124})); }, ""},
      {"Read 125", [](TModbusClient& C) { C.ReadFileRecord(Records({125})); }, FileListInvalid},
      {"Read 126", [](TModbusClient& C) { C.ReadFileRecord(Records({126})); }, FileListInvalid},
      {"Read 62+62",
       [](TModbusClient& C) {
         // Also 124 registers in all, but each record costs 2 bytes of its own in the reply: 2 + 2
         // * (2 + 124) = 254, one more than fits.
         C.ReadFileRecord(Records({62, 62}));
       },
       FileListInvalid},
      // The query of 35 records takes 2 + 245 bytes; 36 would take 254.
      {"Read 35 records", [&](TModbusClient& C) { C.ReadFileRecord(Records(Empty35)); }, ""},
      {"Read 36 records", [&](TModbusClient& C) { C.ReadFileRecord(Records(Empty36)); },
       FileListInvalid},
      {"Write empty list", [](TModbusClient& C) { C.WriteFileRecord(Records({})); },
       FileListInvalid},
      {"Write 122", [](TModbusClient& C) { C.WriteFileRecord(Records({122})); }, ""},
      {"Write 123", [](TModbusClient& C) { C.WriteFileRecord(Records({123})); }, FileListInvalid},
      {"Write 60+60",
       [](TModbusClient& C) {
         // A written record carries a 7-byte header with its data. One record of 122 registers
         // takes 2 + 7 + 244 = 253 bytes and just fits; these two take 2 + 2 * (7 + 120) = 256,
         // although they hold fewer registers.
         C.WriteFileRecord(Records({60, 60}));
       },
       FileListInvalid},
  });
}

TEST_F(ClientArguments, CustomAndDiagnosticFunctions) {
  // 252 data bytes and the function code make the full 253. The cast gives a value one past the
  // last action, which no enumerator could express.
  Check({
      {"Custom 252 bytes",
       [](TModbusClient& C) { C.InitCustomTransaction(0x41, TFrameData(252, 7)); }, ""},
      {"Custom 253 bytes",
       [](TModbusClient& C) { C.InitCustomTransaction(0x41, TFrameData(253, 7)); },
       "Invalid request data size (253)"},
      {"Diagnostics last action",
       [](TModbusClient& C) { C.Diagnostics(daClearOverrunCounterAndFlag); }, ""},
      {"Diagnostics past the actions",
       [](TModbusClient& C) { C.Diagnostics(static_cast<TDiagnosticAction>(15)); },
       "Value must be between 0 and 14"},
  });
}

// Every request needs an open connection, and that is checked before the arguments.
TEST_F(ClientArguments, EveryRequestNeedsAnOpenConnection) {
  // Several calls carry arguments that would be refused on an open connection: a count of 0, no
  // values, an empty record list, 300 data bytes. They must still raise the connection message,
  // which is what proves the order of the checks.
  const std::vector<std::function<void(TModbusClient&)>> Calls = {
      [](TModbusClient& C) { C.ReadHoldingRegisters(0, 0); },
      [](TModbusClient& C) { C.ReadInputRegisters(0, 1); },
      [](TModbusClient& C) { C.WriteSingleRegister(0, 1); },
      [](TModbusClient& C) { C.WriteMultipleRegisters(0, {}); },
      [](TModbusClient& C) { C.MaskWriteSingleRegister(0, 1, 2); },
      [](TModbusClient& C) { C.ReadWriteMultipleRegisters(0, 1, 0, {1}); },
      [](TModbusClient& C) { C.ReadCoils(0, 1); },
      [](TModbusClient& C) { C.ReadDiscreteInputs(0, 1); },
      [](TModbusClient& C) { C.WriteSingleCoil(0, true); },
      [](TModbusClient& C) { C.WriteMultipleCoils(0, {true}); },
      [](TModbusClient& C) { C.ReadExceptionStatus(); },
      [](TModbusClient& C) { C.Diagnostics(daReturnQueryData); },
      [](TModbusClient& C) { C.ReportServerID(); },
      [](TModbusClient& C) { C.ReadFileRecord(Records({})); },
      [](TModbusClient& C) { C.WriteFileRecord(Records({1})); },
      [](TModbusClient& C) { C.InitCustomTransaction(1, TFrameData(300)); },
  };
  // This client never gets a connection, whereas the fixture's has one that this test leaves
  // closed. Both must give the same message.
  TModbusClient Unbound;
  for (std::size_t I = 0; I < Calls.size(); ++I) {
    SCOPED_TRACE("call " + std::to_string(I));
    ExpectError([&] { Calls[I](*Client); }, "There is no active connection");  // bound, closed
    ExpectError([&] { Calls[I](Unbound); }, "There is no active connection");
  }
}

TEST_F(ClientArguments, ConnectedAndDisconnectedChecks) {
  TModbusClient Unbound;
  // Having no connection at all counts as disconnected, just as a closed one does.
  EXPECT_NO_THROW(Unbound.CheckDisconnected());
  EXPECT_NO_THROW(Client->CheckDisconnected());
  StaySilent();
  Conn->Open();
  EXPECT_NO_THROW(Client->CheckConnected());
  // The same open connection that satisfies CheckConnected must make the opposite check raise.
  ExpectError([&] { Client->CheckDisconnected(); }, "Client must be disconnected");
}

}  // namespace
}  // namespace clienttest
