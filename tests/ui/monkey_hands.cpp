#include "monkey_hands.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWheelEvent>
#include <iterator>
#include <utility>
#include <vector>

namespace monkey {

int Between(TRandom& Random, int Low, int High) {
  return std::uniform_int_distribution<int>(Low, High)(Random);
}

std::string Name(const QWidget* W) {
  if (!W) return "(none)";
  std::string Text = W->metaObject()->className();
  if (!W->objectName().isEmpty()) Text += " " + W->objectName().toStdString();
  QString Caption;
  if (auto* B = qobject_cast<const QAbstractButton*>(W)) Caption = B->text();
  if (!Caption.isEmpty()) Text += " '" + Caption.left(30).toStdString() + "'";
  // A control without a name of its own is named by the nearest named one above it.
  for (auto* P = W->parentWidget(); W->objectName().isEmpty() && P; P = P->parentWidget()) {
    if (!P->objectName().isEmpty() && !P->objectName().startsWith("qt_")) {
      Text += " in " + P->objectName().toStdString();
      break;
    }
  }
  return Text;
}

// ---- dialogs ----

TDialogAnswerer::TDialogAnswerer(TRandom& Random, QString Folder, int LimitMs)
    : FRandom(Random), FFolder(std::move(Folder)), FLimitMs(LimitMs) {
  FPoll.setInterval(5);
  QObject::connect(&FPoll, &QTimer::timeout, this, [this] { Poll(); });
  FPoll.start();
}

bool TDialogAnswerer::Blocking(const QWidget* W) {
  return qobject_cast<const QMessageBox*>(W) || qobject_cast<const QFileDialog*>(W);
}

qint64 TDialogAnswerer::TakeWaited() {
  return std::exchange(FWaited, 0);
}

std::string TDialogAnswerer::TakeLog() {
  return std::exchange(FLog, {});
}

void TDialogAnswerer::Poll() {
  QWidget* Top = QApplication::activeModalWidget();
  if (!Blocking(Top) || !Top->isVisible()) return;
  if (Top == FPending) {
    // An answer given while the dialog was still being shown, before its own loop ran, is
    // lost (Qt shows it again and waits); a user would answer once more.
    if (FAnsweredAt.isValid() && FAnsweredAt.elapsed() > 250) {
      FLog += "again: ";
      Answer(FPending);
    }
    if (FSeen.elapsed() > FLimitMs) {
      Fault = "a dialog stayed open for " + std::to_string(FLimitMs) +
              " ms after its answer: " + Name(Top);
      static_cast<QDialog*>(Top)->reject();
    }
    return;
  }
  // A thinking time of a few milliseconds, sometimes none: the answer may come before the
  // dialog has painted once.
  FPending = Top;
  FSeen.start();
  FAnsweredAt.invalidate();
  QTimer::singleShot(Between(FRandom, 0, 30), this,
                     [this, W = QPointer<QWidget>(Top)] { Answer(W); });
}

void TDialogAnswerer::Answer(QPointer<QWidget> W) {
  if (!W || !W->isVisible()) return;
  FWaited += FAnsweredAt.isValid() ? FAnsweredAt.elapsed() : FSeen.elapsed();
  FAnsweredAt.start();
  ++FAnswered;
  if (auto* Box = qobject_cast<QMessageBox*>(W.data())) {
    const auto Buttons = Box->buttons();
    FLog += "message box '" + Box->text().left(60).toStdString() + "': ";
    if (Buttons.isEmpty()) {
      FLog += "closed; ";
      Box->reject();
      return;
    }
    auto* B = Buttons[Between(FRandom, 0, static_cast<int>(Buttons.size()) - 1)];
    FLog += B->text().toStdString() + "; ";
    B->click();  // may open another box (a nested answer comes from the next poll)
  } else if (auto* Files = qobject_cast<QFileDialog*>(W.data())) {
    FLog += AnswerFileDialog(*Files) + "; ";
  }
}

QString TDialogAnswerer::PickFile(bool Existing) {
  if (Existing) {
    const QStringList All = QDir(FFolder).entryList(QDir::Files, QDir::Name);
    if (All.isEmpty()) return {};
    return FFolder + "/" + All[Between(FRandom, 0, static_cast<int>(All.size()) - 1)];
  }
  static const char* const Names[] = {"parametros.par", "log.csv",      "relatorio.html",
                                      "trafego.txt",    "sem-extensao", "curva.tsr",
                                      "outro.par",      "monkey.Bin"};
  return FFolder + "/" + Names[Between(FRandom, 0, static_cast<int>(std::size(Names)) - 1)];
}

std::string TDialogAnswerer::AnswerFileDialog(QFileDialog& D) {
  const bool Save = D.acceptMode() == QFileDialog::AcceptSave;
  const std::string What = Save ? "save dialog: " : "open dialog: ";
  if (Between(FRandom, 0, 3) == 0) {
    D.reject();
    return What + "Cancel";
  }
  const QString Path = PickFile(!Save);
  if (Path.isEmpty()) {
    D.reject();
    return What + "Cancel (nothing to open)";
  }
  // Typed into the name field, as a user does: selectFile leaves a field that has the focus
  // alone, and the answer would be lost.
  if (auto* Field = D.findChild<QLineEdit*>("fileNameEdit")) {
    Field->setText(Path);
  } else {
    D.selectFile(Path);
  }
  // Whatever the dialog would hand back must stay inside the folder.
  for (const QString& F : D.selectedFiles()) {
    if (!QFileInfo(F).absoluteFilePath().startsWith(FFolder + "/")) {
      Fault = "a file dialog was about to choose " + F.toStdString() + ", outside " +
              FFolder.toStdString();
      D.reject();
      return What + "refused " + F.toStdString();
    }
  }
  static_cast<QDialog&>(D)
      .accept();  // a file that exists may be asked about first (answered by the next poll)
  return What + Path.toStdString();
}

// ---- hands ----

QWidget* THands::Root() const {
  if (QWidget* Popup = QApplication::activePopupWidget()) return Popup;
  if (QWidget* Modal = QApplication::activeModalWidget()) return Modal;
  return &FWindow;
}

namespace {
// A gateway's address typed on the start page would send the window onto the network (a name
// looked up, a connection to whatever the keys made of it): the monkey keeps to the
// simulator's port.
bool OffLimits(const QWidget* W) {
  for (; W; W = W->parentWidget()) {
    if (W->objectName() == "enderecoRede" || W->objectName() == "conectarRede") return true;
  }
  return false;
}

// Controls a user would press, turn or type into; the rest (labels, frames) is clicked
// seldom.
bool Interactive(const QWidget* W) {
  if (qobject_cast<const QAbstractButton*>(W) || qobject_cast<const QComboBox*>(W) ||
      qobject_cast<const QLineEdit*>(W) || qobject_cast<const QAbstractSpinBox*>(W) ||
      qobject_cast<const QAbstractSlider*>(W) || qobject_cast<const QTabBar*>(W))
    return true;
  if (auto* View = qobject_cast<const QAbstractItemView*>(W->parentWidget()))
    return View->viewport() == W;
  // The window's own drawn controls: tool-button pictures, value rows, the curve, the days.
  return QByteArray(W->metaObject()->className()).startsWith("ui::") ||
         W->cursor().shape() == Qt::PointingHandCursor;
}
}  // namespace

QWidget* THands::PickControl(QPoint& At) {
  QWidget* R = Root();
  std::vector<QWidget*> Controls, Others;
  for (QWidget* W : R->findChildren<QWidget*>()) {
    if (!W->isVisible() || !W->isEnabled() || W->window() != R->window()) continue;
    if (W->visibleRegion().isEmpty() || W->width() < 2 || W->height() < 2) continue;
    if (OffLimits(W)) continue;
    (Interactive(W) ? Controls : Others).push_back(W);
  }
  std::vector<QWidget*>& From = (Others.empty() || Between(FRandom, 0, 9) > 0) ? Controls : Others;
  if (From.empty()) return nullptr;
  QWidget* W = From[Between(FRandom, 0, static_cast<int>(From.size()) - 1)];
  At = PointIn(*W);
  return W;
}

QPoint THands::PointIn(const QWidget& W) {
  // Within what shows of it: a long page is partly scrolled away.
  const QRect Shown = W.visibleRegion().boundingRect();
  return {Between(FRandom, Shown.left(), Shown.right()),
          Between(FRandom, Shown.top(), Shown.bottom())};
}

Qt::KeyboardModifiers THands::Modifiers() {
  if (Between(FRandom, 0, 6) > 0) return Qt::NoModifier;
  // Every combination, Ctrl+Alt+Shift among them (the hidden pages).
  Qt::KeyboardModifiers M;
  const int Bits = Between(FRandom, 1, 7);
  if (Bits & 1) M |= Qt::ControlModifier;
  if (Bits & 2) M |= Qt::AltModifier;
  if (Bits & 4) M |= Qt::ShiftModifier;
  return M;
}

std::string THands::Click() {
  QPoint At;
  QWidget* W = PickControl(At);
  if (!W) return "click: nothing to click";
  const auto Keys = Modifiers();
  const bool Double = Between(FRandom, 0, 12) == 0;
  const std::string Text = std::string(Double ? "double-click" : "click") +
                           (Keys ? " with keys " + std::to_string(Keys.toInt()) : "") + " on " +
                           Name(W);
  // The press may open a dialog that blocks until the answerer answers it.
  if (Double) {
    QTest::mouseDClick(W, Qt::LeftButton, Keys, At);
  } else {
    QTest::mouseClick(W, Qt::LeftButton, Keys, At);
  }
  return Text;
}

std::string THands::Drag() {
  QPoint At;
  QWidget* W = PickControl(At);
  if (!W) return "drag: nothing to drag";
  const std::string Text = "drag on " + Name(W);
  QPointer<QWidget> Alive = W;
  QTest::mousePress(W, Qt::LeftButton, Qt::NoModifier, At);
  for (int Step = 0; Step < 3 && Alive && Alive->isVisible(); ++Step)
    QTest::mouseMove(W, PointIn(*W), 5);
  if (Alive) QTest::mouseRelease(W, Qt::LeftButton, Qt::NoModifier, PointIn(*W));
  return Text;
}

std::string THands::Wheel() {
  QPoint At;
  QWidget* W = PickControl(At);
  if (!W) return "wheel: nothing to turn";
  const int Notches = Between(FRandom, -3, 3);
  const QPoint Global = W->mapToGlobal(At);
  QWheelEvent E(QPointF(At), QPointF(Global), QPoint(), QPoint(0, 120 * Notches), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(W, &E);
  return "wheel " + std::to_string(Notches) + " on " + Name(W);
}

std::string THands::Key() {
  struct TKey {
    Qt::Key Key;
    const char* Name;
  };
  static const TKey Keys[] = {
      {Qt::Key_Tab, "Tab"},       {Qt::Key_Backtab, "Shift+Tab"},
      {Qt::Key_Return, "Enter"},  {Qt::Key_Escape, "Escape"},
      {Qt::Key_Space, "Space"},   {Qt::Key_Up, "Up"},
      {Qt::Key_Down, "Down"},     {Qt::Key_PageUp, "PgUp"},
      {Qt::Key_PageDown, "PgDn"}, {Qt::Key_Home, "Home"},
      {Qt::Key_End, "End"},       {Qt::Key_Backspace, "Backspace"},
      {Qt::Key_Delete, "Delete"}, {Qt::Key_Left, "Left"},
      {Qt::Key_Right, "Right"},   {Qt::Key_0, "0"},
      {Qt::Key_1, "1"},           {Qt::Key_5, "5"},
      {Qt::Key_9, "9"},           {Qt::Key_Comma, ","},
      {Qt::Key_Period, "."},      {Qt::Key_Colon, ":"},
      {Qt::Key_Minus, "-"},       {Qt::Key_A, "a"},
  };
  const TKey& K = Keys[Between(FRandom, 0, static_cast<int>(std::size(Keys)) - 1)];
  QWidget* R = Root();
  QWidget* Focus = QApplication::focusWidget();
  QWidget* Target = Focus && Focus->window() == R->window() && !OffLimits(Focus) ? Focus : R;
  const std::string Text = std::string("key ") + K.Name + " to " + Name(Target);
  QTest::keyClick(Target, K.Key);
  return Text;
}

std::string THands::Shortcut() {
  struct TShortcut {
    Qt::Key Key;
    Qt::KeyboardModifiers Keys;
    const char* Name;
  };
  static const TShortcut Shortcuts[] = {
      {Qt::Key_F5, Qt::NoModifier, "F5"},
      {Qt::Key_O, Qt::ControlModifier, "Ctrl+O"},
      {Qt::Key_S, Qt::ControlModifier, "Ctrl+S"},
  };
  const TShortcut& S = Shortcuts[Between(FRandom, 0, static_cast<int>(std::size(Shortcuts)) - 1)];
  QWidget* R = Root();
  QWidget* Focus = QApplication::focusWidget();
  QWidget* Target = Focus && Focus->window() == R->window() && !OffLimits(Focus) ? Focus : R;
  QTest::keyClick(Target, S.Key, S.Keys);
  return std::string("shortcut ") + S.Name + " at " + Name(Target);
}

std::string THands::Lead() {
  if (Root() != &FWindow) return Click();
  // Download and the tree weigh more: the pages behind them are most of the window.
  std::vector<QWidget*> Leads;
  for (const auto& [Name, Weight] : {std::pair{"BUTTON1", 1},
                                     {"Image1", 3},
                                     {"Image2", 1},
                                     {"Image4", 1},
                                     {"Image5", 1},
                                     {"abrir", 1},
                                     {"salvar", 1},
                                     {"SpeedButton39", 1},
                                     {"SpeedButton40", 1},
                                     {"TreeView1", 6}}) {
    auto* W = FWindow.findChild<QWidget*>(Name);
    if (W && W->isVisible() && W->isEnabled()) Leads.insert(Leads.end(), Weight, W);
  }
  if (Leads.empty()) return Click();
  QWidget* W = Leads[Between(FRandom, 0, static_cast<int>(Leads.size()) - 1)];
  if (auto* Tree = qobject_cast<QTreeWidget*>(W)) {
    std::vector<QTreeWidgetItem*> Shown;
    for (QTreeWidgetItemIterator I(Tree); *I; ++I) {
      if (!Tree->visualItemRect(*I).isEmpty()) Shown.push_back(*I);
    }
    if (Shown.empty()) return Click();
    QTreeWidgetItem* Item = Shown[Between(FRandom, 0, static_cast<int>(Shown.size()) - 1)];
    // A branch is opened or closed with a double-click, an item's page opened with a click.
    const bool Branch = Item->childCount() > 0;
    const std::string Text = (Branch ? "double-click on tree branch " : "click on tree item ") +
                             Item->text(0).toStdString();
    const QPoint At = Tree->visualItemRect(Item).center();
    if (Branch) {
      QTest::mouseDClick(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, At);
    } else {
      QTest::mouseClick(Tree->viewport(), Qt::LeftButton, Qt::NoModifier, At);
    }
    return Text;
  }
  const std::string Text = "click on " + Name(W);
  QTest::mouseClick(W, Qt::LeftButton, Qt::NoModifier, W->rect().center());
  return Text;
}

}  // namespace monkey
