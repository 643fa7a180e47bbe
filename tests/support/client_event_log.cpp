/*
 * Turns what a Modbus client reports into lines of text that tests can compare. The constructor
 * installs a lambda on each client event it logs; a function event formats its own arguments, and
 * its line goes into Events while the transaction info goes into Infos, so the same index in both
 * lists means the same event. The lambdas hold the address of the log, so it must stay in place
 * for as long as the client can raise events. The formatting helpers below are shared by the
 * handlers, and four of them are also open to tests for building expected text.
 */
#include "support/client_event_log.h"

#include <cstdio>

namespace testsupport {

using namespace modbus;

// There is no default label, so a compiler that checks enum switches can point at a reply kind
// left out here. A value outside the listed ones falls through to "?".
std::string ReplyName(TServerReply Reply) {
  switch (Reply) {
    case srNone:
      return "none";
    case srInvalidFrame:
      return "invalid";
    case srUnexpectedReply:
      return "unexpected";
    case srUnmatchedReply:
      return "unmatched";
    case srExceptionReply:
      return "exception";
    case srNormalReply:
      return "normal";
  }
  return "?";
}

namespace {
// Format has to consume one unsigned value and print at most seven characters, because the buffer
// holds eight with the terminator. The bytes 0x12 and 0xAB with "%02X" give "[12 AB]"; an empty
// list gives "[]".
template <typename T>
std::string HexList(const std::vector<T>& Values, const char* Format) {
  std::string S = "[";
  char B[8];
  for (std::size_t I = 0; I < Values.size(); ++I) {
    // %X expects an unsigned int, while a byte or a 16-bit word would be promoted to a signed int
    // without the cast.
    std::snprintf(B, sizeof B, Format, static_cast<unsigned>(Values[I]));
    if (I > 0) S += ' ';
    S += B;
  }
  return S + "]";
}

// One wide parameter takes each integer width used here as well as bool, so true prints as 1 and a
// byte prints as a number, not as a character.
std::string Num(long long V) {
  return std::to_string(V);
}

// The outcome, with the exception code of an exception reply: "exception(2)".
std::string Outcome(const TTransactionInfo& Info) {
  // The exception code is shown for this one outcome only; the others are just their name.
  if (Info.Reply != srExceptionReply) return ReplyName(Info.Reply);
  return "exception(" + Num(Info.ExceptionCode) + ")";
}
}  // namespace

std::string HexWords(const TRegValues& Values) {
  return HexList(Values, "%04X");
}
std::string HexBytes(const std::vector<std::uint8_t>& Bytes) {
  return HexList(Bytes, "%02X");
}

std::string BitString(const std::vector<bool>& Bits) {
  std::string S = "[";
  for (bool B : Bits) S += B ? '1' : '0';
  return S + "]";
}

TClientEventLog::TClientEventLog(TModbusClient& Client) {
  // Fills both lists in one step, which keeps their indexes in line.
  auto Add = [this](const TTransactionInfo& Info, const std::string& Name,
                    const std::string& Rest) {
    Infos.push_back(Info);
    Events.push_back(Name + " " + Outcome(Info) + " " + Rest);
  };
  // Add is captured by copy because it is a local of the constructor and is gone when an event
  // fires. Name is kept as a bare pointer, so it has to be a string literal.
  auto Bits = [Add](const char* Name) {
    return [Add, Name](TModbusClient&, const TTransactionInfo& Info, std::uint16_t Start,
                       std::uint16_t Count, const TBitValues& Values) {
      // Start 0, Count 3 and the bits 1, 0, 1 in a normal reply to a coil read become "CoilsRead
      // normal 0 3 [101]".
      Add(Info, Name, Num(Start) + " " + Num(Count) + " " + BitString(Values));
    };
  };
  auto Registers = [Add](const char* Name) {
    return [Add, Name](TModbusClient&, const TTransactionInfo& Info, std::uint16_t Start,
                       std::uint16_t Count, const TRegValues& Values) {
      Add(Info, Name, Num(Start) + " " + Num(Count) + " " + HexWords(Values));
    };
  };
  auto FileRecords = [Add](const char* Name) {
    return [Add, Name](TModbusClient&, const TTransactionInfo& Info,
                       const TModbusFileRecordList& List) {
      // Each record is file:start:[words], with a space between records. One record of file 4 from
      // register 7 holding 0x0DFE and 0x0020 reads "[4:7:[0DFE 0020]]".
      std::string S = "[";
      for (std::int32_t I = 0; I < List.Count(); ++I) {
        const auto& R = List.Items(I);
        if (I > 0) S += ' ';
        S += Num(R.FileID()) + ":" + Num(R.StartReg()) + ":" + HexWords(R.RegValues());
      }
      Add(Info, Name, S + "]");
    };
  };

  Client.OnCoilsRead = Bits("CoilsRead");
  Client.OnDiscreteInputsRead = Bits("DiscreteInputsRead");
  Client.OnMultipleCoilsWrite = Bits("MultipleCoilsWrite");
  Client.OnHoldingRegistersRead = Registers("HoldingRegistersRead");
  Client.OnInputRegistersRead = Registers("InputRegistersRead");
  Client.OnMultipleRegistersWrite = Registers("MultipleRegistersWrite");
  Client.OnFileRecordRead = FileRecords("FileRecordRead");
  Client.OnFileRecordWrite = FileRecords("FileRecordWrite");
  Client.OnSingleRegisterWrite = [Add](TModbusClient&, const TTransactionInfo& Info,
                                       std::uint16_t Addr, std::uint16_t Value) {
    // The single value goes through the list formatter, so 255 appears as "[00FF]", in the same
    // form as the multi-register events.
    Add(Info, "SingleRegisterWrite", Num(Addr) + " " + HexWords({Value}));
  };
  Client.OnSingleCoilWrite = [Add](TModbusClient&, const TTransactionInfo& Info, std::uint16_t Addr,
                                   bool Value) {
    Add(Info, "SingleCoilWrite", Num(Addr) + " " + Num(Value));
  };
  Client.OnSingleRegisterMaskWrite = [Add](TModbusClient&, const TTransactionInfo& Info,
                                           std::uint16_t Addr, std::uint16_t And,
                                           std::uint16_t Or) {
    // The AND mask comes first in the brackets, then the OR mask.
    Add(Info, "SingleRegisterMaskWrite", Num(Addr) + " " + HexWords({And, Or}));
  };
  Client.OnMultipleRegistersReadWrite = [Add](TModbusClient&, const TTransactionInfo& Info,
                                              std::uint16_t ReadStart, std::uint16_t ReadCount,
                                              const TRegValues& Read, std::uint16_t WriteStart,
                                              std::uint16_t WriteCount, const TRegValues& Written) {
    Add(Info, "MultipleRegistersReadWrite",
        Num(ReadStart) + " " + Num(ReadCount) + " " + HexWords(Read) + " " + Num(WriteStart) + " " +
            Num(WriteCount) + " " + HexWords(Written));
  };
  Client.OnExceptionStatusRead = [Add](TModbusClient&, const TTransactionInfo& Info,
                                       const TExceptionStatusValues& Values) {
    Add(Info, "ExceptionStatusRead", BitString(Values));
  };
  Client.OnDiagnostics = [Add](TModbusClient&, const TTransactionInfo& Info,
                               TDiagnosticAction Action, std::uint16_t Result) {
    // The action is written as its decimal number, the result as a hexadecimal word.
    Add(Info, "Diagnostics", Num(Action) + " " + HexWords({Result}));
  };
  Client.OnServerIdentificationReport = [Add](TModbusClient&, const TTransactionInfo& Info,
                                              std::int32_t Count,
                                              const TServerIdentificationData& Data) {
    Add(Info, "ServerIdentificationReport", Num(Count) + " " + HexBytes(Data));
  };
  Client.OnCustomTransactionComplete = [this](TModbusClient&, TModbusTransaction& T,
                                              std::uint8_t Command) {
    // The reply without its CRC (these tests run RTU).
    const auto& R = T.ReplyBuffer();
    // A 5-byte reply leaves 3 bytes of content. A reply shorter than the CRC counts as 0, so the
    // range below is never negative and prints "[]".
    const std::int32_t Content = R.Size() >= 2 ? R.Size() - 2 : 0;
    Infos.push_back(T.Info);
    Events.push_back("CustomTransactionComplete " + Outcome(T.Info) + " " + Num(Command) +
                     " from " + Num(T.Info.Address) + " " +
                     HexBytes(std::vector<std::uint8_t>(R.StartPtr(), R.StartPtr() + Content)));
  };
  Client.OnTransactionProcessed = [this](TModbusClient&, const TTransactionInfo& Info,
                                         std::uint8_t Command, bool Custom) {
    // Infos is left alone here; an entry for this event would break its match with Events.
    Processed.push_back(Outcome(Info) + " " + Num(Command) + " " + Num(Custom));
  };
  Client.OnConsecutiveTimeoutLimitExceed = [this](TModbusClient&) { ++LimitExceeded; };
}

}  // namespace testsupport
