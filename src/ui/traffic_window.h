#pragma once

#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "app/platform.h"
#include "diagnostics/link_recorder.h"

class QLabel;
class QPushButton;
class QTableView;

namespace ui {

class TTrafficModel;

// "Monitor de tráfego": the frames the recorder keeps, in a table that follows the newest,
// with the connection's counters above it. It draws from the recorder at most four times a
// second and only when something changed, so watching costs the link nothing per frame.
// Paused, it shows a copy taken at that moment while the recorder goes on.
class TTrafficWindow : public QWidget {
  Q_OBJECT
 public:
  static constexpr int RefreshMs = 250;

  TTrafficWindow(diag::TLinkRecorder& Traffic, app::TPlatform& Platform, QWidget* Parent);
  ~TTrafficWindow() override;

  // Brings table and counters up to date if the recorder moved; the timer calls it.
  void Update();
  void SetPaused(bool Paused);
  bool Paused() const { return FFrozen.has_value(); }
  // "Limpar": the frames go, the counters stay.
  void Clear();
  // "Salvar…": asks for a file and writes the frames shown as trace lines and the counters.
  void Save();

 signals:
  void VisibilityChanged(bool Visible);

 protected:
  void showEvent(QShowEvent* E) override;
  void hideEvent(QHideEvent* E) override;

 private:
  void ShowCounters(const diag::TLinkCounters& Counters);
  void ShowState();

  diag::TLinkRecorder& FTraffic;
  app::TPlatform& FPlatform;
  TTrafficModel* FModel;
  QTableView* FTable;
  QPushButton* FPause;
  QLabel* FState;
  std::map<std::string, QLabel*> FCounters;
  QTimer FTimer;
  std::uint64_t FSeen = ~std::uint64_t{0};
  // While paused: the frames and counters of that moment.
  std::optional<diag::TFrameRing> FFrozen;
  diag::TLinkCounters FFrozenCounters;
};

}  // namespace ui
