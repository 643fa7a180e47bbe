// The browser engine of the start page, loaded only when the page is first shown on-line.
#include <QWebEngineView>

extern "C" Q_DECL_EXPORT QWidget* TorvanMakeWebView(QWidget* Parent) {
  return new QWebEngineView(Parent);
}
