// Requests with the frames they put on the wire and what the client makes of a reply.
// Frames and values of the normal cases are the worked examples of the Modbus application
// protocol (an independent source), at server address 1.
#include <gtest/gtest.h>

#include "client_fixture.h"
#include "modbus/modbus_error.h"

using namespace modbus;
using testsupport::TBytes;

namespace clienttest {

// Holds the table of expected results behind the completion tests, and a helper for tests of
// raised errors. CompletionCases builds its rows once from the record lists, byte builders and
// zero string above it; each row ties a call on the client to a query, a scripted reply and the
// event that must follow. ExpectError records a failure if Fn returns normally or raises
// EModbusError with another text, while an exception of another type passes on to the caller.
void ExpectError(const std::function<void()>& Fn, const std::string& Text) {
  try {
    Fn();
    ADD_FAILURE() << "no error, expected \"" << Text << "\"";
  } catch (const EModbusError& E) {
    EXPECT_EQ(E.what(), Text);
  }
}

namespace {

// The third argument is the number of registers to read. Each record takes seven bytes in the
// query, the type byte 6 and three two-byte fields, so the byte count is 2 * 7 = 14.
TModbusFileRecordList ReadRecords() {
  TModbusFileRecordList L;
  L.Add(4, 1, 2);
  // Order matters: the reply carries no file or record numbers, so its groups belong to these
  // records by position.
  L.Add(3, 9, 2);
  return L;
}

TModbusFileRecordList WriteRecords() {
  TModbusFileRecordList L;
  // Here the third argument is the data, and its size gives the record length 3 in the query. The
  // byte count is 7 + 3 * 2 = 13. A good reply repeats the whole query, so a new value here also
  // changes the query, reply and event of both write rows.
  L.Add(4, 7, std::vector<std::uint16_t>{0x06AF, 0x04BE, 0x100D});
  return L;
}

// Register values 1..N, two bytes each.
TBytes Counting(int N) {
  TBytes B;
  for (int I = 1; I <= N; ++I) {
    // High byte first, as Modbus sends registers. It is fixed at 0, so N must not pass 255: the
    // cast below would cut 256 to 0.
    B.push_back(0);
    B.push_back(static_cast<std::uint8_t>(I));
  }
  return B;
}

// A is taken by value, so it can grow without touching the caller's bytes. Join({1, 3, 21},
// Counting(10)) puts a three-byte header before 20 data bytes.
TBytes Join(TBytes A, const TBytes& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

// Ten registers still at zero, for a reply turned down by its byte count. The string is set up at
// run time, so CompletionCases must not be called from another file's static initializer, which
// may run earlier. GoogleTest evaluates ValuesIn in InitGoogleTest, after that set-up.
const std::string TenZeros = "[0000 0000 0000 0000 0000 0000 0000 0000 0000 0000]";

}  // namespace

// An event text is the event's name, the outcome, then what the handler was given. Addresses and
// counts in it come from the request, even when the reply disagrees. For example, {1, 0x83, 2}
// answers function 3 with 3 | 0x80 and code 2, which gives exception(2) and leaves both requested
// registers at zero.
const std::vector<TCompletionCase>& CompletionCases() {
  // Fields go by position: name, request, query, reply, event. Bits are written lowest first: in
  // ReadCoils 0xCD becomes 10110011, and of the last byte, 0x05, just 19 - 16 = 3 bits are used,
  // 101. Unmatched does not have to mean zeros: a byte count of 18 is 9 registers where 10 were
  // asked for, and nothing is stored, but the truncated reply has the right count and keeps the
  // 1234 that arrived. Diagnostics events do not show the wire's sub-function: 0x000B appears as
  // 6.
  static const std::vector<TCompletionCase> Cases = {
      // ---- registers
      {"ReadHoldingRegisters",
       [](TModbusClient& C) { C.ReadHoldingRegisters(107, 3); },
       {1, 3, 0x00, 0x6B, 0x00, 0x03},
       {1, 3, 6, 0x02, 0x2B, 0x00, 0x00, 0x00, 0x64},
       "HoldingRegistersRead normal 107 3 [022B 0000 0064]"},
      // The byte count is taken halved, so an odd count one above is still the same count.
      {"ReadHoldingRegistersOddByteCount",
       [](TModbusClient& C) { C.ReadHoldingRegisters(0, 10); },
       {1, 3, 0x00, 0x00, 0x00, 0x0A},
       Join({1, 3, 21}, Counting(10)),
       "HoldingRegistersRead normal 0 10 [0001 0002 0003 0004 0005 0006 0007 0008 0009 000A]"},
      {"ReadHoldingRegistersShortByteCount",
       [](TModbusClient& C) { C.ReadHoldingRegisters(0, 10); },
       {1, 3, 0x00, 0x00, 0x00, 0x0A},
       Join({1, 3, 18}, Counting(9)),
       "HoldingRegistersRead unmatched 0 10 " + TenZeros},
      // Two registers announced, one sent: the CRC must not be taken for the second.
      {"ReadHoldingRegistersTruncated",
       [](TModbusClient& C) { C.ReadHoldingRegisters(0, 2); },
       {1, 3, 0x00, 0x00, 0x00, 0x02},
       {1, 3, 4, 0x12, 0x34},
       "HoldingRegistersRead unmatched 0 2 [1234 0000]"},
      {"ReadHoldingRegistersException",
       [](TModbusClient& C) { C.ReadHoldingRegisters(0, 2); },
       {1, 3, 0x00, 0x00, 0x00, 0x02},
       {1, 0x83, 2},
       "HoldingRegistersRead exception(2) 0 2 [0000 0000]"},
      // Longer than an exception reply, so the worker calls it normal; its function byte
      // still says exception, and that is no answer to this query.
      {"ReadHoldingRegistersExceptionBitInLongFrame",
       [](TModbusClient& C) { C.ReadHoldingRegisters(0, 1); },
       {1, 3, 0x00, 0x00, 0x00, 0x01},
       {1, 0x83, 2, 0x12, 0x34},
       "HoldingRegistersRead unmatched 0 1 [0000]"},
      {"ReadHoldingRegistersNoReply",
       [](TModbusClient& C) { C.ReadHoldingRegisters(0, 2); },
       {1, 3, 0x00, 0x00, 0x00, 0x02},
       {},
       "HoldingRegistersRead none 0 2 [0000 0000]"},
      {"ReadInputRegisters",
       [](TModbusClient& C) { C.ReadInputRegisters(8, 1); },
       {1, 4, 0x00, 0x08, 0x00, 0x01},
       {1, 4, 2, 0x00, 0x0A},
       "InputRegistersRead normal 8 1 [000A]"},
      {"WriteSingleRegister",
       [](TModbusClient& C) { C.WriteSingleRegister(1, 3); },
       {1, 6, 0x00, 0x01, 0x00, 0x03},
       {1, 6, 0x00, 0x01, 0x00, 0x03},
       "SingleRegisterWrite normal 1 [0003]"},
      {"WriteSingleRegisterOtherEcho",
       [](TModbusClient& C) { C.WriteSingleRegister(1, 3); },
       {1, 6, 0x00, 0x01, 0x00, 0x03},
       {1, 6, 0x00, 0x01, 0x00, 0x04},
       "SingleRegisterWrite unmatched 1 [0003]"},
      {"WriteMultipleRegisters",
       [](TModbusClient& C) {
         // Count 2 and byte count 4 follow from the list. The reply repeats just the start address
         // and count, so the values in the event are those of the request.
         C.WriteMultipleRegisters(1, {0x000A, 0x0102});
       },
       {1, 16, 0x00, 0x01, 0x00, 0x02, 4, 0x00, 0x0A, 0x01, 0x02},
       {1, 16, 0x00, 0x01, 0x00, 0x02},
       "MultipleRegistersWrite normal 1 2 [000A 0102]"},
      {"WriteMultipleRegistersOtherCount",
       [](TModbusClient& C) {
         // The same query, but the reply confirms one register instead of two. The event still
         // shows the requested count, 2.
         C.WriteMultipleRegisters(1, {0x000A, 0x0102});
       },
       {1, 16, 0x00, 0x01, 0x00, 0x02, 4, 0x00, 0x0A, 0x01, 0x02},
       {1, 16, 0x00, 0x01, 0x00, 0x01},
       "MultipleRegistersWrite unmatched 1 2 [000A 0102]"},
      {"MaskWriteSingleRegister",
       [](TModbusClient& C) { C.MaskWriteSingleRegister(4, 0x00F2, 0x0025); },
       {1, 22, 0x00, 0x04, 0x00, 0xF2, 0x00, 0x25},
       {1, 22, 0x00, 0x04, 0x00, 0xF2, 0x00, 0x25},
       "SingleRegisterMaskWrite normal 4 [00F2 0025]"},
      {"ReadWriteMultipleRegisters",
       [](TModbusClient& C) {
         // Reads 6 registers from 3 and writes 3 from 14. The reply holds just the read values, 6
         // * 2 = 12 bytes, and the event puts the read range before the written one.
         C.ReadWriteMultipleRegisters(3, 6, 14, {0x00FF, 0x00FF, 0x00FF});
       },
       {1, 23, 0x00, 0x03, 0x00, 0x06, 0x00, 0x0E, 0x00, 0x03, 6, 0x00, 0xFF, 0x00, 0xFF, 0x00,
        0xFF},
       {1, 23, 12, 0x00, 0xFE, 0x0A, 0xCD, 0x00, 0x01, 0x00, 0x03, 0x00, 0x0D, 0x00, 0xFF},
       "MultipleRegistersReadWrite normal 3 6 [00FE 0ACD 0001 0003 000D 00FF] 14 3 [00FF 00FF "
       "00FF]"},
      // ---- bits
      {"ReadCoils",
       [](TModbusClient& C) { C.ReadCoils(19, 19); },
       {1, 1, 0x00, 0x13, 0x00, 0x13},
       {1, 1, 3, 0xCD, 0x6B, 0x05},
       "CoilsRead normal 19 19 [1011001111010110101]"},
      {"ReadCoilsWrongByteCount",
       [](TModbusClient& C) { C.ReadCoils(0, 10); },
       {1, 1, 0x00, 0x00, 0x00, 0x0A},
       {1, 1, 1, 0xFF},
       "CoilsRead unmatched 0 10 [0000000000]"},
      {"ReadDiscreteInputs",
       [](TModbusClient& C) { C.ReadDiscreteInputs(196, 22); },
       {1, 2, 0x00, 0xC4, 0x00, 0x16},
       {1, 2, 3, 0xAC, 0xDB, 0x35},
       "DiscreteInputsRead normal 196 22 [0011010111011011101011]"},
      {"WriteSingleCoil",
       [](TModbusClient& C) { C.WriteSingleCoil(5, true); },
       {1, 5, 0x00, 0x05, 0xFF, 0x00},
       {1, 5, 0x00, 0x05, 0xFF, 0x00},
       "SingleCoilWrite normal 5 1"},
      {"WriteMultipleCoils",
       [](TModbusClient& C) {
         // Packed from the lowest bit up: the first eight set bits 0, 2, 3, 6 and 7, so 1 + 4 + 8
         // + 64 + 128 = 205 = 0xCD. The last two give 0x01, with the unused high bits at zero.
         C.WriteMultipleCoils(19, {true, false, true, true, false, false, true, true, true, false});
       },
       {1, 15, 0x00, 0x13, 0x00, 0x0A, 2, 0xCD, 0x01},
       {1, 15, 0x00, 0x13, 0x00, 0x0A},
       "MultipleCoilsWrite normal 19 10 [1011001110]"},
      // ---- diagnostics
      {"ReadExceptionStatus",
       [](TModbusClient& C) { C.ReadExceptionStatus(); },
       {1, 7},
       {1, 7, 0x6D},
       "ExceptionStatusRead normal [10110110]"},
      {"DiagnosticsReturnQueryData",
       [](TModbusClient& C) { C.Diagnostics(daReturnQueryData); },
       {1, 8, 0x00, 0x00, 0xA5, 0x37},
       {1, 8, 0x00, 0x00, 0xA5, 0x37},
       "Diagnostics normal 0 [0000]"},
      {"DiagnosticsReturnQueryDataOtherEcho",
       [](TModbusClient& C) { C.Diagnostics(daReturnQueryData); },
       {1, 8, 0x00, 0x00, 0xA5, 0x37},
       {1, 8, 0x00, 0x00, 0xA5, 0x38},
       "Diagnostics unmatched 0 [0000]"},
      {"DiagnosticsBusMessageCount",
       [](TModbusClient& C) { C.Diagnostics(daReturnBusMessageCount); },
       {1, 8, 0x00, 0x0B, 0x00, 0x00},
       {1, 8, 0x00, 0x0B, 0x01, 0x2C},
       "Diagnostics normal 6 [012C]"},
      {"DiagnosticsRestartAndClearLog",
       [](TModbusClient& C) { C.Diagnostics(daRestartCommsOptionAndClearEventLog); },
       {1, 8, 0x00, 0x01, 0xFF, 0x00},
       {1, 8, 0x00, 0x01, 0xFF, 0x00},
       "Diagnostics normal 2 [0000]"},
      {"DiagnosticsOtherSubFunction",
       [](TModbusClient& C) { C.Diagnostics(daReturnBusMessageCount); },
       {1, 8, 0x00, 0x0B, 0x00, 0x00},
       {1, 8, 0x00, 0x0C, 0x01, 0x2C},
       "Diagnostics unmatched 6 [0000]"},
      {"ReportServerID",
       [](TModbusClient& C) { C.ReportServerID(); },
       {1, 17},
       {1, 17, 3, 0x2A, 0xFF, 0x41},
       "ServerIdentificationReport normal 3 [2A FF 41]"},
      {"ReportServerIDCountPastData",
       [](TModbusClient& C) { C.ReportServerID(); },
       {1, 17},
       {1, 17, 5, 0x2A, 0xFF},
       "ServerIdentificationReport unmatched 0 []"},
      // ---- file records
      {"ReadFileRecord",
       [](TModbusClient& C) { C.ReadFileRecord(ReadRecords()); },
       {1, 20, 14, 6, 0x00, 0x04, 0x00, 0x01, 0x00, 0x02, 6, 0x00, 0x03, 0x00, 0x09, 0x00, 0x02},
       {1, 20, 12, 5, 6, 0x0D, 0xFE, 0x00, 0x20, 5, 6, 0x33, 0xCD, 0x00, 0x40},
       "FileRecordRead normal [4:1:[0DFE 0020] 3:9:[33CD 0040]]"},
      {"ReadFileRecordWrongRecordLength",
       [](TModbusClient& C) { C.ReadFileRecord(ReadRecords()); },
       {1, 20, 14, 6, 0x00, 0x04, 0x00, 0x01, 0x00, 0x02, 6, 0x00, 0x03, 0x00, 0x09, 0x00, 0x02},
       {1, 20, 12, 4, 6, 0x0D, 0xFE, 0x00, 0x20, 5, 6, 0x33, 0xCD, 0x00, 0x40},
       "FileRecordRead unmatched [4:1:[0000 0000] 3:9:[0000 0000]]"},
      {"WriteFileRecord",
       [](TModbusClient& C) { C.WriteFileRecord(WriteRecords()); },
       {1, 21, 13, 6, 0x00, 0x04, 0x00, 0x07, 0x00, 0x03, 0x06, 0xAF, 0x04, 0xBE, 0x10, 0x0D},
       {1, 21, 13, 6, 0x00, 0x04, 0x00, 0x07, 0x00, 0x03, 0x06, 0xAF, 0x04, 0xBE, 0x10, 0x0D},
       "FileRecordWrite normal [4:7:[06AF 04BE 100D]]"},
      {"WriteFileRecordAlteredEcho",
       [](TModbusClient& C) { C.WriteFileRecord(WriteRecords()); },
       {1, 21, 13, 6, 0x00, 0x04, 0x00, 0x07, 0x00, 0x03, 0x06, 0xAF, 0x04, 0xBE, 0x10, 0x0D},
       {1, 21, 13, 6, 0x00, 0x04, 0x00, 0x07, 0x00, 0x03, 0x06, 0xAF, 0x04, 0xBE, 0x10, 0x0E},
       "FileRecordWrite unmatched [4:7:[06AF 04BE 100D]]"},
      // ---- custom
      {"CustomWithoutData",
       [](TModbusClient& C) { C.InitCustomTransaction(0x41, {}); },
       {1, 0x41},
       {1, 0x41, 0x00},
       "CustomTransactionComplete normal 65 from 1 [01 41 00]"},
      {"CustomPromiscuousAnsweredByAnother",
       [](TModbusClient& C) { C.InitCustomTransaction(0x41, {0x01, 0x02}, true); },
       {1, 0x41, 0x01, 0x02},
       {7, 0x41, 0xAA},
       "CustomTransactionComplete normal 65 from 7 [07 41 AA]"},
      {"CustomPromiscuousException",
       [](TModbusClient& C) { C.InitCustomTransaction(0x41, {0x01}, true); },
       {1, 0x41, 0x01},
       {9, 0xC1, 0x01},
       "CustomTransactionComplete exception(1) 65 from 9 [09 C1 01]"},
      // Longer than an exception reply, so the worker calls it normal; its function byte
      // still says exception, and the handler must not take it for an answer.
      {"CustomExceptionBitInLongFrame",
       [](TModbusClient& C) { C.InitCustomTransaction(0x41, {}); },
       {1, 0x41},
       {1, 0xC1, 0x02, 0x12},
       "CustomTransactionComplete unmatched 65 from 1 [01 C1 02 12]"},
  };
  return Cases;
}

}  // namespace clienttest
