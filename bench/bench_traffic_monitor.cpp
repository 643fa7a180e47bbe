// What the traffic monitor costs the link: whole downloads from torvan-sim with the monitor
// window closed and open, alternating, several rounds each. Reports the median wall time and
// the median CPU time of the window's process per download for each, and their ratios
// (open / closed; the monitor aims at no measurable difference, under 1.02).
//   bench_traffic_monitor [rounds] [--fast] [torvan-sim options...]   e.g. 7 --pace
// --fast: replies end by their length (the window's "Comunicação rápida"), short downloads.
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "suite/main_form.h"
#include "support/child_process.h"
#include "ui/main_window.h"
#include "ui/qt_event_loop.h"
#include "ui/qt_platform.h"
#include "ui/traffic_window.h"

namespace {

class TSimPort : public ui::TQtPlatform {
 public:
  std::string Port;
  std::vector<std::string> SerialPorts() override { return {Port}; }
};

double CpuSeconds() {
  rusage U{};
  getrusage(RUSAGE_SELF, &U);
  return U.ru_utime.tv_sec + U.ru_stime.tv_sec + (U.ru_utime.tv_usec + U.ru_stime.tv_usec) / 1e6;
}

bool WaitFor(const std::function<bool()>& Done, int Ms) {
  QElapsedTimer T;
  T.start();
  while (!Done() && T.elapsed() < Ms) QTest::qWait(2);
  return Done();
}

double Median(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  const std::size_t N = V.size();
  return N % 2 ? V[N / 2] : (V[N / 2 - 1] + V[N / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  const int Rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::vector<std::string> SimArgs{TORVAN_SIM_PATH, "--model", "TorvanC"};
  bool Fast = false;
  for (int I = 2; I < argc; ++I) {
    if (std::string(argv[I]) == "--fast") {
      Fast = true;
    } else {
      SimArgs.emplace_back(argv[I]);
    }
  }

  testsupport::TChildProcess Sim(SimArgs);
  const auto First = Sim.ReadLine(std::chrono::seconds(10));
  if (!First || First->rfind("PORT ", 0) != 0) {
    std::fprintf(stderr, "torvan-sim did not start\n");
    return 1;
  }
  TSimPort Platform;
  Platform.Port = First->substr(5);

  ui::TQtEventLoop Loop;
  suite::TForm1 Form(Loop, Platform);
  Form.FormCreate();
  ui::TMainWindow Window(Form);
  Form.Link.ModbusConnection1.SetCompleteFramesByLength(Fast);
  Loop.OnAfterEvent = [&Window] { Window.Refresh(); };
  Window.show();
  Form.Link.BUTTON1Click();
  Window.Refresh();
  if (!WaitFor([&] { return Form.Ident.Identifications > 0; }, 10000)) {
    std::fprintf(stderr, "controller not found\n");
    return 1;
  }
  auto* Toggle = Window.findChild<QToolButton*>("trafficButton");

  std::vector<double> Wall[2], Cpu[2];
  std::size_t Frames = 0;
  for (int Round = 0; Round < Rounds; ++Round) {
    // Closed then open in each round, so that a drift of the machine touches both alike.
    for (const bool Open : {false, true}) {
      Toggle->setChecked(Open);
      QTest::qWait(300);  // the window settles: opened and drawn once, or gone
      const auto Cycles = Form.ReadCycle.Cycles;
      const auto SentBefore = Form.Traffic.Counters().FramesSent;
      const double CpuBefore = CpuSeconds();
      QElapsedTimer T;
      T.start();
      Form.ReadCycle.Image1Click({});
      Window.Refresh();
      if (!WaitFor([&] { return Form.ReadCycle.Cycles > Cycles; }, 120000)) {
        std::fprintf(stderr, "download did not finish\n");
        return 1;
      }
      Wall[Open].push_back(T.nsecsElapsed() / 1e6);
      Cpu[Open].push_back((CpuSeconds() - CpuBefore) * 1e3);
      Frames = Form.Traffic.Counters().FramesSent - SentBefore;
      std::printf("round %d  monitor %-6s  %8.1f ms  cpu %7.1f ms\n", Round + 1,
                  Open ? "open" : "closed", Wall[Open].back(), Cpu[Open].back());
      std::fflush(stdout);
    }
  }
  const double WallClosed = Median(Wall[0]), WallOpen = Median(Wall[1]);
  const double CpuClosed = Median(Cpu[0]), CpuOpen = Median(Cpu[1]);
  std::printf("queries per download   %zu\n", Frames);
  std::printf("median wall  closed %.1f ms  open %.1f ms  ratio %.3f\n", WallClosed, WallOpen,
              WallOpen / WallClosed);
  std::printf("median cpu   closed %.1f ms  open %.1f ms  ratio %.3f\n", CpuClosed, CpuOpen,
              CpuOpen / CpuClosed);
  Form.FormClose();
  Sim.Stop();
  return 0;
}
