// The window's costs against a simulated controller: resident memory after a full
// download, CPU used over an idle, connected period with the window's timers running, and
// then CPU and resident memory while the status page polls once a second (gauges every 20 ms,
// lamps every 250 ms, the hour meter's roll every 25 ms).
// Start-up to first paint is timed as a whole process with TORVAN_QUIT_AFTER_FIRST_PAINT=1
// (see bench/window.sh).
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "suite/main_form.h"
#include "support/child_process.h"
#include "ui/main_window.h"
#include "ui/qt_event_loop.h"
#include "ui/qt_platform.h"

namespace {

class TSimPort : public ui::TQtPlatform {
 public:
  std::string Port;
  std::vector<std::string> SerialPorts() override { return {Port}; }
};

long ResidentKiB() {
  std::ifstream Status("/proc/self/status");
  std::string Key;
  long Value = 0;
  while (Status >> Key) {
    if (Key == "VmRSS:") {
      Status >> Value;
      return Value;
    }
    Status.ignore(1 << 12, '\n');
  }
  return -1;
}

double CpuSeconds() {
  rusage U{};
  getrusage(RUSAGE_SELF, &U);
  return U.ru_utime.tv_sec + U.ru_stime.tv_sec + (U.ru_utime.tv_usec + U.ru_stime.tv_usec) / 1e6;
}

// Lets the window's own event loop run for Ms, as App.exec() would. QTest::qWait would not
// do: it wakes a hundred times a second to sleep again, which is its own CPU, not the
// window's.
void RunLoop(qint64 Ms) {
  QEventLoop Loop;
  QTimer::singleShot(std::chrono::milliseconds(Ms), &Loop, &QEventLoop::quit);
  Loop.exec();
}

// Resident memory and CPU sampled along a period; the least-squares slopes tell whether
// either creeps while the window stays open (the long run).
struct TPeriod {
  double Seconds = 0;
  double CpuPercent = 0;
  double ResidentSlopeMbPerHour = 0;
  double CpuSlopePercentPerHour = 0;
};

double Slope(const std::vector<std::pair<double, double>>& Points) {
  if (Points.size() < 2) return 0;
  double Sx = 0, Sy = 0, Sxx = 0, Sxy = 0;
  for (const auto& [X, Y] : Points) {
    Sx += X;
    Sy += Y;
    Sxx += X * X;
    Sxy += X * Y;
  }
  const double N = static_cast<double>(Points.size());
  const double D = N * Sxx - Sx * Sx;
  return D == 0 ? 0 : (N * Sxy - Sx * Sy) / D;
}

TPeriod Measure(int Seconds) {
  // Twelve samples at least, one every ten seconds at most.
  const int Step = std::clamp(Seconds * 1000 / 12, 1000, 10000);
  std::vector<std::pair<double, double>> Resident, Cpu;
  QElapsedTimer T;
  T.start();
  const double CpuStart = CpuSeconds();
  double CpuBefore = CpuStart;
  double Before = 0;
  while (T.elapsed() < Seconds * 1000) {
    RunLoop(std::min<qint64>(Step, Seconds * 1000 - T.elapsed()));
    const double Now = T.elapsed() / 1000.0, CpuNow = CpuSeconds();
    Resident.emplace_back(Now / 3600, ResidentKiB() / 1024.0);
    if (Now > Before) Cpu.emplace_back(Now / 3600, 100.0 * (CpuNow - CpuBefore) / (Now - Before));
    Before = Now;
    CpuBefore = CpuNow;
  }
  TPeriod P;
  P.Seconds = T.elapsed() / 1000.0;
  P.CpuPercent = P.Seconds > 0 ? 100.0 * (CpuSeconds() - CpuStart) / P.Seconds : 0;
  P.ResidentSlopeMbPerHour = Slope(Resident);
  P.CpuSlopePercentPerHour = Slope(Cpu);
  return P;
}

void PrintSlopes(const TPeriod& P) {
  std::printf("  slopes: resident %+.2f MB/hour, CPU %+.3f %%-points/hour\n",
              P.ResidentSlopeMbPerHour, P.CpuSlopePercentPerHour);
}

bool WaitFor(const std::function<bool()>& Done, int Ms) {
  QElapsedTimer T;
  T.start();
  while (!Done() && T.elapsed() < Ms) QTest::qWait(5);
  return Done();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  const int IdleSeconds = argc > 1 ? std::atoi(argv[1]) : 30;

  testsupport::TChildProcess Sim({TORVAN_SIM_PATH, "--model", "TorvanC"});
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
  Loop.OnAfterEvent = [&Window] { Window.Refresh(); };
  Window.show();

  Form.Link.BUTTON1Click();
  Window.Refresh();
  if (!WaitFor([&] { return Form.Ident.Identifications > 0; }, 10000)) {
    std::fprintf(stderr, "controller not found\n");
    return 1;
  }
  QElapsedTimer Download;
  Download.start();
  Form.ReadCycle.Image1Click({});
  Window.Refresh();
  if (!WaitFor([&] { return Form.ReadCycle.Cycles > 0; }, 60000)) {
    std::fprintf(stderr, "download did not finish\n");
    return 1;
  }
  const auto DownloadMs = Download.elapsed();
  QTest::qWait(200);
  const long Rss = ResidentKiB();

  const TPeriod Idle = Measure(IdleSeconds);

  std::printf("download            %lld ms\n", static_cast<long long>(DownloadMs));
  std::printf("resident after it   %.1f MB\n", Rss / 1024.0);
  std::printf("idle CPU over %.0f s  %.2f %% of one core\n", Idle.Seconds, Idle.CpuPercent);
  PrintSlopes(Idle);
  std::fflush(stdout);

  // The live panel: one status read a second and the animations, as a technician watches it.
  Form.Status.Image4Click();
  Window.Refresh();
  if (!WaitFor([&] { return Form.Status.Replies > 1; }, 10000)) {
    std::fprintf(stderr, "no status reply\n");
    return 1;
  }
  const long RssPolling = ResidentKiB();
  const auto Replies = Form.Status.Replies;
  const TPeriod Polling = Measure(IdleSeconds);
  std::printf("polling CPU over %.0f s  %.2f %% of one core (%u status replies)\n", Polling.Seconds,
              Polling.CpuPercent, Form.Status.Replies - Replies);
  PrintSlopes(Polling);
  std::printf("resident polling    %.1f MB at its start, %.1f MB after\n", RssPolling / 1024.0,
              ResidentKiB() / 1024.0);
  Form.FormClose();
  Sim.Stop();
  return 0;
}
