// A monkey on the whole window against a real torvan-sim: random clicks, drags, wheel turns,
// keys and shortcuts on whatever a user could reach, its dialogs answered at random, the
// simulator killed and started again at random. After every action the window's rules are
// checked; a broken one stops the run with the seed, the action's number and the actions
// before it.
//
//   TORVAN_MONKEY_SEED=N      the random sequence (default: a fresh one, printed)
//   TORVAN_MONKEY_SECONDS=S   how long (default 60)
//   TORVAN_MONKEY_VERBOSE=1   every action as it is made
//
// The same seed gives the same choices; what the window does between them also depends on
// the simulator's timing, so a replay usually, not always, takes the same path.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include "app/failure.h"
#include "gui_sim_fixture.h"
#include "modbus/serial_ports.h"
#include "monkey_hands.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The longest the window may go without running its loop, and an action without getting
// back to idle: far beyond anything a busy machine makes of a healthy window.
constexpr auto HangLimit = 10s;

long long EnvNumber(const char* Name, long long Default) {
  const char* V = std::getenv(Name);
  return V && *V ? std::strtoll(V, nullptr, 10) : Default;
}

// The machine as the window sees it, but with no serial port other than the simulator's
// (TORVAN_SERIAL_PORTS): the monkey must never reach a real device.
class TMonkeyPlatform : public ui::TQtPlatform {
 public:
  std::string Folder;
  std::vector<std::string> SerialPorts() override {
    std::vector<std::string> Ports;
    modbus::ListSerialPorts(Ports, "/nonexistent-sysfs", std::getenv("TORVAN_SERIAL_PORTS"));
    return Ports;
  }
  std::string StableName(const std::string&) override { return ""; }
  std::string WorkingDirectory() override { return Folder; }
};

// The window's pulse: a timer on its thread every 10 ms. The longest pause between two beats
// is how long the window did not answer; a watchdog thread ends the run when the beats stop
// for HangLimit (a click handler blocked on a port, a deadlock), telling what was going on.
class THeartbeat {
 public:
  explicit THeartbeat(std::function<std::string()> Context) : FContext(std::move(Context)) {
    FLast = Clock::now();
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Beat(); });
    FTimer.start(10);
    FWatchdog = std::thread([this] { Watch(); });
  }
  ~THeartbeat() {
    FStop = true;
    FWatchdog.join();
  }
  // The test's own waits (starting a simulator) are no pause of the window's.
  void Pause(bool On) {
    FPaused = On;
    FLast = FActionStart = Clock::now();
    Tell();
  }
  double LongestPauseMs() const { return FLongest.count() / 1000.0; }
  // An action that has not returned after three times the limit is stuck in a loop of its
  // own (a dialog nobody can answer): the beats go on, the run does not.
  void ActionStarts() { FActionStart = Clock::now(); }

 private:
  void Beat() {
    const auto Now = Clock::now();
    if (!FPaused && Now - FActionStart > 3 * HangLimit) {
      std::fprintf(stderr, "\nMONKEY: an action has not returned for %lld s\n%s\n",
                   static_cast<long long>(3 * HangLimit.count()), FContext().c_str());
      std::fflush(stderr);
      std::_Exit(1);
    }
    if (!FPaused)
      FLongest =
          std::max(FLongest, std::chrono::duration_cast<std::chrono::microseconds>(Now - FLast));
    FLast = Now;
    Tell();
  }
  void Tell() {
    std::lock_guard Lock(FMutex);
    FContextNow = FContext();
    ++FBeats;
  }
  void Watch() {
    std::uint64_t Seen = 0;
    auto Since = Clock::now();
    while (!FStop) {
      std::this_thread::sleep_for(100ms);
      std::lock_guard Lock(FMutex);
      if (FBeats != Seen || FPaused) {
        Seen = FBeats;
        Since = Clock::now();
      } else if (Clock::now() - Since > HangLimit) {
        std::fprintf(stderr, "\nMONKEY: the window's loop has not run for %lld s\n%s\n",
                     static_cast<long long>(HangLimit.count()), FContextNow.c_str());
        std::fflush(stderr);
        std::_Exit(1);
      }
    }
  }

  std::function<std::string()> FContext;
  QTimer FTimer;
  Clock::time_point FLast;
  Clock::time_point FActionStart = Clock::now();
  std::chrono::microseconds FLongest{0};
  std::atomic<bool> FPaused = false, FStop = false;
  std::mutex FMutex;
  std::uint64_t FBeats = 0;
  std::string FContextNow;
  std::thread FWatchdog;
};

