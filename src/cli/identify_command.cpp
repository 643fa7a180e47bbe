/*
 * Runs one scan through a TSession and prints the identity that the scan left in the form: the
 * identification words in Hold, and the port, speed and caption from the link and model page.
 * Nothing is read from these until Connect succeeds. The text and JSON branches share the same
 * values but differ in when the speed appears.
 */
#include "cli/identify_command.h"

#include <chrono>
#include <cstdio>

#include "app/identification.h"
#include "cli/cli_session.h"
#include "cli/json_text.h"
#include "loop/std_event_loop.h"
#include "modbus/network_address.h"
#include "suite/main_form.h"

namespace cli {

int RunIdentify(const TIdentifyOptions& Options, std::ostream& Out, std::ostream& Err) {
  // A session like every other command's, so that --trace and --stats see the scan too.
  TSession S(Options.Port);
  // The time-out becomes whole milliseconds before the scan: 2.5 s gives 2500, and a fraction of a
  // millisecond is cut off.
  if (!S.Connect(
          std::chrono::milliseconds(static_cast<long long>(Options.TimeoutSeconds * 1000)))) {
    Err << "no controller found\n";
    return 2;
  }
  const auto& Form = S.Form;
  const auto& Id = Form.Ident;
  // FindModel gives null for a code it does not list; a code of 99 would then print as "unknown
  // model 99" rather than fail.
  const auto* Known = app::FindModel(Id.Hold[0]);
  const std::string Model = Known ? Known->Name : "unknown model " + std::to_string(Id.Hold[0]);
  const std::string Port = Form.Link.ModbusConnection1.Port();
  const auto Speed = Form.Link.ModbusConnection1.CustomBaudRate();
  const std::string Caption = Form.Model["modulo"].Text;
  if (Options.Json) {
    // A JSON reader gets the speed even behind a gateway, where the text form leaves it out.
    Out << "{\"port\": " << JsonText(Port) << ", \"speed\": " << Speed
        << ", \"model\": " << JsonText(Model) << ", \"modelCode\": " << Id.Hold[0]
        << ", \"variant\": " << Id.Hold[1] << ", \"serial\": " << Id.Hold[2]
        << ", \"date\": " << JsonText(PackedDate(Id.Hold[3]))
        << ", \"dateValid\": " << (DateProblem(Id.Hold[3]).empty() ? "true" : "false")
        << ", \"caption\": " << JsonText(Caption) << "}\n";
  } else {
    // Behind a gateway the line's speed is the gateway's setting, which we neither set nor see.
    Out << "port     " << Port;
    if (!modbus::IsNetworkAddress(Port)) Out << "\nspeed    " << Speed;
    Out << "\nmodel    " << Model << "\nvariant  " << Id.Hold[1] << "\nserial   " << Id.Hold[2]
        << "\ndate     " << PackedDate(Id.Hold[3]);
    if (const auto Problem = DateProblem(Id.Hold[3]); !Problem.empty())
      Out << "  (not a calendar date: the controller reports " << Problem << ")";
    Out << "\ncaption  " << Caption << "\n";
  }
  return 0;
}

}  // namespace cli
