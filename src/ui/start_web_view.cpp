#include "ui/start_web_view.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLibrary>
#include <QUrl>
#include <QVBoxLayout>

namespace ui {

// Beside the program (the build tree), then the package's own library folder next to the
// installed program's, then where this build put it (the tests' programs live elsewhere).
QStringList WebViewModulePlaces() {
  const QString Chosen = qEnvironmentVariable("TORVAN_WEBVIEW_MODULE");
  if (!Chosen.isEmpty()) return {Chosen};
  const QString Here = QCoreApplication::applicationDirPath();
  QStringList Places = {
      Here + "/libtorvan_webview.so",
      QDir::cleanPath(Here + "/../lib/torvan-suite/plugins/libtorvan_webview.so")};
#ifdef TORVAN_WEBVIEW_MODULE
  Places << QString::fromUtf8(TORVAN_WEBVIEW_MODULE);
#endif
  return Places;
}

QString WebViewModulePath() {
  for (const QString& Path : WebViewModulePlaces())
    if (QFile::exists(Path)) return Path;
  return {};
}

namespace {

using TMakeWebView = QWidget* (*)(QWidget*);

TMakeWebView FindModule() {
  for (const QString& Path : WebViewModulePlaces()) {
    if (!QFile::exists(Path)) continue;
    QLibrary Module(Path);
    if (auto Make = reinterpret_cast<TMakeWebView>(Module.resolve("TorvanMakeWebView")))
      return Make;
  }
  return nullptr;
}

// The engine refuses to run as root with its sandbox, and a page from the network must not
// run as root without it; root gets the link unless its user turned the sandbox off.
bool EngineAllowed() {
  return ::geteuid() != 0 || qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
}

}  // namespace

TStartWebView::TStartWebView(QWidget* Parent) : QWidget(Parent) {
  auto* Box = new QVBoxLayout(this);
  Box->setContentsMargins(0, 0, 0, 0);
}

void TStartWebView::Make() {
  if (const TMakeWebView MakeView = EngineAllowed() ? FindModule() : nullptr)
    FView = MakeView(this);
  FEngine = FView != nullptr;
  if (!FView) {
    auto* Link = new QLabel(this);
    Link->setOpenExternalLinks(true);
    Link->setAlignment(Qt::AlignCenter);
    FView = Link;
  }
  FView->setObjectName("webView");
  layout()->addWidget(FView);
}

void TStartWebView::Navigate(const std::string& Address) {
  const QString A = QString::fromStdString(Address);
  if (auto* Link = qobject_cast<QLabel*>(FView.data())) {
    Link->setText(A.isEmpty() ? QString()
                              : QString("<a href=\"%1\">%1</a>").arg(A.toHtmlEscaped()));
    return;
  }
  // The engine's view is known here only as a widget with an address property.
  FView->setProperty("url", QUrl(A.isEmpty() ? QString("about:blank") : A));
}

void TStartWebView::Draw(const app::TControl& C) {
  if (!FView) {
    if (!C.Visible) return;
    Make();
    FAddress.clear();
    Navigate(C.Text);
    FAddress = C.Text;
    return;
  }
  if (C.Text != FAddress) {
    FAddress = C.Text;
    Navigate(C.Text);
  }
}

}  // namespace ui
