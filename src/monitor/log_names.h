#pragma once

#include <string>

namespace monitor {

// The suite's own names of the codes a log record carries (the seconds of its time stamp).
const std::string& FailureName(int Code);  // 0..31 failures, 32..59 warnings
const std::string& EventName(int Code);
// The texts of the 60 event-selection check boxes (64 entries, the last ones reserved).
const std::string& EventSelectionText(int Box);

}  // namespace monitor
