#include "cli/cli_session.h"

#include <iostream>

#include "app/failure.h"
#include "diagnostics/trace_text.h"
#include "modbus/network_address.h"
#include "params/controller_requests.h"

namespace cli {

TLinkOptions& LinkOptions() {
  static TLinkOptions Options;
  return Options;
}

void ApplyLinkOptions(suite::TForm1& Form) {
  Form.Link.ModbusConnection1.SetCompleteFramesByLength(LinkOptions().Fast);
  Form.Meter.ModbusConnection3.SetCompleteFramesByLength(LinkOptions().Fast);
  Form.Link.ModbusConnection1.SetMaxRetries(LinkOptions().Tries);
}

std::string PlainCause(std::exception_ptr E) {
  try {
    std::rethrow_exception(E);
  } catch (const app::TFailure& F) {
    return F.Plain();
  } catch (const std::exception& F) {
    return F.what();
  } catch (...) {
    return "unknown failure";
  }
}

TSession::TSession(std::optional<std::string> Port)
    : Platform(std::move(Port)), Form(Loop, Platform) {
  // The core's failures in the command line's own words: a failure told in both languages
  // gives its English, never the window's sentence. A command that must say more (firmware)
  // installs its own handler.
  Loop.SetExceptionHandler(
      [](std::exception_ptr E) { std::cerr << "torvan: " << PlainCause(E) << '\n'; });
  Form.FormCreate();
  ApplyLinkOptions(Form);
  if (LinkOptions().Trace) {
    Form.Traffic.OnFrameSettled = [](const diag::TFrameRecord& Frame) {
      std::cerr << diag::TraceLine(Frame) << '\n';
    };
  }
}

TSession::~TSession() {
  Form.FormClose();
  if (LinkOptions().Trace || LinkOptions().Stats) {
    std::cerr << "link " << Form.Link.ModbusConnection1.Port() << ", "
              << Form.Link.ModbusConnection1.CustomBaudRate() << " bps:\n"
              << diag::CountersText(Form.Traffic.Counters());
  }
}

bool TSession::Connect(std::chrono::milliseconds Limit) {
  const auto Deadline = std::chrono::steady_clock::now() + Limit;
  const auto Found = [this] { return Form.Ident.Identifications > 0; };
  const auto& Link = Form.Link.ModbusConnection1;
  Form.Link.BUTTON1Click();
  for (;;) {
    const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(
        Deadline - std::chrono::steady_clock::now());
    if (Left <= std::chrono::milliseconds::zero()) break;
    Loop.RunUntil([&] { return Found() || !Form.Link.Scanning(); }, Left);
    if (Found()) return true;
    // The window's scan tries a gateway once (its serial speed is the gateway's, so there is
    // no other speed to try). Here the time to find the controller is the user's: a gateway
    // that took the connection but whose controller's reply was lost on a busy line is asked
    // again until that time is up. One that could not be reached at all is not.
    if (Form.Link.Scanning() || !modbus::IsNetworkAddress(Link.Port()) ||
        !Link.LastOpenError().empty())
      break;
    Form.Link.BUTTON1Click();
  }
  // A serial port that did not open was told by the port check; a gateway is only tried
  // here, and why it could not be reached (refused, unknown host, no answer) is the news.
  if (modbus::IsNetworkAddress(Link.Port()) && !Link.LastOpenError().empty())
    std::cerr << "torvan: " << Link.LastOpenError() << '\n';
  return false;
}

bool TSession::RunChain(std::chrono::milliseconds Limit) {
  return Loop.RunUntil([this] { return Form.Requests.Idle(); }, Limit);
}

bool TSession::Finish(std::chrono::milliseconds Limit, const char* Job, std::ostream& Err) {
  if (!RunChain(Limit)) {
    Err << "torvan: " << Job << " stopped: the controller did not finish within "
        << std::chrono::duration_cast<std::chrono::seconds>(Limit).count() << " s\n";
    return false;
  }
  if (const auto& Failure = Form.Requests.Failure()) {
    Err << "torvan: " << Job << " stopped: " << params::DescribeFailure(*Failure) << '\n';
    return false;
  }
  return true;
}

std::string TSession::Where() const {
  return Form.Model["modulo"].Text + " on " + Form.Link.ModbusConnection1.Port();
}

}  // namespace cli
