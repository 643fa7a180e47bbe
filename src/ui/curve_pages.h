#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "suite/main_form.h"
#include "ui/editor_pages.h"
#include "ui/form_binder.h"

class QStackedWidget;
class QWidget;

namespace ui {

class TCurveGraph;
class TSensorDialog;

// The analog inputs, the curve editor, the schedules, the holiday calendar and the
// maintenance pages, each from its form, added to the page area. The hour and minute zones
// of the time fields are made here too, so the value rows' wiring finds them by name.
void AddCurvePages(QStackedWidget& Pages);

// Wires those pages to the core and keeps what the binder alone cannot: the "Novo Sensor"
// dialog with its own model, the graph that draws the core's points, and the look of the
// marked days.
class TCurvePages {
 public:
  TCurvePages(QWidget& Root, suite::TForm1& Form, TFormBinder& Binder, const TRun& Run);
  ~TCurvePages();
  // After every event, with the main window's binder.
  void Refresh();
  TSensorDialog& Dialog() { return *FDialog; }

 private:
  suite::TForm1& FForm;
  std::vector<std::pair<std::string, QWidget*>> FDays;  // dia1 .. dia31
  TCurveGraph* FGraph = nullptr;
  std::unique_ptr<TSensorDialog> FDialog;
};

}  // namespace ui