class GuiMonkey : public testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    const char* Given = std::getenv("TORVAN_MONKEY_SEED");
    Seed = Given ? std::strtoull(Given, nullptr, 10) : 0;
    if (Seed == 0) Seed = (std::uint64_t{std::random_device()()} << 32) | std::random_device()();
    Random.seed(Seed);
    Seconds = EnvNumber("TORVAN_MONKEY_SECONDS", 60);
    Verbose = EnvNumber("TORVAN_MONKEY_VERBOSE", 0) != 0;
    std::printf("monkey seed %llu for %lld s (again: TORVAN_MONKEY_SEED=%llu)\n",
                static_cast<unsigned long long>(Seed), Seconds,
                static_cast<unsigned long long>(Seed));
    std::fflush(stdout);

    // The files the dialogs may pick: an image for the firmware page, files that are no
    // parameter set, and whatever the window saves there itself.
    Files = Temp / "files";
    fs::create_directories(Files);
    std::string Image(4096 + 77, '\0');
    for (std::size_t I = 0; I < Image.size(); ++I) Image[I] = static_cast<char>(I * 7 + I / 251);
    std::ofstream(Files + "/monkey.Bin", std::ios::binary) << Image;
    std::ofstream(Files + "/texto.Bin") << "[Parametros]\nP1=3\n";
    std::ofstream(Files + "/vazio.par");
    std::ofstream(Files + "/lixo.par", std::ios::binary) << Image.substr(100, 300);
    Port = Temp / "ttyMonkey";
    ::setenv("TORVAN_SERIAL_PORTS", Port.c_str(), 1);
    StartSimulator();

    Platform.Folder = Files;
    Loop.SetExceptionHandler([this](std::exception_ptr E) { Caught(E); });
    Form.FormCreate();
    Window = std::make_unique<ui::TMainWindow>(Form);
    Platform.SetParent(Window.get());
    Loop.OnAfterEvent = [this] { Window->Refresh(); };
    Window->show();
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    Answerer.emplace(Random, QString::fromStdString(Files));
    Hands.emplace(Random, *Window);
  }
  void TearDown() override {
    Answerer.reset();
    if (auto* Popup = QApplication::activePopupWidget()) Popup->close();
    Form.FormClose();
    Window.reset();
  }

  // As the program's own handler does: the message in a box (answered by the monkey); a
  // failure the core tells in the window's words is counted, anything else breaks the rule.
  void Caught(std::exception_ptr E) {
    std::string Text;
    try {
      std::rethrow_exception(E);
    } catch (const app::TFailure& F) {
      ++Told;
      Text = F.what();
      ToldTexts.insert(Text.substr(0, 90));
    } catch (const std::exception& Ex) {
      Text = Ex.what();
      Untold.push_back(std::string(typeid(Ex).name()) + ": " + Text);
    } catch (...) {
      Untold.push_back("an exception of no known type");
    }
    QMessageBox::critical(Window.get(), "Torvan-Series Suite", QString::fromStdString(Text));
  }

  void StartSimulator() {
    Sim.emplace(std::vector<std::string>{"--model", "TorvanC", "--link", Port, "--state",
                                         Temp / "state.json", "--reset-state", "--firmware-out",
                                         Temp / "firmware-received.bin"});
  }

  QString MainPage() {
    return Window->findChild<QStackedWidget*>("Tabcontrol1")->currentWidget()->objectName();
  }

  // The port is held exactly while the window says connected (the status line's port, the
  // connect button, the plug), but for the scan, which holds each port it probes for a
  // moment, and the firmware page, which holds the plain port from the choice of an image
  // until the controller starts again; the plain port is never open beside the link, nor
  // away from that page.
  std::string PortRule() {
    using TState = app::TStatusLine::TState;
    const std::string Says = Window->findChild<QLabel*>("statusPort")->text().toStdString();
    const bool Connected = Says != "Desconectado";
    const TState State = Form.StatusLine.State();
    const bool Link = Form.Link.ModbusConnection1.Active();
    const bool Plain = Form.ComPort1.Active();
    const QString Button = Window->findChild<QPushButton*>("BUTTON1")->text();
    const bool Plug = std::as_const(Form.Model)["usb"].X == app::TToolBar::UsbConnected;
    if (Connected != (State == TState::Connected))
      return "the status line says '" + Says + "' in another state";
    if (Connected && !Link) return "the window says connected (" + Says + ") with the port closed";
    if (Connected && Plain) return "the window says connected with the firmware's port open too";
    if (Link && !Connected && State != TState::Scanning)
      return "the controller's port is open while the window says Desconectado and no scan runs";
    if (Plain && Link) return "the controller link and the firmware's port are open together";
    if (Plain && MainPage() != "TabItem3")
      return "the firmware's port is open away from the firmware page (on " +
             MainPage().toStdString() + ")";
    if ((Button == "Desconectar") != Connected)
      return "the connect button says '" + Button.toStdString() + "' while the status line says '" +
             Says + "'";
    // The plug is the download side's picture: off while a download runs, as the download
    // button is; otherwise it shows the link.
    if (Plug != Connected && !(Connected && Form.ReadCycle.Running())) {
      std::string Fault = Plug ? "the plug shows connected" : "the plug shows unplugged";
      Fault += " while the status line says '";
      return Fault.append(Says).append("'");
    }
    return "";
  }

  std::string FileButtonRule() {
    const QString Page =
        Window->findChild<QStackedWidget*>("tabcontrol2")->currentWidget()->objectName();
    const bool Rule = app::TToolBar::FileButtonsShown(Page.toStdString());
    for (const char* Layout : app::TToolBar::FileLayouts) {
      if (Window->findChild<QWidget*>(Layout)->isHidden() == Rule)
        return std::string(Layout) + (Rule ? " hidden" : " shown") + " on page " +
               Page.toStdString();
    }
    return "";
  }

  std::string DialogRule() {
    if (!Answerer->Fault.empty()) return Answerer->Fault;
    for (QWidget* W : QApplication::topLevelWidgets()) {
      if (monkey::TDialogAnswerer::Blocking(W) && W->isVisible())
        return "a dialog is left open after the action: " + monkey::Name(W);
    }
    return "";
  }

  std::string Broken() {
    if (!SimFault.empty()) return SimFault;
    if (!Untold.empty()) return "an exception reached the window's handler: " + Untold.front();
    for (auto Rule : {&GuiMonkey::PortRule, &GuiMonkey::FileButtonRule, &GuiMonkey::DialogRule}) {
      if (std::string Fault = (this->*Rule)(); !Fault.empty()) return Fault;
    }
    return "";
  }

  // Runs the loop until everything posted before now has been handled; false after
  // HangLimit.
  bool BackToIdle() {
    bool Idle = false;
    QMetaObject::invokeMethod(
        Window.get(), [&Idle] { Idle = true; }, Qt::QueuedConnection);
    const auto Limit = Clock::now() + HangLimit;
    while (!Idle && Clock::now() < Limit)
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return Idle;
  }

  // One random action; whether it is the user's input (its response counts).
  std::string Act(bool& Input) {
    Input = false;
    if (!Sim && monkey::Between(Random, 0, 19) == 0) {
      Heart->Pause(true);
      try {
        StartSimulator();
      } catch (const std::exception& E) {
        SimFault = std::string("the simulator could not be started again: ") + E.what();
      }
      Heart->Pause(false);
      ++Restarts;
      return "simulator started again";
    }
    if (Sim && monkey::Between(Random, 0, 399) == 0) {
      Heart->Pause(true);
      Sim->Kill();
      Sim.reset();
      Heart->Pause(false);
      ++Kills;
      return "simulator killed";
    }
    const int Dice = monkey::Between(Random, 0, 999);
    if (Dice >= 930) {
      const int Ms = monkey::Between(Random, 10, 1000);
      QTest::qWait(Ms);
      return "wait " + std::to_string(Ms) + " ms";
    }
    Input = true;
    if (Dice < 160) {
      std::string What = Hands->Lead();
      // Now and then a patient user, who lets a download reach its end: the pages behind it
      // are most of the window.
      Patient = What.find(" Image1") != std::string::npos && monkey::Between(Random, 0, 1) == 0;
      return What;
    }
    if (Dice < 480) return Hands->Click();
    if (Dice < 530) return Hands->Drag();
    if (Dice < 610) return Hands->Wheel();
    if (Dice < 800) return Hands->Key();
    return Hands->Shortcut();
  }

  std::string Context() {
    std::string Text = "seed " + std::to_string(Seed) + ", action " + std::to_string(Actions) +
                       " (again: TORVAN_MONKEY_SEED=" + std::to_string(Seed) +
                       " TORVAN_MONKEY_SECONDS=" + std::to_string(Seconds) +
                       "); the last actions:\n";
    for (const std::string& A : Tail) Text += "  " + A + "\n";
    return Text;
  }

  void Run() {
    Heart.emplace([this] { return Context(); });
    std::vector<double> Responses;
    const auto End = Clock::now() + std::chrono::seconds(Seconds);
    while (Clock::now() < End) {
      ++Actions;
      bool Input = false;
      const auto Start = Clock::now();
      Heart->ActionStarts();
      std::string What = Act(Input);
      const bool Idle = BackToIdle();
      const double Ms = std::chrono::duration<double, std::milli>(Clock::now() - Start).count() -
                        static_cast<double>(Answerer->TakeWaited());
      if (Input) Responses.push_back(std::max(0.0, Ms));
      if (std::exchange(Patient, false)) {
        guitest::TryUntil([&] { return !Form.ReadCycle.Running(); }, 20000);
        What += " (and waited for the download)";
      }
      if (const std::string Answers = Answerer->TakeLog(); !Answers.empty())
        What += " -> " + Answers;
      Pages.insert(
          MainPage() + "/" +
          Window->findChild<QStackedWidget*>("tabcontrol2")->currentWidget()->objectName());
      Tail.push_back(std::to_string(Actions) + ": " + What);
      if (Tail.size() > 30) Tail.pop_front();
      if (Verbose) {
        std::printf("%s\n", Tail.back().c_str());
        std::fflush(stdout);
      }
      std::string Fault = Idle ? Broken() : "the window did not get back to idle within 10 s";
      if (!Fault.empty()) {
        ADD_FAILURE() << "MONKEY: " << Fault << "\n" << Context();
        break;
      }
    }
    LongestPause = Heart->LongestPauseMs();
    Heart.reset();
    Report(Responses);
  }

  void Report(std::vector<double>& Responses) {
    std::sort(Responses.begin(), Responses.end());
    const auto At = [&](double Share) {
      if (Responses.empty()) return 0.0;
      return Responses[std::min(Responses.size() - 1,
                                static_cast<std::size_t>(Share * Responses.size()))];
    };
    std::printf(
        "monkey seed %llu: %d actions in %lld s (%zu inputs), %d dialogs answered, simulator "
        "killed %d times and started again %d times; %u identifications, %u downloads, "
        "firmware finished %d; %zu pages seen; %d failures told in the window's words\n"
        "response to an input until idle: median %.1f ms, 99th percentile %.1f ms, longest "
        "%.1f ms; the loop's longest pause %.1f ms\n",
        static_cast<unsigned long long>(Seed), Actions, Seconds, Responses.size(),
        Answerer->Answered(), Kills, Restarts, Form.Ident.Identifications, Form.ReadCycle.Cycles,
        Form.Firmware.Finished ? 1 : 0, Pages.size(), Told, At(0.5), At(0.99),
        Responses.empty() ? 0.0 : Responses.back(), LongestPause);
    for (const std::string& T : ToldTexts) std::printf("  told: %s\n", T.c_str());
    std::fflush(stdout);
  }

  simtest::TTempFolder Temp;
  std::string Files, Port;
  std::uint64_t Seed = 0;
  long long Seconds = 60;
  bool Verbose = false;
  bool Patient = false;  // the action started a download, to be waited for
  monkey::TRandom Random;
  std::optional<simtest::TSimRun> Sim;
  ui::TQtEventLoop Loop;
  TMonkeyPlatform Platform;
  suite::TForm1 Form{Loop, Platform};
  std::unique_ptr<ui::TMainWindow> Window;
  std::optional<monkey::TDialogAnswerer> Answerer;
  std::optional<monkey::THands> Hands;
  std::optional<THeartbeat> Heart;
  double LongestPause = 0;
  std::deque<std::string> Tail;
  std::set<QString> Pages;  // main page / editor page pairs seen after an action
  int Actions = 0, Kills = 0, Restarts = 0, Told = 0;
  std::vector<std::string> Untold;
  std::set<std::string> ToldTexts;
  std::string SimFault;
};

TEST_F(GuiMonkey, RandomInputKeepsTheWindowsRules) {
  ASSERT_FALSE(HasFatalFailure());
  Run();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Whatever the window or Qt's dialogs write of their own (copies before an upload, the
  // dialogs' settings) goes to a folder of the run, never the user's.
  const simtest::TTempFolder Home;
  for (const char* Name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                           "XDG_STATE_HOME", "XDG_DOCUMENTS_DIR"}) {
    const std::string Path = Home / Name;
    std::filesystem::create_directories(Path);
    qputenv(Name, QByteArray::fromStdString(Path));
  }
  std::filesystem::current_path(Home / "HOME");
  QApplication App(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
