// The real window on Qt's offscreen platform against a real torvan-sim: connect, download,
// change, upload, save and open, as a technician would, widgets found by object name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include <signal.h>

#include "gui_sim_fixture.h"
#include "ui/value_row.h"

using namespace std::chrono_literals;
using guitest::Click;
using guitest::GuiWithSimulator;
using guitest::TryUntil;

TEST_F(GuiWithSimulator, ConnectDownloadChangeUploadSaveAndOpen) {
  ASSERT_NO_FATAL_FAILURE(
      Start({"--model", "TorvanB", "--variant", "12", "--serial", "345", "--date", "2024-07-03"}));

  // Connect: the scan finds the simulator and the tree item carries the caption.
  ASSERT_NO_FATAL_FAILURE(Connect());
  EXPECT_EQ(Form.Ident.Identifications, 1u);
  EXPECT_EQ(Form.Model["modulo"].Text, "TorvanB12-240703-00345");

  // Download: the progress bar fills and the tree appears.
  double Widest = 0;
  Click(Widget("Image1"));
  ASSERT_TRUE(TryUntil(
      [&] {
        Widest = std::max<double>(Widest, Widget("barra")->width());
        return Form.ReadCycle.Cycles > 0;
      },
      30000));
  EXPECT_GT(Widest, 0);
  ASSERT_TRUE(TryUntil([&] { return Widget("TreeView1")->isVisible(); }));
  auto* Tree = static_cast<QTreeWidget*>(Widget("TreeView1"));
  bool CaptionShown = false;
  for (auto* I : Tree->findItems("", Qt::MatchContains | Qt::MatchRecursive)) {
    CaptionShown |= I->text(0) == "TorvanB12-240703-00345";
  }
  EXPECT_TRUE(CaptionShown);
  QDir().mkpath("screenshots");
  EXPECT_TRUE(Window->grab().save("screenshots/after-download.png"));

  // A change in the image enables the upload button within a tick; uploading disables it.
  EXPECT_FALSE(Widget("Image2")->isEnabled());
  Form.Image.Parametro[60] = static_cast<std::uint16_t>(Form.Image.Parametro[60] + 1);
  ASSERT_TRUE(TryUntil([&] { return Widget("Image2")->isEnabled(); }, 3000));
  Click(Widget("Image2"));
  ASSERT_TRUE(TryUntil([&] { return !Widget("Image2")->isEnabled(); }, 10000));

  // Save writes a file; open reads it back into the image.
  simtest::TTempFolder Folder;
  const std::string File = Folder / "unit.par";
  const auto Saved = Form.Image.Parametro;
  Platform.NextFile = File;
  Click(Widget("salvar"));
  ASSERT_TRUE(TryUntil([&] { return std::filesystem::exists(File); }, 3000));
  Form.Image.Parametro[60] = 0;
  Platform.NextFile = File;
  Platform.Answer = true;  // the change made here goes: the file holds what was sent
  Click(Widget("abrir"));
  ASSERT_TRUE(TryUntil([&] { return Form.Image.Parametro[60] == Saved[60]; }, 3000));
  EXPECT_EQ(Form.Image.Parametro, Saved);
}

TEST_F(GuiWithSimulator, VanishedPortReturnsToTheStartPageWithoutADialogAndAFailedSaveSaysSoOnce) {
  ASSERT_NO_FATAL_FAILURE(Start({"--model", "TorvanC"}));
  ASSERT_NO_FATAL_FAILURE(Connect());

  // The cable is pulled: the next request finds the port gone.
  Sim.reset();
  Click(Widget("Image1"));
  ASSERT_TRUE(TryUntil([&] { return !Form.Link.ModbusConnection1.Active(); }, 5000));
  QTest::qWait(100);
  EXPECT_EQ(Form.Model["Tabcontrol1"].ActivePage, "TabItem10");
  EXPECT_FALSE(Widget("Image1")->isEnabled());
  EXPECT_TRUE(Errors.empty()) << "no dialog for a vanished port";
  EXPECT_EQ(StatusText(), "Conexão perdida: " + Platform.Port) << "but the status line names it";

  Form.Model["fileMngr"].Visible = true;
  Window->Refresh();
  // A parameter file that cannot be written: one clear message in Portuguese, nothing else.
  Platform.NextFile = "/nonexistent-folder/unit.par";
  Click(Widget("salvar"));
  EXPECT_TRUE(Errors.empty()) << Errors.front();
  ASSERT_EQ(Platform.Messages.size(), 1u);
  EXPECT_EQ(Platform.Messages[0],
            "Não foi possível gravar /nonexistent-folder/unit.par: a pasta /nonexistent-folder "
            "não existe. Nada foi gravado.");
}

