#pragma once

namespace ui {

// One look for the status, log, event, clock and firmware pages; the forms mark their parts
// with a "role", as the editor's pages do.
inline constexpr const char* MonitorStyle = R"(
QLabel[role="title"] { font-size: 15pt; font-weight: bold; color: #0d3c74; }
QFrame[role="frame"] { background: #ffffff; border: 1px solid #d0d7de; border-radius: 8px; }
QLabel[role="group"] { font-size: 12pt; font-weight: bold; color: #0d3c74; }
QLabel[role="caption"] { font-weight: bold; color: #24303f; }
QLabel[role="phase"] { color: #5f6b7a; font-size: 8pt; padding-right: 6px; }
QLabel[role="cell"] {
  font-size: 11pt; font-weight: bold; color: #0d3c74; background: #f5f8fc;
  border: 1px solid #c9d2dc; border-radius: 4px; padding: 1px 6px;
}
QLabel[role="gaugeNumber"] { font-size: 17pt; font-weight: bold; }
QLabel[role="gaugeUnit"] { color: #5f6b7a; font-weight: bold; padding-bottom: 4px; }
QLabel[role="hourSep"] { font-size: 16pt; font-weight: bold; color: #24303f; }
QLabel[role="lampCaption"] { color: #24303f; }
QLabel[role="clock"] { font-size: 22pt; font-weight: bold; color: #0d3c74; font-family: monospace; }
QLabel[role="percent"] { font-size: 20pt; font-weight: bold; color: #1e801e; }
QPlainTextEdit[role="listing"] { font-family: monospace; font-size: 10pt; }
)";

}  // namespace ui
