// The window's cells of the fault matrix: a download or the live panel against a torvan-sim
// that fails under it. Whatever fails, the window ends on a usable page, names the failure on
// its status line, shows no dialog, and offers nothing to save or send that was read only in
// part.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "gui_sim_fixture.h"

using guitest::Click;
using guitest::TryUntil;

namespace {

// Redownload: a second download after a whole first one, so that a set is on screen.
enum class TJob { Download, Redownload, LiveStatus };

struct TWindowCell {
  const char* Name = "";
  std::vector<std::string> Sim{};  // the simulator's faults
  TJob Job = TJob::Download;
  bool KillMidJob = false;  // the simulator killed once the job is under way
  std::string Status{};     // the status line names the failure so
};

void PrintTo(const TWindowCell& C, std::ostream* Os) {
  *Os << C.Name;
}

class FaultWindow : public guitest::GuiWithSimulator,
                    public testing::WithParamInterface<TWindowCell> {};

TEST_P(FaultWindow, EndsOnAUsablePage) {
  const TWindowCell& C = GetParam();
  Start(C.Sim);
  Connect();
  if (C.Job == TJob::LiveStatus) {
    Download();
    Click(Widget("Image4"));
    QTest::qWait(1200);  // a poll or two of the live panel
  } else if (C.Job == TJob::Redownload) {
    Download();
    Click(Widget("Image1"));
  } else {
    Click(Widget("Image1"));
  }
  if (C.KillMidJob) {
    QTest::qWait(300);
    Sim->Kill();
  }
  ASSERT_TRUE(TryUntil([&] { return StatusText().find(C.Status) != std::string::npos; }, 15000))
      << StatusText();
  // A few seconds more: the poll goes on at its pace, nothing piles up behind the failure.
  std::size_t MostWaiting = 0;
  TryUntil(
      [&] {
        MostWaiting = std::max(MostWaiting, Form.Requests.WaitingCount());
        return false;
      },
      3000);
  EXPECT_LE(MostWaiting, 2u) << "requests pile up behind a controller that does not answer";
  Shot(QString("fault-%1").arg(C.Name));
  EXPECT_NE(StatusText().find(C.Status), std::string::npos) << StatusText();
  EXPECT_TRUE(Errors.empty()) << Errors.front();
  EXPECT_TRUE(Platform.Messages.empty()) << "no dialog: " << Platform.Messages.front();
  EXPECT_FALSE(Widget("fileMngr")->isVisible()) << "a set read in part can be saved or sent";
  EXPECT_EQ(Form.ReadCycle.Cycles, C.Job == TJob::Download ? 0u : 1u);
  if (Form.Link.ModbusConnection1.Active()) {
    EXPECT_TRUE(Widget("Image1")->isEnabled()) << "connected, but no way to download again";
  } else {
    EXPECT_EQ(Window->findChild<QPushButton*>("BUTTON1")->text(), "Conectar");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cells, FaultWindow,
    testing::Values(TWindowCell{.Name = "DownloadFailAfter",
                                .Sim = {"--fail-after", "20"},
                                .Status = "O controlador não respondeu ao registro"},
                    // The first download takes about 57 replies; the second stops half-way.
                    TWindowCell{.Name = "SecondDownloadFailAfter",
                                .Sim = {"--fail-after", "85"},
                                .Job = TJob::Redownload,
                                .Status = "O controlador não respondeu ao registro"},
                    TWindowCell{.Name = "DownloadGarbled",
                                .Sim = {"--garble", "25"},
                                .Status = "Resposta inválida do controlador"},
                    TWindowCell{
                        .Name = "DownloadException",
                        .Sim = {"--exception-at", "2250"},
                        .Status = "O controlador recusou a leitura do registro 2201 (exceção 4)"},
                    TWindowCell{.Name = "DownloadSimulatorKilled",
                                .Sim = {"--reply-delay", "30"},
                                .KillMidJob = true,
                                .Status = "Conexão perdida"},
                    // About 57 replies for the download, then a few polls, then nothing.
                    TWindowCell{.Name = "LiveStatusFailAfter",
                                .Sim = {"--fail-after", "62"},
                                .Job = TJob::LiveStatus,
                                .Status = "O controlador não respondeu ao registro 14000"},
                    TWindowCell{.Name = "LiveStatusSimulatorKilled",
                                .Job = TJob::LiveStatus,
                                .KillMidJob = true,
                                .Status = "Conexão perdida"}),
    [](const testing::TestParamInfo<TWindowCell>& Info) { return std::string(Info.param.Name); });

}  // namespace
