#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "diagnostics/link_counters.h"
#include "editor/parameter_compare.h"
#include "monitor/status_summary.h"
#include "params/parameter_image.h"

namespace report {

// Everything a service report tells, gathered from a connected controller (or made up by a
// test); ReportHtml lays it out.
struct TReportContent {
  // The controller as identify names it.
  std::string Model;  // "TorvanC", or "modelo desconhecido 26632"
  std::uint16_t ModelCode = 0;
  std::uint16_t Variant = 0;
  std::uint16_t Serial = 0;
  std::string Date;         // "2025-07-03"
  std::string DateProblem;  // empty, or why the date is none ("month 0 and day 0")
  std::string Caption;      // "TorvanC3-250703-00345"
  std::string Port;
  std::uint32_t Speed = 0;
  std::chrono::system_clock::time_point Made;  // when the report was made

  // The whole parameter set, listed page by page as torvan show lists it.
  const params::TParameterImage* Parameters = nullptr;
  // Where Parameters came from, said above the listing ("controller").
  std::string ParametersSource;
  // The differences against a file (or anything else), when one was given.
  std::optional<editor::TComparison> Differences;

  // One status read.
  monitor::TStatusSummary Status;

  // Both logs as their page lists them, newest first.
  struct TLog {
    std::string Title;
    std::vector<std::string> Lines;
  };
  std::vector<TLog> Logs;

  // The controller link since it opened, up to the moment the report was made.
  diag::TLinkCounters Counters;
};

}  // namespace report
