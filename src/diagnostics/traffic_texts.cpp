/*
 * Builds the Portuguese texts of the traffic monitor: labels for a frame's direction, outcome and
 * function, a shortened hex view, the counter fields and the warning about recent trouble. Each
 * function works from the record or counters handed to it and keeps nothing between calls. Hex
 * bytes come from trace_text, so masking is the same in the window and in traces. TrafficFileText
 * stands apart: it joins trace lines and counters in the English trace format.
 */
#include "diagnostics/traffic_texts.h"

#include <cstdio>

#include "diagnostics/trace_text.h"
#include "modbus/function_codes.h"

namespace diag {

std::string DirectionLabel(const TFrameRecord& Record) {
  return Record.Sent ? "TX" : "RX";
}

// Mirrors OutcomeText case by case, so an outcome added there needs its Portuguese text here.
std::string OutcomeLabel(const TFrameRecord& Record) {
  switch (Record.Outcome) {
    case TOutcome::Pending:
      return "aguardando";
    case TOutcome::Answered:
      return "respondido";
    case TOutcome::Exception:
      return "exceção " + std::to_string(Record.Summary.ExceptionCode);
    case TOutcome::NoReply:
      return "sem resposta";
    case TOutcome::BadReply:
      return "resposta inválida";
    case TOutcome::Unmatched:
      return "não corresponde";
    case TOutcome::Broadcast:
      return "difusão";
    case TOutcome::Valid:
      return "ok";
    case TOutcome::Invalid:
      return "quadro inválido";
  }
  return "?";
}

// Covers both sides of a failed exchange, the query (NoReply, BadReply) and the frame received
// (Invalid); Exception and Unmatched can be set on either. Pending and Broadcast are not trouble:
// one may still be answered, the other expects no reply.
bool IsTrouble(TOutcome Outcome) {
  switch (Outcome) {
    case TOutcome::Exception:
    case TOutcome::NoReply:
    case TOutcome::BadReply:
    case TOutcome::Unmatched:
    case TOutcome::Invalid:
      return true;
    // An outcome added later counts as no trouble until it is listed above.
    default:
      return false;
  }
}

namespace {
std::string FunctionNamePt(std::uint8_t Function) {
  namespace fc = modbus::fc;
  switch (Function) {
    case fc::ReadCoils:
      return "ler bobinas";
    case fc::ReadDiscreteInputs:
      return "ler entradas discretas";
    case fc::ReadHoldingRegisters:
      return "ler registradores";
    case fc::ReadInputRegisters:
      return "ler registradores de entrada";
    case fc::WriteSingleCoil:
      return "escrever bobina";
    case fc::WriteSingleRegister:
      return "escrever registrador";
    case fc::ReadExceptionStatus:
      return "ler estado de exceção";
    case fc::Diagnostics:
      return "diagnóstico";
    case fc::WriteMultipleCoils:
      return "escrever bobinas";
    case fc::WriteMultipleRegisters:
      return "escrever registradores";
    case fc::ReportServerID:
      return "identificar servidor";
    case fc::ReadFileRecord:
      return "ler registro de arquivo";
    case fc::WriteFileRecord:
      return "escrever registro de arquivo";
    case fc::MaskWriteSingleRegister:
      return "escrever registrador com máscara";
    case fc::ReadWriteMultipleRegisters:
      return "ler e escrever registradores";
    default:
      // Functions without a name of their own are still told apart by number.
      return "função " + std::to_string(Function);
  }
}
}  // namespace

std::string FunctionLabel(const TFrameSummary& S) {
  // Same test as in FunctionText, so the window and the trace show "-" for the same frames.
  if (S.Function == 0 && S.Address == 0 && !S.CheckOk) return "-";
  char Code[8];
  // At least two digits, so 3 gives "03 " and 16 gives "16 "; the longest, "255 ", fits the buffer
  // with its terminator.
  std::snprintf(Code, sizeof Code, "%02u ", static_cast<unsigned>(S.Function));
  std::string Text = Code + FunctionNamePt(S.Function);
  if (S.Start) Text += " " + std::to_string(*S.Start);
  if (S.Count) Text += " +" + std::to_string(*S.Count);
  if (S.Value) Text += " = " + std::to_string(*S.Value);
  if (S.ValueHidden) Text += " = ****";
  return Text;
}

std::string HexPreview(const TFrameRecord& Record, std::size_t MostBytes) {
  if (Record.Bytes.size() <= MostBytes) return HexBytes(Record);
  // Cuts a copy, as the record itself must stay whole. The mask counts from the first byte, so it
  // still lines up with the bytes that are left.
  TFrameRecord Head = Record;
  Head.Bytes.resize(MostBytes);
  // The number is the full length, not the bytes left out: 40 bytes cut to 16 end in "… (40
  // bytes)".
  return HexBytes(Head) + " … (" + std::to_string(Record.Bytes.size()) + " bytes)";
}

std::string MillisecondsLabel(const std::optional<TLinkCounters::TDuration>& Time) {
  if (!Time) return "-";
  // Tenths of a millisecond, rounded, with the decimal comma.
  const long long Tenths = (static_cast<long long>(Time->count()) + 50) / 100;
  // Built from integers, so the comma does not depend on the locale: 3149 µs is 31 tenths, "3,1
  // ms", and 3150 µs is 32, "3,2 ms".
  return std::to_string(Tenths / 10) + "," + std::to_string(Tenths % 10) + " ms";
}

std::vector<TCounterField> CounterFields(const TLinkCounters& C) {
  std::string Exceptions = std::to_string(C.Exceptions());
  // No brackets when no exception came, just "0"; otherwise the codes share one pair: "4 (código
  // 2: 3, código 4: 1)".
  if (!C.ExceptionReplies.empty()) {
    std::string Codes;
    for (const auto& [Code, Count] : C.ExceptionReplies) {
      if (!Codes.empty()) Codes += ", ";
      Codes += "código " + std::to_string(Code) + ": " + std::to_string(Count);
    }
    Exceptions += " (" + Codes + ")";
  }
  // The same counters in the same order as CountersRows; a new one needs a row in both to show in
  // the window and in the saved file.
  return {
      {"requests", "Pedidos", std::to_string(C.Requests)},
      {"normalReplies", "Respostas normais", std::to_string(C.NormalReplies)},
      {"exceptions", "Exceções", Exceptions},
      {"timeOuts", "Sem resposta", std::to_string(C.TimeOuts)},
      {"retries", "Repetições", std::to_string(C.Retries)},
      {"invalidFrames", "Quadros inválidos", std::to_string(C.InvalidFrames)},
      {"unmatched", "Não correspondentes", std::to_string(C.UnmatchedReplies)},
      {"roundTrip", "Tempo de resposta",
       "último " + MillisecondsLabel(C.LastRoundTrip) + ", mediana " +
           MillisecondsLabel(C.MedianRoundTrip) + ", pior " + MillisecondsLabel(C.WorstRoundTrip)},
  };
}

std::string TroubleText(const TRecentTrouble::TCounts& Counts) {
  // The singular is for exactly 1; a count of 0 never gets here, as the callers below skip it.
  auto Part = [](std::uint64_t N, const char* One, const char* Many) {
    return std::to_string(N) + " " + (N == 1 ? One : Many);
  };
  std::string Text;
  if (Counts.TimeOuts > 0) {
    Text = Part(Counts.TimeOuts, "pedido sem resposta", "pedidos sem resposta");
  }
  if (Counts.InvalidFrames > 0) {
    // The joining word is needed only when time-outs were named first.
    if (!Text.empty()) Text += " e ";
    Text += Part(Counts.InvalidFrames, "quadro inválido", "quadros inválidos");
  }
  // The prefix is added only to a real message, so an empty text still means no trouble.
  return Text.empty() ? Text : "No último minuto: " + Text;
}

std::string TrafficFileText(const TFrameRing& Frames, const TLinkCounters& Counters) {
  std::string Text;
  // TraceLine prints hidden bytes as asterisks, so the saved file is masked like the window. With
  // no frames kept, the text is the blank line and the counters.
  for (std::size_t I = 0; I < Frames.Size(); ++I) {
    Text += TraceLine(Frames.At(I));
    Text += '\n';
  }
  Text += '\n';
  Text += CountersText(Counters);
  return Text;
}

}  // namespace diag
