#pragma once

#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "suite/main_form.h"
#include "ui/form_binder.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace ui {

class TCurvePages;
class TTrafficStatus;

// The window of the suite: builds the widgets under the controls' own names, forwards every
// user event to the core with the keyboard modifiers of that moment, and after each event
// lets the binder bring the widgets up to date from the form model.
class TMainWindow : public QMainWindow {
  Q_OBJECT
 public:
  // The page area never gets lower than this; a page taller than the room left scrolls.
  static constexpr int MinimumPageHeight = 320;

  // When the pages other than the start page are built: at once (tests look at every page
  // right away), or after the window first reached the screen (the program's start).
  enum class TBuild { AtOnce, AfterFirstPaint };
  explicit TMainWindow(suite::TForm1& Form, QWidget* Parent = nullptr,
                       TBuild When = TBuild::AtOnce);
  ~TMainWindow() override;

  // Builds the pages not built yet; nothing when every page is there.
  void BuildRest();
  // Called once every page is built.
  std::function<void()> OnComplete;
  // Brings the widgets up to date; the event loop calls it after each piece of core work.
  void Refresh();
  // A short line on the start page, e.g. that the port is simulated.
  void SetStartNote(const QString& Text);
  // Replies of both links end by their length; the status line says so.
  void SetFastFraming(bool On);

 protected:
  void closeEvent(QCloseEvent* E) override;

 private:
  QWidget* BuildTopBar();
  QWidget* BuildPages();
  QWidget* BuildEditorPage();
  void AddToolButton(QWidget* Parent, const char* Name, int Glyph,
                     std::function<void(app::TModifiers)> OnClick);
  // Runs a user event's handler, then redraws.
  void Handle(const std::function<void()>& Fn);
  void BuildStatusBar();
  void AddShortcuts();
  void RefreshStatus();

  suite::TForm1& FForm;
  std::unique_ptr<TFormBinder> FBinder;
  std::unique_ptr<TCurvePages> FCurvePages;  // curves, schedules, holidays, maintenance
  TTrafficStatus* FTrafficStatus = nullptr;  // the link's warning and the traffic monitor
  QTreeWidget* FTree = nullptr;
  std::map<std::string, QTreeWidgetItem*> FTreeItems;
  bool FClosed = false;
  bool FComplete = false;                         // every page built
  Qt::KeyboardModifiers FTreeClickKeys;           // keys held at the last press on the tree
  std::uint64_t FStatusSeen = ~std::uint64_t{0};  // the status line's changes drawn

 protected:
  bool eventFilter(QObject* Watched, QEvent* E) override;
};

// Quits the application right after Window's first paint (start-up measurements).
void QuitAfterFirstPaint(QWidget& Window);

// The keys of a mouse event, as the handlers that open hidden pages want them.
app::TModifiers ToModifiers(Qt::KeyboardModifiers M);

}  // namespace ui
