#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace cli {

struct TMonitorOptions {
  std::optional<std::string> Port;  // only this port instead of the whole list
  double TimeoutSeconds = 10;       // for finding the controller; Watch: the longest silence
  bool Json = false;
  bool Watch = false;               // status: every second until Ctrl+C
  std::string Key;                  // key: AUTO, MANUAL, ..., MAINS-OPEN
  std::optional<std::string> Time;  // clock: "YYYY-MM-DD HH:MM:SS" instead of the PC's time
  std::string Log;                  // log: failures or events
  std::optional<std::string> Csv;   // log: also write this CSV file
};

// Exit code when the controller's state refuses the job (a manual key outside MANUAL).
inline constexpr int ExitRefused = 4;

// One status read shown as the status page shows it. With Watch, one every second until
// Ctrl+C: missed replies are counted on Err, and the watch ends (2) only when the link is gone,
// the controller refuses the block, or TimeoutSeconds pass without a reply.
int RunStatus(const TMonitorOptions& Options, std::ostream& Out, std::ostream& Err);
// One front-panel key; START, STOP and the switch keys only in MANUAL.
int RunKey(const TMonitorOptions& Options, std::ostream& Out, std::ostream& Err);
// The PC's local time (or the one given) to the controller's clock.
int RunClock(const TMonitorOptions& Options, std::ostream& Out, std::ostream& Err);
// One log listed newest first, as the log page lists it.
int RunLog(const TMonitorOptions& Options, std::ostream& Out, std::ostream& Err);

}  // namespace cli
