#pragma once

#include <ostream>
#include <vector>

#include "params/register_map.h"
#include "params/upload_record.h"
#include "params/write_cycle.h"

namespace cli {

// Exit code of a job stopped by Ctrl+C (128 + SIGINT, as a shell reports it).
inline constexpr int ExitInterrupted = 130;

// Ctrl+C while an upload writes its blocks. The block in flight is never cut off: the upload
// stops once it is confirmed (or has timed out), so the controller never holds half a block,
// and the user is told which blocks were written and which were not. A second Ctrl+C ends the
// program at once, as usual.
class TUploadInterrupt {
 public:
  // Takes over SIGINT until destroyed; flushes Out first, so whoever watches the output
  // sees everything said before the writing starts.
  explicit TUploadInterrupt(std::ostream& Out);
  ~TUploadInterrupt();
  TUploadInterrupt(const TUploadInterrupt&) = delete;
  TUploadInterrupt& operator=(const TUploadInterrupt&) = delete;

  bool Requested() const;
  // From the write cycle's confirmation, before it sends the next block: after Ctrl+C, no
  // block follows.
  void AfterConfirmed(params::TWriteCycle& Cycle) const;
  // After the chain has ended on Ctrl+C: the blocks of Planned that are not in Written, on
  // Out, and a summary on Err. Returns ExitInterrupted.
  int Report(const std::vector<const params::TWriteBlock*>& Planned,
             const std::vector<const params::TWriteBlock*>& Written, std::ostream& Out,
             std::ostream& Err) const;
};

// After the upload stopped before its end: the first planned block the controller did not
// confirm went out unanswered (it may or may not hold it), the ones after it were never sent.
void ReportUnconfirmed(const params::TUploadRecord& Record, std::ostream& Out);

}  // namespace cli
