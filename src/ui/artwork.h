#pragma once

#include <QByteArray>
#include <QIcon>
#include <QString>

namespace ui {

// Our own pictures, drawn as SVG so they stay sharp at any scale. A tool button is a strip
// of three 63-unit frames (disabled, enabled, pressed); the connection picture a strip of
// two 66-unit frames (connected, not connected); the model picture a column of four
// 62-unit frames (TorvanC, TorvanB, TorvanF, TorvanD).
enum class TGlyph { Download, Upload, Firmware, Remote, Open, Save };

QByteArray ToolStripSvg(TGlyph Glyph);
QByteArray UsbStripSvg();
QByteArray ModelStripSvg();
// The picture of the page area while the parameters are being read.
QByteArray ReadingSvg();
// The suite's icon, the same picture the desktop's menu shows (packaging/icons).
QIcon SuiteIcon();

}  // namespace ui
