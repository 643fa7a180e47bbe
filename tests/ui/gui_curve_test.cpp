// The analog inputs, the curve editor with its "Novo Sensor" dialog, the schedules, the
// holiday calendar and the maintenance pages of the real window on Qt's offscreen platform,
// against a real torvan-sim whose state file shows what reached the controller.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "editor/curve_editor.h"
#include "editor/holiday_calendar.h"
#include "sim_harness.h"
#include "suite/main_form.h"
#include "ui/curve_graph.h"
#include "ui/main_window.h"
#include "ui/qt_event_loop.h"
#include "ui/qt_platform.h"

namespace {

// The simulator's port as the only port.
class TSimulatorPort : public ui::TQtPlatform {
 public:
  std::string Port;
  std::vector<std::string> SerialPorts() override { return {Port}; }
};

bool TryUntil(const std::function<bool()>& Done, int Ms = 10000) {
  for (int Waited = 0; Waited < Ms && !Done(); Waited += 10) QTest::qWait(10);
  return Done();
}

void Click(QWidget* W) {
  QTest::mouseClick(W, Qt::LeftButton, Qt::NoModifier, W->rect().center());
}

void WheelAt(QWidget* W, QPoint At, int Delta) {
  QWheelEvent E(At, W->mapToGlobal(QPointF(At)), QPoint(), QPoint(0, Delta), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(W, &E);
}

using TRegisters = std::map<std::string, nlohmann::json>;

TRegisters Registers(const std::string& StateFile) {
  const auto State = nlohmann::json::parse(simtest::ReadFile(StateFile));
  return State.at("registers").get<TRegisters>();
}

TRegisters Changed(const TRegisters& Before, const TRegisters& After) {
  TRegisters Diff;
  for (const auto& [Register, Value] : After) {
    const auto Old = Before.find(Register);
    if (Old == Before.end() || Old->second != Value) Diff[Register] = Value;
  }
  return Diff;
}

class GuiCurves : public testing::Test {
 protected:
  void SetUp() override {
    Sim.emplace(std::vector<std::string>{"--model", "TorvanC", "--state", StateFile});
    Platform.Port = Sim->Port();
    {
      // Writing a word back unchanged makes the simulator show its whole memory before the
      // suite has touched it.
      simtest::TLink Link(Sim->Port());
      const auto Word = Link.Read(5001, 1);
      ASSERT_EQ(Word.Reply, modbus::srNormalReply);
      ASSERT_EQ(Link.Write(5001, Word.Values).Reply, modbus::srNormalReply);
    }
    Before = Registers(StateFile);
    Loop.SetExceptionHandler([this](std::exception_ptr E) {
      try {
        std::rethrow_exception(E);
      } catch (const std::exception& Ex) {
        Errors.push_back(Ex.what());
      }
    });
    Form.FormCreate();
    Window = std::make_unique<ui::TMainWindow>(Form);
    Loop.OnAfterEvent = [this] { Window->Refresh(); };
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    QTest::mouseClick(Find<QPushButton>("BUTTON1"), Qt::LeftButton);
    ASSERT_TRUE(TryUntil([&] { return Widget("Image1")->isEnabled(); }));
    Click(Widget("Image1"));
    ASSERT_TRUE(TryUntil([&] { return Form.ReadCycle.Cycles > 0; }, 30000));
    ASSERT_TRUE(TryUntil([&] { return Widget("TreeView1")->isVisible(); }));
    QDir().mkpath("screenshots");
  }
  void TearDown() override {
    EXPECT_TRUE(Errors.empty()) << Errors.front();
    Form.FormClose();
  }

  template <typename T>
  T* Find(const char* Name) {
    auto* W = Window->findChild<T*>(Name);
    EXPECT_NE(W, nullptr) << Name;
    return W;
  }
  QWidget* Widget(const char* Name) { return Find<QWidget>(Name); }
  QString Page() { return Find<QStackedWidget>("tabcontrol2")->currentWidget()->objectName(); }
  void Settle() {
    for (int Pass = 0; Pass < 4; ++Pass)
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  }
  void Open(const char* Item, const char* Tab) {
    auto* Tree = Find<QTreeWidget>("TreeView1");
    QTreeWidgetItem* Found = nullptr;
    for (auto* I : Tree->findItems("", Qt::MatchContains | Qt::MatchRecursive)) {
      if (I->data(0, Qt::UserRole).toString() == Item) Found = I;
    }
    ASSERT_NE(Found, nullptr) << Item;
    for (auto* P = Found->parent(); P; P = P->parent()) P->setExpanded(true);
    Tree->scrollToItem(Found);
    QTest::mouseClick(Tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                      Tree->visualItemRect(Found).center());
    ASSERT_TRUE(TryUntil([&] { return Page() == Tab; }, 3000)) << Item;
    Settle();
  }
  void Shot(const QString& Name) {
    Settle();
    EXPECT_TRUE(Window->grab().save("screenshots/" + Name + ".png")) << Name.toStdString();
  }
  // A point of strip k well away from its circle.
  QPoint StripAt(int k) {
    using G = ui::TCurveGraph;
    const int Y = Form.Curve.Y(k) > 125 ? 40 : 220;
    return {G::Left + k * G::Column + G::Column / 2, G::Top + Y};
  }
  // Where the centre of point k's circle is on the graph.
  QPoint PointAt(int k) {
    using G = ui::TCurveGraph;
    return {G::Left + k * G::Column + G::Column / 2,
            G::Top + int(std::lround(Form.Curve.Y(k))) + G::Circle / 2};
  }
  // The upload button comes on with the next change-tracking tick.
  void Upload() {
    ASSERT_TRUE(TryUntil([&] { return Widget("Image2")->isEnabled(); }, 3000));
    Click(Widget("Image2"));
    ASSERT_TRUE(TryUntil([&] { return Form.Image.oldPar == Form.Image.Parametro; }));
  }

  simtest::TTempFolder Folder;
  const std::string StateFile = Folder / "state.json";
  std::optional<simtest::TSimRun> Sim;
  TRegisters Before;
  std::vector<std::string> Errors;
  ui::TQtEventLoop Loop;
  TSimulatorPort Platform;
  suite::TForm1 Form{Loop, Platform};
  std::unique_ptr<ui::TMainWindow> Window;
};

}  // namespace

TEST_F(GuiCurves, ADraggedPointIsTransmittedAndANewSensorStartsFlat) {
  ASSERT_NO_FATAL_FAILURE(Open("TreeAn1", "Tb3"));
  Shot("page-Tb3-TreeAn1");
  // The simulator's input 1 measures temperature with a custom curve.
  ASSERT_EQ(Form.Image.Parametro[91], 2);
  EXPECT_TRUE(Find<QRadioButton>("rb2")->isChecked());
  Click(Widget("SpeedButton4"));
  ASSERT_TRUE(TryUntil([&] { return Page() == "Tb4"; }, 3000));
  Settle();
  EXPECT_FALSE(Widget("okSensor")->isVisible()) << "nothing to transmit yet";
  auto* Graph = Find<ui::TCurveGraph>("curva");
  EXPECT_EQ(Find<QLabel>("Res9")->text(), QString::fromUtf8("900ꭥ"));
  EXPECT_EQ(Find<QLabel>("Esc12")->text(), QString::fromUtf8("120°C"));

  // A wheel turn over a strip of a curve with room between its points moves that point only,
  // one step of 0.025 px up.
  std::vector<float> Was;
  for (int k = 0; k < editor::TCurveEditor::Points; ++k) Was.push_back(Form.Curve.Y(k));
  WheelAt(Graph, StripAt(20), 360);
  for (int k = 0; k < editor::TCurveEditor::Points; ++k) {
    EXPECT_FLOAT_EQ(Form.Curve.Y(k), k == 20 ? Was[20] - 0.025f : Was[k]) << k;
  }

  // The pointer over a strip lights its point.
  QTest::mouseMove(Graph, StripAt(20));
  EXPECT_EQ(Form.Curve.Colour(20), editor::TCurveEditor::Hovered);
  EXPECT_EQ(Form.Curve.Colour(19), editor::TCurveEditor::Normal);

  // The point follows the mouse from its circle until it is released, even when the pointer
  // strays over the neighbouring columns: its column has the mouse.
  const int k = 12;
  const QPoint Grab = PointAt(k);
  const float Start = Form.Curve.Y(k);
  QTest::mousePress(Graph, Qt::LeftButton, Qt::NoModifier, Grab);
  for (int Step = 1; Step <= 4; ++Step) {
    QTest::mouseMove(Graph, Grab + QPoint(15 * Step, -10 * Step));
    EXPECT_NEAR(Form.Curve.Y(k), Start - 10 * Step, 0.01) << Step;
  }
  QTest::mouseRelease(Graph, Qt::LeftButton, Qt::NoModifier, Grab + QPoint(60, -40));
  QTest::mouseMove(Graph, Grab - QPoint(0, 80));
  EXPECT_NEAR(Form.Curve.Y(k), Start - 40, 0.01) << "released: the point stays";
  ASSERT_NE(Form.Curve.Word(k), Was[k]);
  EXPECT_EQ(Find<QLabel>("Label14")->text().toStdString(), Form.Curve.ReadOut());
  // The read-out writes its decimals with the window's comma ("193,8Ω = 15°C").
  EXPECT_TRUE(QRegularExpression("^[0-9]+,[0-9]Ω = [0-9]+°C$")
                  .match(Find<QLabel>("Label14")->text())
                  .hasMatch())
      << Find<QLabel>("Label14")->text().toStdString();
  Shot("page-Tb4-curve-dragged");

  // Transmit: the controller holds the editor's 25 words at the temperature curve, and
  // nothing else changed.
  ASSERT_TRUE(Widget("okSensor")->isVisible());
  Click(Widget("okSensor"));
  const auto Expected = [&] {
    TRegisters R;
    for (int j = 0; j < editor::TCurveEditor::Points; ++j)
      R[std::to_string(4000 + j)] = Form.Curve.Word(j);
    return R;
  }();
  TRegisters After;
  ASSERT_TRUE(TryUntil([&] {
    After = Registers(StateFile);
    return After.at("4012") == Expected.at("4012");
  }));
  for (const auto& [Register, Value] : Changed(Before, After)) {
    ASSERT_TRUE(Expected.count(Register)) << Register << " was written";
    EXPECT_EQ(Value, Expected.at(Register)) << Register;
  }
  for (const auto& [Register, Value] : Expected) EXPECT_EQ(After.at(Register), Value) << Register;

  // Linear interpolation: two clicked points lay a straight line over the whole curve and
  // end the mode.
  QTest::mouseClick(Find<QCheckBox>("CheckBox1"), Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
  ASSERT_TRUE(Form.Curve.inter);
  QTest::mouseClick(Graph, Qt::LeftButton, Qt::NoModifier, PointAt(4));
  EXPECT_EQ(Form.Curve.Colour(4), editor::TCurveEditor::Picked);
  QTest::mouseClick(Graph, Qt::LeftButton, Qt::NoModifier, PointAt(20));
  EXPECT_FALSE(Find<QCheckBox>("CheckBox1")->isChecked());
  const float Slope = (Form.Curve.Y(20) - Form.Curve.Y(4)) / 16;
  for (int j = 0; j < editor::TCurveEditor::Points; ++j) {
    const float Line = Form.Curve.Y(4) + Slope * float(j - 4);
    EXPECT_NEAR(Form.Curve.Y(j), editor::ClampToGraph(Line), 0.01) << j;
  }
  Shot("page-Tb4-curve-interpolated");
  const std::uint16_t Interpolated = Form.Curve.Word(k);

  // "Novo Sensor": the dialog opens without blocking; Cancelar leaves the curve, OK with a
  // falling curve starts a flat one at 450.0 ohm.
  Click(Widget("SpeedButton2"));
  QWidget* Form2 = nullptr;
  for (auto* W : qApp->topLevelWidgets())
    if (W->objectName() == "Form2") Form2 = W;
  ASSERT_NE(Form2, nullptr);
  ASSERT_TRUE(TryUntil([&] { return Form2->isVisible(); }, 3000));
  EXPECT_TRUE(Form2->isModal());
  auto* Ok = Form2->findChild<QPushButton*>("Button2");
  EXPECT_FALSE(Ok->isEnabled()) << "OK only once a kind of curve is chosen";
  Click(Form2->findChild<QWidget*>("Image2"));
  EXPECT_EQ(Form2->findChild<QLabel*>("Label4")->text(),
            QString::fromUtf8("Diminui a resistência, aumenta a temperatura"));
  EXPECT_TRUE(Ok->isEnabled());
  EXPECT_TRUE(Form2->grab().save("screenshots/dialog-Form2.png"));
  Click(Form2->findChild<QPushButton*>("Button1"));
  EXPECT_FALSE(Form2->isVisible());
  EXPECT_EQ(Form.Curve.Word(k), Interpolated) << "Cancelar keeps the curve";
  Click(Widget("SpeedButton2"));
  ASSERT_TRUE(Form2->isVisible());
  Click(Ok);
  EXPECT_FALSE(Form2->isVisible());
  for (int j = 0; j < editor::TCurveEditor::Points; ++j) EXPECT_EQ(Form.Curve.Word(j), 4500) << j;
  EXPECT_TRUE(Find<QCheckBox>("invertSensor")->isChecked());
}

TEST_F(GuiCurves, AMarkedHolidayIsUploadedAndThePagesOfTheClockShow) {
  // The holidays are read once the download has shaped the tree.
  ASSERT_TRUE(TryUntil([&] { return Form.Image.feriado[0] != 0; }));
  ASSERT_NO_FATAL_FAILURE(Open("Feriados", "TabItem15"));
  // January shows the simulator's 1st of January marked.
  ASSERT_EQ(Find<QLabel>("mesStr")->text(), QString::fromUtf8("Janeiro"));
  const auto Marked = [&](int Day) {
    return Widget(editor::THolidayCalendar::DayButton(Day).c_str())->property("marked").toBool();
  };
  EXPECT_TRUE(Marked(1));
  EXPECT_FALSE(Marked(20));
  Click(Widget("dia20"));
  EXPECT_TRUE(Marked(20));
  EXPECT_EQ(Form.Model["dia20"].TextColor, editor::THolidayCalendar::Mark);
  ASSERT_NO_FATAL_FAILURE(Upload());
  // The new holiday takes the first free entry, the option word and the count follow it.
  const std::uint16_t New = editor::makeFer(20, 1);
  TRegisters After;
  ASSERT_TRUE(TryUntil([&] {
    After = Registers(StateFile);
    return After.at("14088") == New;
  }));
  TRegisters Expected;
  for (int j = 0; j < 17; ++j) Expected[std::to_string(14080 + j)] = Form.Image.feriado[j];
  for (const auto& [Register, Value] : Expected) EXPECT_EQ(After.at(Register), Value) << Register;
  EXPECT_EQ(Changed(Before, After), (TRegisters{{"14088", New}, {"14096", 9}}));

  // February has no 30th or 31st; November shows its two holidays.
  Click(Widget("next"));
  EXPECT_FALSE(Widget("dia30")->isVisible());
  EXPECT_FALSE(Widget("dia31")->isVisible());
  for (int Month = 2; Month < 11; ++Month) Click(Widget("next"));
  EXPECT_EQ(Find<QLabel>("mesStr")->text(), QString::fromUtf8("Novembro"));
  EXPECT_TRUE(Widget("dia30")->isVisible());
  EXPECT_TRUE(Marked(2) && Marked(15));
  Shot("page-TabItem15-Feriados");

  // The schedule pages share a tab; each says what it is, and the time fields step hours
  // on their left half and minutes on their right half, a step for every two notches.
  struct TSchedule {
    const char* Item;
    int Base;
    const char* Title;
  };
  const TSchedule Schedules[] = {
      {"ponta", 119, "Horário de Ponta"},
      {"periodica", 123, "Partidas Periódicas"},
      {"servico", 127, "Horário de Serviço do Gerador"},
  };
  for (const TSchedule& S : Schedules) {
    ASSERT_NO_FATAL_FAILURE(Open(S.Item, "TabItem12"));
    EXPECT_EQ(Find<QLabel>("Edit21")->text(), QString::fromUtf8(S.Title));
    Shot(QString("page-TabItem12-%1").arg(S.Item));
    const int Start = Form.Image.Parametro[S.Base];
    auto* Field = Widget("hinicio");
    for (int Notch = 0; Notch < 2; ++Notch)
      WheelAt(Widget("Layout86"), QPoint(4, Field->height() / 2), 120);
    EXPECT_EQ(Form.Image.Parametro[S.Base], (Start + 60) % 1440) << S.Item;
    for (int Notch = 0; Notch < 2; ++Notch)
      WheelAt(Widget("Layout85"), QPoint(4, Field->height() / 2), 120);
    EXPECT_EQ(Form.Image.Parametro[S.Base], (Start + 61) % 1440) << S.Item;
  }
  // The days of the peak hours are picked from their list.
  ASSERT_NO_FATAL_FAILURE(Open("ponta", "TabItem12"));
  auto* Days = Find<QComboBox>("hpdias");
  ASSERT_TRUE(Days->isVisible());
  EXPECT_FALSE(Widget("ppdias")->isVisible());
  Days->activated(2);
  EXPECT_EQ(Form.Image.Parametro[121], 2);

  for (const auto& [Item, Tab] : {std::pair{"manut1", "TabItem14"}, {"manut2", "TabItem20"}}) {
    ASSERT_NO_FATAL_FAILURE(Open(Item, Tab));
    Shot(QString("page-%1-%2").arg(Tab, Item));
  }
}

// The upload, open and save buttons follow one rule on every page: hidden on the curve
// editor's page only, whichever page comes after it, so a holiday marked after a curve was
// transmitted is offered for upload.
TEST_F(GuiCurves, TheFileButtonsComeBackOnEveryPageAfterACurveWasTransmitted) {
  const auto FileButtons = [&] {
    return Widget("Image2")->isVisible() && Widget("abrir")->isVisible() &&
           Widget("salvar")->isVisible();
  };
  ASSERT_NO_FATAL_FAILURE(Open("TreeAn1", "Tb3"));
  EXPECT_TRUE(FileButtons());
  Click(Widget("SpeedButton4"));
  ASSERT_TRUE(TryUntil([&] { return Page() == "Tb4"; }, 3000));
  auto* Graph = Find<ui::TCurveGraph>("curva");
  WheelAt(Graph, StripAt(20), 360);
  ASSERT_TRUE(Widget("okSensor")->isVisible());
  EXPECT_FALSE(Widget("abrir")->isVisible() || Widget("salvar")->isVisible());
  Click(Widget("okSensor"));
  ASSERT_TRUE(TryUntil([&] { return !Widget("okSensor")->isVisible(); }));

  const std::pair<const char*, const char*> Pages[] = {
      {"Feriados", "TabItem15"}, {"TreeSupervAC", "AC"}, {"TreeMinrede", "vhzTab"}};
  for (const auto& [Item, Tab] : Pages) {
    ASSERT_NO_FATAL_FAILURE(Open(Item, Tab));
    EXPECT_TRUE(Widget("abrir")->isVisible() && Widget("salvar")->isVisible()) << Item;
  }
  ASSERT_TRUE(TryUntil([&] { return Form.Image.feriado[0] != 0; }));
  ASSERT_NO_FATAL_FAILURE(Open("Feriados", "TabItem15"));
  Click(Widget("dia20"));
  ASSERT_TRUE(TryUntil([&] { return FileButtons() && Widget("Image2")->isEnabled(); }, 3000))
      << "the marked holiday is offered for upload";
}
