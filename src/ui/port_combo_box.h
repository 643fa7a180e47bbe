#pragma once

#include <QComboBox>

namespace ui {

// The port list of the tool bar. A port's path or a gateway's address may be longer than
// the box: the box shows its beginning and its end with the middle left out, where both tell
// most (the folder, the device), and its tool tip the whole text (every port, with none in
// use).
class TPortComboBox : public QComboBox {
  Q_OBJECT
 public:
  using QComboBox::QComboBox;
  // Any width shows the path, so the box asks for a width of its own, not its longest item's.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  // What the box shows in Width pixels: the port in use, or, with none in use, how many ports
  // Conectar will try ("2 portas"), so an adapter the machine found shows before a scan.
  QString Shown(int Width) const;

 protected:
  void paintEvent(QPaintEvent* E) override;
  bool event(QEvent* E) override;
};

}  // namespace ui
