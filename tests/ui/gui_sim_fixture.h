#pragma once

// The window and its core on Qt's offscreen platform with a real torvan-sim behind the only
// port, file dialogs answered and messages collected in advance so that nothing blocks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim_harness.h"
#include "suite/main_form.h"
#include "ui/main_window.h"
#include "ui/qt_event_loop.h"
#include "ui/qt_platform.h"
#include "ui/strip_picture.h"

namespace guitest {

// The simulator's port as the only port, file dialogs answered in advance, and the messages
// the window would show kept instead.
class TScriptedDialogs : public ui::TQtPlatform {
 public:
  std::string Port;
  std::optional<std::string> NextFile;
  std::vector<std::string> Messages;
  void ShowMessage(const std::string& Text) override { Messages.push_back(Text); }
  // Questions are answered with Answer (no unless a test says otherwise), and remembered.
  std::vector<std::string> Questions;
  bool Answer = false;
  bool Ask(const std::string& Title, const std::string&) override {
    Questions.push_back(Title);
    return Answer;
  }
  bool Confirm(const std::string& Title, const std::string& Question, const std::string&,
               const std::string&) override {
    return Ask(Title, Question);
  }
  // The ports the connect button scans: the simulator's, then any others a test adds.
  std::vector<std::string> OtherPorts;
  std::vector<std::string> SerialPorts() override {
    std::vector<std::string> All{Port};
    All.insert(All.end(), OtherPorts.begin(), OtherPorts.end());
    return All;
  }
  // The suite's working directory, where the preset folders are looked for; empty: the
  // process's own.
  std::string WorkDir;
  std::string WorkingDirectory() override {
    return WorkDir.empty() ? ui::TQtPlatform::WorkingDirectory() : WorkDir;
  }
  std::vector<std::string> Filters;  // of every dialog asked for, in order
  std::optional<std::string> OpenFileDialog(const std::string&, const std::string& F) override {
    Filters.push_back(F);
    return Take();
  }
  std::optional<std::string> SaveFileDialog(const std::string&, const std::string& F) override {
    Filters.push_back(F);
    return Take();
  }

 private:
  std::optional<std::string> Take() {
    auto F = NextFile;
    NextFile.reset();
    return F;
  }
};

inline bool TryUntil(const std::function<bool()>& Done, int Ms = 10000) {
  for (int Waited = 0; Waited < Ms && !Done(); Waited += 10) QTest::qWait(10);
  return Done();
}

// Clicks a tool-button picture in its middle, with the modifier keys held that a hidden
// entry asks for.
inline void Click(QWidget* W, Qt::KeyboardModifiers Keys = Qt::NoModifier) {
  ASSERT_NE(W, nullptr);
  QTest::mouseClick(W, Qt::LeftButton, Keys, W->rect().center());
}

// The window, its core and a simulator behind the only port; errors that reach the
// window's handler are collected instead of shown.
class GuiWithSimulator : public testing::Test {
 protected:
  void Start(const std::vector<std::string>& SimArgs) {
    Sim.emplace(SimArgs);
    Platform.Port = Sim->Port();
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
  }
  void TearDown() override { Form.FormClose(); }

  QWidget* Widget(const char* Name) { return Window->findChild<QWidget*>(Name); }
  // What the status line at the window's foot shows.
  std::string StatusText() {
    return Window->findChild<QLabel*>("statusLine")->text().toStdString();
  }
  std::string StatusPort() {
    return Window->findChild<QLabel*>("statusPort")->text().toStdString();
  }
  void Shot(const QString& Name) {
    for (int Pass = 0; Pass < 4; ++Pass)
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QDir().mkpath("screenshots");
    EXPECT_TRUE(Window->grab().save("screenshots/" + Name + ".png"));
  }
  void Connect() {
    QTest::mouseClick(Window->findChild<QPushButton*>("BUTTON1"), Qt::LeftButton);
    ASSERT_TRUE(TryUntil([&] { return Widget("Image1")->isEnabled(); }));
  }
  void Download() {
    Click(Widget("Image1"));
    ASSERT_TRUE(TryUntil([&] { return Form.ReadCycle.Cycles > 0; }, 30000));
    ASSERT_TRUE(TryUntil([&] { return Widget("TreeView1")->isVisible(); }));
  }
  QString Page() {
    return Window->findChild<QStackedWidget*>("tabcontrol2")->currentWidget()->objectName();
  }
  // Opens an item of the parameter tree as a technician does: its branches, then the item.
  void Open(const char* Item, const char* Tab) {
    auto* Tree = static_cast<QTreeWidget*>(Widget("TreeView1"));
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
    // Lays the page out as it would be before its next paint; a picture taken at once
    // would show sections where the previous page had them.
    for (int Pass = 0; Pass < 4; ++Pass)
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  }
  // The upload button comes on with the next change-tracking tick.
  void Upload() {
    ASSERT_TRUE(TryUntil([&] { return Widget("Image2")->isEnabled(); }, 3000));
    Click(Widget("Image2"));
  }

  std::optional<simtest::TSimRun> Sim;
  std::vector<std::string> Errors;
  ui::TQtEventLoop Loop;
  TScriptedDialogs Platform;
  suite::TForm1 Form{Loop, Platform};
  std::unique_ptr<ui::TMainWindow> Window;
};

}  // namespace guitest
