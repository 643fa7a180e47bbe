// torvan-suite: the window of the Torvan-Series Suite.
#include <QApplication>
#include <QMessageBox>
#include <QProcessEnvironment>
#include <memory>

#include "app/platform.h"
#include "factory/online_check.h"
#include "suite/main_form.h"
#include "ui/artwork.h"
#include "ui/command_line.h"
#include "ui/main_window.h"
#include "ui/qt_event_loop.h"
#include "ui/qt_platform.h"
#include "ui/translations.h"

int main(int argc, char** argv) {
  if (const auto Status = ui::AnswerCommandLine(argc, argv)) return *Status;
  // The start page's browser engine, should it ever load, shares the window's GL contexts.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication App(argc, argv);
  App.setApplicationName("Torvan-Series Suite");
  // The icon the menu shows, built in so that the window has it also where it is not installed;
  // the desktop file's name lets a Wayland desktop match the window to its menu entry.
  App.setWindowIcon(ui::SuiteIcon());
  App.setDesktopFileName("br.com.torvan.TorvanSuite");
  ui::InstallQtPortuguese(App);

  ui::TQtEventLoop Loop;
  ui::TQtPlatform Platform;
  suite::TForm1 Form(Loop, Platform);
  Form.StartPage.Online = factory::SystemOnlineCheck();
  Form.FormCreate();
  ui::TMainWindow Window(Form, nullptr, ui::TMainWindow::TBuild::AfterFirstPaint);
  Platform.SetParent(&Window);
  Loop.OnAfterEvent = [&Window] { Window.Refresh(); };
  Loop.SetExceptionHandler([&Window](std::exception_ptr E) {
    try {
      std::rethrow_exception(E);
    } catch (const std::exception& Ex) {
      QMessageBox::critical(&Window, "Torvan-Series Suite", QString::fromUtf8(Ex.what()));
    } catch (...) {
    }
  });
  const QString Simulated = qEnvironmentVariable("TORVAN_SIMULATED_PORT");
  if (!Simulated.isEmpty()) {
    Window.SetStartNote(
        QString::fromUtf8("Porta simulada: %1 (controlador simulado torvan-sim)").arg(Simulated));
  }
  Window.Refresh();
  // For the start-up benchmark: leave as soon as the window has painted once, or once every
  // page is built.
  if (qEnvironmentVariableIsSet("TORVAN_QUIT_AFTER_FIRST_PAINT")) ui::QuitAfterFirstPaint(Window);
  if (qEnvironmentVariableIsSet("TORVAN_QUIT_WHEN_COMPLETE")) {
    Window.OnComplete = [] {
      QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    };
  }
  Window.show();
  return App.exec();
}
