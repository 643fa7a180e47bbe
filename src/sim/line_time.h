#pragma once

#include <chrono>

namespace sim {

// Waits until At as exactly as the machine allows: asleep until shortly before it, then
// watching the clock. A paced line keeps its byte times this way; a plain sleep wakes a
// little late every time, and over the thousands of packets of a firmware image those
// delays would be timed as the sender's.
void WaitUntil(std::chrono::steady_clock::time_point At);

}  // namespace sim
