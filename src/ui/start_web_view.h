#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <string>

#include "ui/gauge_widgets.h"

namespace ui {

// Where the start page's browser module is looked for, in order (TORVAN_WEBVIEW_MODULE, when
// set, is the only place), and the first of them that exists: empty when there is none.
// Needs the application object, for the program's own folder.
QStringList WebViewModulePlaces();
QString WebViewModulePath();

// The start page's web view. The browser engine is a module of its own, loaded and made the
// first time the view is to be shown, so a PC that is never on-line never loads it; where the
// module is missing (built without Qt WebEngine) or fails to load, the page shows the address
// as a link instead. The model's text is the address; empty, the view shows nothing.
class TStartWebView : public QWidget, public TDrawnControl {
  Q_OBJECT
 public:
  explicit TStartWebView(QWidget* Parent = nullptr);
  void Draw(const app::TControl& C) override;

  // Whether the browser engine came up (false: the link stands in for it, or nothing yet).
  bool HasEngine() const { return FEngine; }
  QWidget* View() const { return FView; }

 private:
  void Make();
  void Navigate(const std::string& Address);

  QPointer<QWidget> FView;
  bool FEngine = false;
  std::string FAddress;
};

}  // namespace ui
