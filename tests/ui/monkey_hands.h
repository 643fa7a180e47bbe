#pragma once

// The monkey's hands: random clicks, wheel turns, drags and keys on the controls a user could
// reach at that moment, and whoever answers the dialogs that block the window (message boxes,
// file dialogs) at random, Cancel included. File dialogs only ever pick a file inside the
// folder given, so nothing the window writes lands anywhere else.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <random>
#include <string>

class QFileDialog;

namespace monkey {

using TRandom = std::mt19937_64;

// A number in [Low, High].
int Between(TRandom& Random, int Low, int High);

// Answers every blocking dialog while it runs: a few milliseconds after it shows, one of its
// buttons at random (a message box), or a file of Folder or Cancel (a file dialog). A
// dialog left open for Limit milliseconds counts as unanswerable and is closed.
class TDialogAnswerer : public QObject {
 public:
  TDialogAnswerer(TRandom& Random, QString Folder, int LimitMs = 10000);

  // Whether W is a dialog that blocks its caller until answered (a non-blocking modal
  // window, like the sensor dialog, is answered by the monkey's own clicks).
  static bool Blocking(const QWidget* W);

  // Milliseconds dialogs waited for their answer since the last Take (a user's thinking
  // time, not the window's).
  qint64 TakeWaited();
  // What was answered since the last Take ("message box 'X': Cancelar", ...).
  std::string TakeLog();
  int Answered() const { return FAnswered; }
  // A dialog stayed open past the limit, or a file dialog went outside the folder.
  std::string Fault;

 private:
  void Poll();
  void Answer(QPointer<QWidget> W);
  std::string AnswerFileDialog(QFileDialog& D);
  QString PickFile(bool Existing);

  TRandom& FRandom;
  QString FFolder;
  int FLimitMs;
  QTimer FPoll;
  QPointer<QWidget> FPending;  // the dialog an answer is on its way to
  QElapsedTimer FSeen;         // since it showed
  QElapsedTimer FAnsweredAt;   // since it was last answered
  qint64 FWaited = 0;
  std::string FLog;
  int FAnswered = 0;
};

// One random input to the window; Describe says what it was, for the failure report.
class THands {
 public:
  THands(TRandom& Random, QWidget& Window) : FRandom(Random), FWindow(Window) {}

  // Where the input goes: an open popup, else the blocking or modal window on top, else the
  // main window.
  QWidget* Root() const;
  // A click (sometimes with Ctrl, Alt, Shift), double-click, drag or wheel turn on a random
  // control of Root, or a key to the focused control, or a shortcut of the window.
  std::string Click();
  std::string Wheel();
  std::string Drag();
  std::string Key();
  std::string Shortcut();
  // A click on one of the controls that lead somewhere (connect, the tool buttons, an item
  // of the parameter tree), so that the monkey also reaches the pages behind them.
  std::string Lead();

 private:
  QWidget* PickControl(QPoint& At);
  QPoint PointIn(const QWidget& W);
  Qt::KeyboardModifiers Modifiers();

  TRandom& FRandom;
  QWidget& FWindow;
};

// "QPushButton BUTTON1 'Conectar'": a control as the report names it.
std::string Name(const QWidget* W);

}  // namespace monkey