namespace {

using TRegisters = std::map<std::string, nlohmann::json>;

TRegisters Registers(const std::string& StateFile) {
  const auto State = nlohmann::json::parse(simtest::ReadFile(StateFile));
  return State.at("registers").get<TRegisters>();
}

// The registers of After that differ from Before, with their new values.
TRegisters Changed(const TRegisters& Before, const TRegisters& After) {
  TRegisters Diff;
  for (const auto& [Register, Value] : After) {
    const auto Old = Before.find(Register);
    if (Old == Before.end() || Old->second != Value) Diff[Register] = Value;
  }
  return Diff;
}

}  // namespace

TEST_F(GuiWithSimulator, AnEditOnAPageReachesTheControllerAndNothingElseDoes) {
  simtest::TTempFolder Folder;
  const std::string StateFile = Folder / "state.json";
  ASSERT_NO_FATAL_FAILURE(Start({"--model", "TorvanC", "--state", StateFile}));
  {
    // Writing a word back unchanged makes the simulator show its whole memory before the
    // suite has touched it.
    simtest::TLink Link(Sim->Port());
    const auto Word = Link.Read(5001, 1);
    ASSERT_EQ(Word.Reply, modbus::srNormalReply);
    ASSERT_EQ(Link.Write(5001, Word.Values).Reply, modbus::srNormalReply);
  }
  TRegisters Before = Registers(StateFile);
  ASSERT_NO_FATAL_FAILURE(Connect());
  ASSERT_NO_FATAL_FAILURE(Download());

  struct TEdit {
    const char* Item;
    const char* Tab;
    // Does the edit; says which register must then hold which value.
    std::function<std::pair<std::string, int>()> Act;
  };
  const TEdit Edits[] = {
      {"TreeMinrede", "vhzTab",
       [&]() -> std::pair<std::string, int> {
         const int Old = Form.Image.Parametro[1];
         EXPECT_GT(Old, Form.Image.minVal[1]) << "room to step down";
         auto* Track = Widget("Rectangle30");
         const QPointF At = Track->rect().center();
         QWheelEvent Notch(At, Track->mapToGlobal(At), QPoint(), QPoint(0, -120), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
         QApplication::sendEvent(Track, &Notch);
         return {"5001", Old - 1};
       }},
      {"TreeEa1", "Tb2",
       [&]() -> std::pair<std::string, int> {
         for (int N = 1; N <= 20; ++N) {
           auto* B = Window->findChild<QRadioButton*>(QString("earb%1").arg(N));
           if (!B->isVisible() || B->isChecked()) continue;
           QTest::mouseClick(B, Qt::LeftButton, Qt::NoModifier, QPoint(8, B->height() / 2));
           EXPECT_TRUE(B->isChecked());
           return {"5036", N};
         }
         ADD_FAILURE() << "no free input function offered";
         return {};
       }},
  };
  for (const TEdit& E : Edits) {
    ASSERT_NO_FATAL_FAILURE(Open(E.Item, E.Tab));
    const auto [Register, Value] = E.Act();
    ASSERT_NO_FATAL_FAILURE(Upload()) << E.Item;
    // Done when every block has been confirmed: the controller's copy equals the image.
    ASSERT_TRUE(TryUntil([&] { return Form.Image.oldPar == Form.Image.Parametro; })) << E.Item;
    const TRegisters After = Registers(StateFile);
    EXPECT_EQ(Changed(Before, After), (TRegisters{{Register, Value}})) << E.Item;
    Before = After;
  }
  EXPECT_TRUE(Errors.empty());
}

TEST_F(GuiWithSimulator, ScreenshotOfEveryPageKind) {
  // Pictures to look at, not to compare: every kind of page as a download from the
  // flagship model fills it, at the window's own size.
  ASSERT_NO_FATAL_FAILURE(Start({"--model", "TorvanC"}));
  ASSERT_NO_FATAL_FAILURE(Connect());
  QDir().mkpath("screenshots");
  ASSERT_NO_FATAL_FAILURE(Download());
  const std::pair<const char*, const char*> Pages[] = {
      {"TreeMinGen", "vhzTab"},  {"TreeCrd", "CRDCGR"},     {"TcRede", "Tb1"},
      {"TreeWater", "AC"},       {"TreeTipo", "TabItem13"}, {"TreeFunc", "Funcionamento"},
      {"TreeEa1", "Tb2"},        {"TreeSa1", "TabItem17"},  {"TreeTemp", "TabItem16"},
      {"TreeFuel", "TabItem16"}, {"TreeRpm", "TabItem16"},
  };
  for (const auto& [Item, Tab] : Pages) {
    ASSERT_NO_FATAL_FAILURE(Open(Item, Tab));
    EXPECT_TRUE(Window->grab().save(QString("screenshots/page-%1-%2.png").arg(Tab, Item)));
  }
  // A second download shows its picture in the page area while it reads.
  Click(Widget("Image1"));
  ASSERT_EQ(Page(), "TabItem19");
  EXPECT_TRUE(Window->grab().save("screenshots/page-TabItem19.png"));
  ASSERT_TRUE(TryUntil([&] { return Form.ReadCycle.Cycles > 1; }, 30000));
}

TEST_F(GuiWithSimulator, AnUploadKeepsACopyAndPostsWhatTheCheckFound) {
  // The controller holds at most 240 V in word 3, the mains overvoltage threshold.
  ASSERT_NO_FATAL_FAILURE(
      Start({"--model", "TorvanB", "--variant", "12", "--serial", "345", "--clamp", "3=240"}));
  ASSERT_NO_FATAL_FAILURE(Connect());
  ASSERT_NO_FATAL_FAILURE(Download());
  auto* Verify = Window->findChild<QCheckBox*>("verificar");
  ASSERT_NE(Verify, nullptr);
  EXPECT_TRUE(Verify->isVisible());
  EXPECT_TRUE(Verify->isChecked());
  EXPECT_EQ(Verify->text(), QString::fromUtf8("Verificar após enviar"));

  Form.Image.Parametro[3] = 260;
  ASSERT_NO_FATAL_FAILURE(Upload());
  ASSERT_TRUE(
      TryUntil([&] { return Form.Uploads.Check.State() == params::TUploadCheck::TState::Done; }));
  const std::string Said = Form.StatusLine.Text();
  EXPECT_NE(Said.find("não aceitou 1 valor: Tensão Máxima: enviado 260 V, no controlador 240 V"),
            std::string::npos)
      << Said;
  EXPECT_TRUE(std::filesystem::exists(Form.Uploads.LastCopy)) << Form.Uploads.LastCopy;
  EXPECT_EQ(Form.Image.oldPar[3], 240);
  // The difference is offered again.
  ASSERT_TRUE(TryUntil([&] { return Widget("Image2")->isEnabled(); }, 3000));
  QDir().mkpath("screenshots");
  EXPECT_TRUE(Window->grab().save("screenshots/upload-check.png"));

  // Without the check, the upload only writes; a copy that cannot be written asks first,
  // and the answer no sends nothing.
  QTest::mouseClick(Verify, Qt::LeftButton, Qt::NoModifier, QPoint(8, Verify->height() / 2));
  EXPECT_FALSE(Form.Uploads.Verify);
  simtest::TTempFolder Folder;
  Form.Uploads.BackupRoot = Folder / "no/such/folder";
  std::filesystem::create_directories(Folder / "no");
  { std::ofstream(Folder / "no/such") << "x"; }
  ASSERT_NO_FATAL_FAILURE(Upload());
  EXPECT_EQ(Platform.Questions, (std::vector<std::string>{"Continuar sem cópia de segurança?"}));
  EXPECT_EQ(Form.StatusLine.Text().rfind("Nada foi enviado", 0), 0u) << Form.StatusLine.Text();
  EXPECT_EQ(Form.Image.oldPar[3], 240);
  EXPECT_TRUE(Errors.empty());
}

TEST_F(GuiWithSimulator, UnsentEditsAreKeptUnlessTheTechnicianDiscardsThem) {
  ASSERT_NO_FATAL_FAILURE(Start({"--model", "TorvanC"}));
  ASSERT_NO_FATAL_FAILURE(Connect());
  ASSERT_NO_FATAL_FAILURE(Download());
  ASSERT_NO_FATAL_FAILURE(Open("TreeMinrede", "vhzTab"));
  auto* Track = Widget("Rectangle30");
  const QPointF At = Track->rect().center();
  QWheelEvent Notch(At, Track->mapToGlobal(At), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(Track, &Notch);
  const auto Edited = Form.Image.Parametro[1];
  ASSERT_NE(Edited, Form.Image.oldPar[1]);
  // The tick that offers the upload marks the page and the branches above it, not others.
  auto* Tree = static_cast<QTreeWidget*>(Widget("TreeView1"));
  const auto Bold = [&](const char* Name) {
    for (auto* I : Tree->findItems("", Qt::MatchContains | Qt::MatchRecursive)) {
      if (I->data(0, Qt::UserRole).toString() == Name) return I->font(0).bold();
    }
    return false;
  };
  ASSERT_TRUE(TryUntil([&] { return Bold("TreeMinrede"); }, 3000));
  for (const char* Item : {"rede", "Param", "modulo"}) EXPECT_TRUE(Bold(Item)) << Item;
  for (const char* Item : {"TreeMaxrede", "gerador"}) EXPECT_FALSE(Bold(Item)) << Item;
  Shot("unsent-edits-marked");

  // Each way out asks, and "Cancelar" (the scripted answer) keeps the edit and the link.
  const std::pair<const char*, std::function<void()>> Ways[] = {
      {"F5", [&] { QTest::keyClick(Window.get(), Qt::Key_F5); }},
      {"Abrir", [&] { Click(Widget("abrir")); }},
      {"Desconectar", [&] { QTest::mouseClick(Widget("BUTTON1"), Qt::LeftButton); }},
      {"close", [&] { Window->close(); }},
  };
  for (const auto& [Name, Act] : Ways) {
    Platform.Questions.clear();
    Act();
    QCoreApplication::processEvents();
    EXPECT_EQ(Platform.Questions, std::vector<std::string>{"Alterações não enviadas"}) << Name;
    EXPECT_EQ(Form.Image.Parametro[1], Edited) << Name;
    EXPECT_TRUE(Window->isVisible()) << Name;
    EXPECT_TRUE(Form.Link.ModbusConnection1.Active()) << Name;
    EXPECT_EQ(Form.ReadCycle.Cycles, 1u) << Name;
  }
  EXPECT_TRUE(Platform.Filters.empty()) << "no file dialog came up";

  // "Descartar" lets the window close.
  Platform.Answer = true;
  Window->close();
  EXPECT_FALSE(Window->isVisible());
  EXPECT_TRUE(Errors.empty());
}

// The keyboard on a value field: a value typed in range lands in the word, one out of range
// turns the field red with the limits said under it and changes nothing, Escape shows the
// word again, Up/Down and Page Up/Down step it, Tab goes on to the page's next field.
TEST_F(GuiWithSimulator, AValueFieldTakesATypedValueWithinItsLimits) {
  ASSERT_NO_FATAL_FAILURE(Start({"--model", "TorvanC"}));
  ASSERT_NO_FATAL_FAILURE(Connect());
  ASSERT_NO_FATAL_FAILURE(Download());
  ASSERT_NO_FATAL_FAILURE(Open("TreeMinrede", "vhzTab"));
  auto* Field = Window->findChild<ui::TValueField*>("VPar");
  auto* Note = Window->findChild<QLabel*>("VParAviso");
  ASSERT_TRUE(Field && Note);
  const int Lo = Form.Image.minVal[1], Hi = Form.Image.maxVal[1];
  ASSERT_LT(Lo + 2, Hi);
  // Keys go to the focused field of the active window.
  Window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
  const auto Type = [&](const QString& Text, Qt::Key Then = Qt::Key_Return) {
    QTest::mouseClick(Field, Qt::LeftButton);
    Field->selectAll();
    QTest::keyClicks(Field, Text);
    QTest::keyClick(Field, Then);
  };

  Type(QString::number(Lo + 1));
  EXPECT_TRUE(Field->hasFocus());
  EXPECT_EQ(Form.Image.Parametro[1], Lo + 1);
  EXPECT_EQ(Field->text(), QString("%1 V").arg(Lo + 1));
  EXPECT_FALSE(Field->property("marked").toBool());
  EXPECT_FALSE(Note->isVisible());
  Shot("typed-value-in-range");

  Type(QString("%1 V").arg(Hi + 1));
  EXPECT_EQ(Form.Image.Parametro[1], Lo + 1);
  EXPECT_TRUE(Field->property("marked").toBool());
  EXPECT_EQ(Field->text(), QString("%1 V").arg(Hi + 1));
  EXPECT_TRUE(Note->isVisible());
  EXPECT_EQ(
      Note->text(),
      QString("Fora dos limites: o valor vai de %1 a %2 V. Nada foi alterado.").arg(Lo).arg(Hi));
  Shot("typed-value-refused");

  QTest::keyClick(Field, Qt::Key_Escape);
  EXPECT_FALSE(Field->property("marked").toBool());
  EXPECT_EQ(Field->text(), QString("%1 V").arg(Lo + 1));
  EXPECT_FALSE(Note->isVisible());
  // Junk typed and left by Escape leaves the word as it was.
  QTest::keyClicks(Field, "xyz");
  QTest::keyClick(Field, Qt::Key_Escape);
  EXPECT_EQ(Field->text(), QString("%1 V").arg(Lo + 1));

  const std::pair<Qt::Key, int> Keys[] = {{Qt::Key_Up, Lo + 2},
                                          {Qt::Key_Down, Lo + 1},
                                          {Qt::Key_PageUp, std::min(Hi, Lo + 11)},
                                          {Qt::Key_PageDown, Lo + 1}};
  for (const auto& [Key, Word] : Keys) {
    QTest::keyClick(Field, Key);
    EXPECT_EQ(Form.Image.Parametro[1], Word) << Key;
  }

  // A value typed and left by Tab is taken too, and the focus is in the next field.
  Field->selectAll();
  QTest::keyClicks(Field, QString::number(Hi));
  QTest::keyClick(Field, Qt::Key_Tab);
  EXPECT_EQ(Form.Image.Parametro[1], Hi);
  EXPECT_EQ(QApplication::focusWidget(), Widget("vdelayPar"));

  // The edits are offered for upload as any made with the mouse.
  ASSERT_TRUE(TryUntil([&] { return Widget("Image2")->isEnabled(); }, 3000));
  EXPECT_TRUE(Errors.empty());
}

// An upload that stops after its first block: the page and the status line say which block
// was written, which not confirmed and which not sent, and the edits stay to be sent again.
// The simulator is stopped (no reply) or killed (link lost) the moment the first block is
// confirmed, before the second goes out.
class StoppedUpload : public GuiWithSimulator {
 protected:
  void Stop(int Signal) {
    ASSERT_NO_FATAL_FAILURE(Start({"--model", "TorvanC"}));
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(Download());
    ASSERT_NO_FATAL_FAILURE(Open("TreeMinrede", "vhzTab"));
    // A word of each parameter block, each to a value its limits allow.
    auto& P = Form.Image.Parametro;
    for (int W : {1, 60}) P[W] = P[W] < Form.Image.maxVal[W] ? P[W] + 1 : P[W] - 1;
    P[119] = static_cast<std::uint16_t>((P[119] + 1) % 1440);
    Edited = P;
    Pid = Sim->Process().Pid();
    Confirmed = Form.WriteCycle.OnConfirmed;
    Form.WriteCycle.OnConfirmed = [this, Signal](int Tag) {
      if (Confirmed) Confirmed(Tag);
      if (Tag != params::WriteBlocks()[0].Tag) return;
      if (Signal == SIGKILL) {
        Sim->Kill();  // the harness then takes its end for no failure
      } else {
        ::kill(Pid, Signal);
      }
    };
    ASSERT_NO_FATAL_FAILURE(Upload());
    Report = Window->findChild<QLabel*>("uploadReport");
    ASSERT_TRUE(TryUntil([&] { return Report->isVisible(); }, 15000)) << StatusText();
    Form.WriteCycle.OnConfirmed = Confirmed;
  }
  // The report, and the edits still in the image, on screen and counted as not sent.
  void Said(const std::string& Why) {
    const std::string Text =
        "Envio interrompido: " + Why +
        ". Bloco 1 gravado; bloco 2 não confirmado (o controlador pode tê-lo gravado ou não); "
        "bloco 3 não enviado. As alterações continuam na tela: envie de novo quando o "
        "controlador responder.";
    EXPECT_EQ(Report->text().toStdString(), Text);
    EXPECT_EQ(StatusText(), Text);
    EXPECT_EQ(Form.Image.Parametro, Edited);
    EXPECT_NE(Form.Image.oldPar[60], Edited[60]);
    EXPECT_TRUE(Form.Unsent.Any());
  }

  params::TParameterImage::TWords Edited{};
  pid_t Pid = -1;
  std::function<void(int)> Confirmed;
  QLabel* Report = nullptr;
};

TEST_F(StoppedUpload, NoReplyIsSaidAndTheUploadGoesAgainOnceTheControllerAnswers) {
  ASSERT_NO_FATAL_FAILURE(Stop(SIGSTOP));
  Said("o controlador não respondeu");
  Shot("upload-stopped-report");
  // The controller answers again: the upload offered anew sends what is left.
  ::kill(Pid, SIGCONT);
  ASSERT_NO_FATAL_FAILURE(Upload());
  ASSERT_TRUE(TryUntil([&] { return Form.Image.oldPar == Form.Image.Parametro; }));
  EXPECT_FALSE(Form.Unsent.Any());
  EXPECT_FALSE(Report->isVisible());
  EXPECT_TRUE(Errors.empty());
}

TEST_F(StoppedUpload, ALostLinkIsSaidAndThePageWithTheEditsStays) {
  ASSERT_NO_FATAL_FAILURE(Stop(SIGKILL));
  ASSERT_TRUE(TryUntil([&] { return StatusPort() == "Desconectado"; }));
  Said("a conexão foi perdida");
  EXPECT_EQ(Page(), "vhzTab");
  EXPECT_TRUE(Widget("TreeView1")->isVisible());
  Shot("upload-link-lost-report");
  EXPECT_TRUE(Errors.empty());
}

// The status page goes back to the tree and its page without reading the controller again;
// after the link is lost the plug and the tool buttons say so.
TEST_F(GuiWithSimulator, TheStatusPageGoesBackWithoutAReadAndALostLinkShowsOnTheIcons) {
  ASSERT_NO_FATAL_FAILURE(Start({"--model", "TorvanC"}));
  ASSERT_NO_FATAL_FAILURE(Connect());
  ASSERT_NO_FATAL_FAILURE(Download());
  ASSERT_NO_FATAL_FAILURE(Open("TreeMinrede", "vhzTab"));
  const auto Main = [&] {
    return Window->findChild<QStackedWidget*>("Tabcontrol1")->currentWidget()->objectName();
  };
  Click(Widget("Image4"));
  ASSERT_TRUE(TryUntil([&] { return Main() == "TabItem2"; }));
  ASSERT_TRUE(TryUntil([&] { return Form.Status.Replies > 0; }));
  const auto Issued = Form.Requests.Issued();
  QTest::mouseClick(Widget("voltarArvore"), Qt::LeftButton);
  EXPECT_EQ(Main(), "TabItem1");
  EXPECT_EQ(Page(), "vhzTab");
  EXPECT_TRUE(Widget("fileMngr")->isVisible());
  QTest::qWait(1500);  // a poll or two, had it gone on
  EXPECT_EQ(Form.Requests.Issued(), Issued) << "nothing read since";
  EXPECT_EQ(Form.ReadCycle.Cycles, 1u);

  // The link lost: the plug is pulled and nothing that needs the link is offered.
  ASSERT_EQ(Form.Model["usb"].X, app::TToolBar::UsbConnected);
  Sim->Kill();
  Click(Widget("Image4"));  // the next request finds the port gone
  ASSERT_TRUE(TryUntil([&] { return StatusPort() == "Desconectado"; }));
  EXPECT_EQ(Form.Model["usb"].X, app::TToolBar::UsbDisconnected);
  for (const char* Button : {"Image1", "Image4", "Image5"})
    EXPECT_FALSE(Widget(Button)->isEnabled()) << Button;
  EXPECT_TRUE(Errors.empty());
}
