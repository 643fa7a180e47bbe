// torvan-sim: a simulated Torvan-series controller, or reference power meter, served on a
// pseudo-terminal so that the suite and its tests run without hardware.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <thread>

#include "loop/std_event_loop.h"
#include "sim/gateway.h"
#include "sim/options.h"
#include "sim/simulator.h"

int main(int argc, char** argv) {
  sim::TSimOptions Options;
  if (const int Code = sim::ParseOptions(argc, argv, Options); Code >= 0) return Code;

  // SIGINT and SIGTERM are taken by one thread with sigwait, which only asks the loop to
  // quit: nothing runs inside a signal handler. They are blocked before any other thread
  // exists so that every thread inherits the mask. SIGUSR1 lets main release that thread.
  sigset_t Signals;
  sigemptyset(&Signals);
  sigaddset(&Signals, SIGINT);
  sigaddset(&Signals, SIGTERM);
  sigaddset(&Signals, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &Signals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  loop::TStdEventLoop Loop;
  std::thread Waiter([&Loop, Signals] {
    int Signal = 0;
    sigwait(&Signals, &Signal);
    // Posted, not called: a signal that comes before the loop runs (just after the PORT
    // line) must still end it, and Run starts by clearing a quit asked for earlier.
    Loop.Post([&Loop] { Loop.Quit(); });
  });

  int Status = 0;
  try {
    sim::TSimulator Simulator(Loop, Options);
    std::unique_ptr<sim::TPortLink> Link;
    if (!Options.LinkPath.empty())
      Link = std::make_unique<sim::TPortLink>(Options.LinkPath, Simulator.PortPath());
    std::unique_ptr<sim::TGateway> Gateway;
    if (Options.TcpPort || Options.RtuTcpPort) {
      const auto Kind =
          Options.TcpPort ? modbus::TNetworkKind::ModbusTcp : modbus::TNetworkKind::RtuOverTcp;
      Gateway = std::make_unique<sim::TGateway>(
          Kind, Options.Bind, Options.TcpPort ? *Options.TcpPort : *Options.RtuTcpPort,
          Simulator.PortPath(), Options.Line.Baud, Options.GatewayStallAfter);
    }
    // The first line on stdout: whoever started us waits for it before opening the port.
    std::cout << "PORT " << (Gateway ? Gateway->Address() : Simulator.PortPath()) << std::endl;
    Loop.Run();
  } catch (const std::exception& E) {
    std::fprintf(stderr, "torvan-sim: %s\n", E.what());
    Status = 1;
  }
  pthread_kill(Waiter.native_handle(), SIGUSR1);
  Waiter.join();
  return Status;
}
