#pragma once

#include <memory>
#include <string>

#include "loop/std_event_loop.h"
#include "loop/timer.h"
#include "sim/controller.h"
#include "sim/loader_session.h"
#include "sim/meter.h"
#include "sim/options.h"
#include "sim/pty_port.h"
#include "sim/server_binding.h"

namespace sim {

// The running simulator: the device its options ask for, served on a fresh pseudo-terminal,
// its live status kept moving by a timer, its state file kept up to date, and the firmware
// loader taking the line over when its start frame arrives. Lives on the loop's thread.
class TSimulator {
 public:
  // Loads the state file (a malformed one is reported on stderr and the factory settings
  // stay) and starts serving. Throws std::system_error when there is no pseudo-terminal.
  TSimulator(loop::TStdEventLoop& Loop, const TSimOptions& Options);
  ~TSimulator();

  const std::string& PortPath() const { return FPort.SlavePath(); }

 private:
  void SaveState();
  void StartLoader(const TFirmwareAnnounce& Announce);
  void LoaderFinished();

  loop::TStdEventLoop& FLoop;
  TSimOptions FOptions;
  TPtyPort FPort;
  std::unique_ptr<TController> FController;  // null for the meter
  std::unique_ptr<TRegisterDevice> FDevice;
  std::unique_ptr<TServerBinding> FBinding;
  std::unique_ptr<TLoaderSession> FLoader;
  loop::TTimer FMotion;
};

// A symbolic link to the port for as long as it lives; it replaces a stale link (one left
// by a simulator that was killed) but never a file that is not a link.
class TPortLink {
 public:
  // Throws std::runtime_error with the reason when the link cannot be made.
  TPortLink(std::string Path, std::string Target);
  ~TPortLink();
  TPortLink(const TPortLink&) = delete;
  TPortLink& operator=(const TPortLink&) = delete;

 private:
  std::string FPath;
  std::string FTarget;
};

}  // namespace sim
