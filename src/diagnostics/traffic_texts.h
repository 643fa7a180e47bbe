#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "diagnostics/frame_ring.h"
#include "diagnostics/link_counters.h"

namespace diag {

// The traffic monitor's texts, in Portuguese as the window speaks; the saved file and
// --trace keep the trace format of trace_text.h.

// "TX" for a query the suite sent, "RX" for what came back.
std::string DirectionLabel(const TFrameRecord& Record);
// "respondido", "sem resposta", "exceção 2", "quadro inválido"...
std::string OutcomeLabel(const TFrameRecord& Record);
// Whether the outcome is something a technician should look at.
bool IsTrouble(TOutcome Outcome);
// "03 ler registradores 14000 +10", "06 escrever registrador 20000 = 5", "65 função 65";
// "-" when the bytes do not even hold a function.
std::string FunctionLabel(const TFrameSummary& Summary);
// The bytes in hex, at most MostBytes of them, then "… (N bytes)" for the rest.
// Secrets hidden as in HexBytes.
std::string HexPreview(const TFrameRecord& Record, std::size_t MostBytes);
// "3,1 ms", "-" when there is none.
std::string MillisecondsLabel(const std::optional<TLinkCounters::TDuration>& Time);

// One counter as the monitor shows it above the table.
struct TCounterField {
  const char* Key;  // stays the same whatever the language: "requests", "timeOuts"...
  std::string Name;
  std::string Value;
};
std::vector<TCounterField> CounterFields(const TLinkCounters& Counters);

// "No último minuto: 2 pedidos sem resposta e 1 quadro inválido"; empty when there was none.
std::string TroubleText(const TRecentTrouble::TCounts& Counts);

// What "Salvar…" writes: one trace line a frame, oldest first, a blank line, the counters.
std::string TrafficFileText(const TFrameRing& Frames, const TLinkCounters& Counters);

}  // namespace diag
