#pragma once

#include <QDialog>
#include <QPointer>
#include <memory>

#include "editor/sensor_dialog.h"
#include "ui/editor_pages.h"
#include "ui/form_binder.h"

namespace ui {

// "Novo Sensor": a window of its own over its own model, so its Image1 is never taken for
// the main window's download button. It has no parent widget for the same reason: the main
// window's binder looks its widgets up by name among its children. It is modal for input but
// shown without a nested event loop: the core opens and closes it through its model, and a
// test can click its buttons like any others.
class TSensorDialog : public QDialog {
  Q_OBJECT
 public:
  // Over: the window the dialog opens centred on.
  TSensorDialog(editor::TForm2& Form2, TRun Run, QWidget& Over);
  void Refresh() { FBinder->Refresh(); }

 protected:
  void reject() override;  // Esc or the window's close box: as Cancelar
  void showEvent(QShowEvent* E) override;

 private:
  editor::TForm2& FForm2;
  TRun FRun;
  QPointer<QWidget> FOver;
  std::unique_ptr<TFormBinder> FBinder;
};

}  // namespace ui
