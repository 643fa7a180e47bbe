#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "params/value_limits.h"

namespace cli {

// "word 1 "Tensão Mínima" (mains minimum voltage): 5 V is outside its limits (the
// controller's 150 V .. 240 V, the file's 0 V .. 240 V)".
std::string DescribeOutOfLimits(const params::TOutOfLimits& O);

// Before an upload, with the values the upload's own check found outside their limits: 0 when
// there are none; otherwise the exit code (1) after listing them on Err. With Force they are
// listed as a warning and the upload goes on.
int ReportOutOfLimits(const std::vector<params::TOutOfLimits>& Outside, const std::string& File,
                      bool Force, std::ostream& Err);

}  // namespace cli
