#pragma once

#include <string>
#include <utility>
#include <vector>

#include "diagnostics/frame_ring.h"
#include "diagnostics/link_counters.h"

namespace diag {

// "answered", "no reply", "exception 2"...
std::string OutcomeText(const TFrameRecord& Record);
// "01 03 75 30 00 0A 9E 0D"
std::string HexBytes(const modbus::TFrameData& Bytes);
// A recorded frame's bytes, "**" for each byte hidden as a secret: "01 06 92 A7 ** ** ** **".
std::string HexBytes(const TFrameRecord& Record);
// "14:03:27.412"
std::string TimeOfDay(std::chrono::system_clock::time_point Time);
// "read holding registers 14000 +10", "write single register 20000 = 5", "function 65".
std::string FunctionText(const TFrameSummary& Summary);

// One frame on one line, as the traffic monitor saves it and --trace prints it:
// "14:03:27.412 TX read holding registers 14000 +10  answered  01 03 36 B0 00 0A 0A 19"
std::string TraceLine(const TFrameRecord& Record);

// The counters as names and values, in the order every listing gives them:
// {"requests", "12"}, ..., {"round trip", "last 3.1 ms, median 3.0 ms, worst 9.8 ms"}.
std::vector<std::pair<std::string, std::string>> CountersRows(const TLinkCounters& Counters);
// The counters as "name: value" lines.
std::string CountersText(const TLinkCounters& Counters);
// "3 ms", "12.4 ms", "-" when there is none.
std::string Milliseconds(const std::optional<TLinkCounters::TDuration>& Time);

}  // namespace diag
