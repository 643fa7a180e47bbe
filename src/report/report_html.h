#pragma once

#include <string>

#include "report/report_content.h"

namespace report {

// The report as one HTML document that needs nothing else: the style is inline, there are
// no scripts, fonts, images or links to fetch. It prints on A4 with each long section on a
// page of its own. Every text from the controller or a file is escaped.
std::string ReportHtml(const TReportContent& Content);

// "2026-12-16 00:41:07 -0300": the local time of T with its offset from UTC.
std::string LocalTimeText(std::chrono::system_clock::time_point T);

}  // namespace report
