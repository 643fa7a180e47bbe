/*
 * Writes one service setting to the controller per run. AddServiceSettings registers the
 * sub-commands with CLI11, which parses their arguments into options kept on the heap; the
 * function it returns finds the child that was given and passes its options to RunServiceSetting.
 * That checks the values before any connection is made, then hands Send a job of two callbacks,
 * one that fills the page's controls and presses the button and one that words the report. A
 * refused value ends with 1, a missing controller or an unfinished write with 2.
 */
#include "cli/service_settings_command.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>

#include "app/controller_registers.h"
#include "cli/cli_session.h"
#include "editor/maintenance.h"
#include "factory/access_password.h"
#include "factory/redundancy_id.h"
#include "factory/text_packing.h"

namespace cli {

namespace {

using namespace std::chrono_literals;
using factory::TSettingsPages;

// What a text field would send, or a message saying why it cannot be sent. A secret's
// character is not named: its position is enough to find it, and the message may be read by
// others.
std::optional<std::string> TextRefusal(const std::string& Text, const std::string& Field,
                                       bool Secret) {
  const auto P = factory::PackText(Text);
  if (!P.Refusal) return std::nullopt;
  const auto& R = *P.Refusal;
  const std::string At = "character " + std::to_string(R.Position);
  if (R.Malformed) return Field + ": " + At + " is not valid UTF-8";
  return Field + ": " + (Secret ? At : factory::NameCharacter(R.Character) + " at " + At) +
         " does not fit into one byte (the controller takes characters 0..255)";
}

// What the controller's display shows of a text: its first 32 characters.
std::string Shown(const std::string& Text) {
  // Goes through the packed words and back, so the report repeats what the registers were given
  // and not what was typed: of a 40-character line the last 8 are missing.
  return factory::UnpackText(factory::PackText(Text).Words);
}

// A value that may be read from standard input ("-") so that it stays out of the command
// line and the shell's history.
bool Secret(std::string& Value, std::istream& In, std::ostream& Err, const char* What) {
  if (Value != "-") return true;
  // An empty line counts as read and leaves Value empty, which the caller's own check must judge;
  // only an input that ends before any character fails here.
  if (!std::getline(In, Value)) {
    Err << "torvan: no " << What << " on standard input\n";
    return false;
  }
  // getline drops the line feed only, so a line ending in CR LF would otherwise carry the carriage
  // return into the password.
  if (!Value.empty() && Value.back() == '\r') Value.pop_back();
  return true;
}

// The callbacks hold references to locals of RunServiceSetting. That works because Send calls both
// before it returns; a job stored for later would be left with dangling references.
struct TJob {
  const char* Name;
  // Puts the values into the page's controls and presses its button; false when nothing was
  // sent (the link closed under it).
  std::function<bool(suite::TForm1&)> Click;
  std::function<std::string()> Said;  // what was written, once it was
};

int Send(const TServiceSettingOptions& Options, const TJob& Job, std::ostream& Out,
         std::ostream& Err) {
  TSession S(Options.Port);
  // The seconds may have a fraction: 2.5 becomes 2500 ms, and anything below a millisecond is cut
  // off.
  if (!S.Connect(
          std::chrono::milliseconds(static_cast<long long>(Options.TimeoutSeconds * 1000)))) {
    Err << "no controller found\n";
    return 2;
  }
  // Has to come before the click: clearing afterwards could wipe out a failure of the job's own
  // request.
  S.Form.Requests.ClearFailure();
  if (!Job.Click(S.Form)) {
    Err << "torvan: " << Job.Name << " stopped: the link closed before anything was sent\n";
    return 2;
  }
  // Said is called only once Finish has succeeded, so a write that timed out or failed is not
  // reported as done.
  if (!S.Finish(60s, Job.Name, Err)) return 2;
  Out << Job.Said() << " (" << S.Where() << ")\n";
  return 0;
}

// Its message promises that nothing was written, so it may be used only before Send is called.
int Usage(std::ostream& Err, const std::string& Text) {
  Err << "torvan: " << Text << "; nothing written\n";
  return 1;
}

// Pads to four digits, so 10 gives 0x000A. A 16-bit word needs no more than that, and with the
// prefix and the closing zero byte it takes 7 of the 8 bytes.
std::string Hex(std::uint16_t W) {
  char B[8];
  std::snprintf(B, sizeof B, "0x%04X", unsigned(W));
  return B;
}

}  // namespace

// Each branch needs both the action's name and its number of values, and refuses bad values before
// Send opens the port.
int RunServiceSetting(const TServiceSettingOptions& Options, std::ostream& Out, std::ostream& Err,
                      std::istream& In) {
  const std::string& A = Options.Action;
  // A copy, because Secret replaces a "-" in place and Options is const. The callbacks below read
  // this copy, so they see the text that came from standard input.
  auto V = Options.Values;
  auto Want = [&](std::size_t N) { return V.size() == N; };

  if (A == "starts" && Want(1)) {
    const auto Starts = factory::NumberBoxWord(V[0]);
    // Tests whether there is a number at all, not its value, so a count of 0 is accepted.
    if (!Starts) return Usage(Err, "starts wants a number 0..65535, not \"" + V[0] + "\"");
    return Send(Options,
                {"starts",
                 [&](suite::TForm1& F) {
                   F.Model["NumberBox6"].Text = V[0];
                   return F.Settings.Button17Click();
                 },
                 [&] {
                   return "starts set to " + std::to_string(*Starts) + ": register " +
                          std::to_string(TSettingsPages::Starts) + " := " + std::to_string(*Starts);
                 }},
                Out, Err);
  }
  if (A == "password" && Want(1)) {
    // The words on and off are compared before standard input is read, so "on" arriving through
    // "-" is treated as a password and not as the switch.
    if (V[0] == "on") {
      return Send(Options,
                  {"password", [](suite::TForm1& F) { return F.Settings.Button19Click(); },
                   [] {
                     return "access password turned on: register " +
                            std::to_string(TSettingsPages::PasswordOn) + " := 1";
                   }},
                  Out, Err);
    }
    if (V[0] == "off") {
      return Send(Options,
                  {"password", [](suite::TForm1& F) { return F.Settings.Button21Click(); },
                   [] {
                     return "access password turned off: register " +
                            std::to_string(TSettingsPages::PasswordOff) + " := 0";
                   }},
                  Out, Err);
    }
    if (!Secret(V[0], In, Err, "password")) return 1;
    // The CRC serves only as the check here; the button gets the text itself. Unlike the message
    // for starts, this one does not quote the value, as it may be a mistyped password.
    if (!factory::PasswordCrc(V[0]))
      return Usage(Err, "password set wants on, off or a password of 5 digits (10000..65535)");
    return Send(
        Options,
        {"password",
         [&](suite::TForm1& F) {
           F.Model["NumberBox9"].Text = V[0];
           return F.Settings.Button20Click();
         },
         [] { return "access password changed: register 37543 := CRC of the new password"; }},
        Out, Err);
  }
  if (A == "maintenance-done" && Want(0)) {
    return Send(Options,
                {"maintenance-done", [](suite::TForm1& F) { return F.Settings.Button16Click(); },
                 [] {
                   return "periodic maintenance confirmed: register " +
                          std::to_string(reg::RemoteKey) +
                          " := " + std::to_string(editor::TMaintenance::Confirmation);
                 }},
                Out, Err);
  }
  if (A == "display" && Want(2)) {
    // Both lines are checked before anything is sent, so a bad second line does not leave the
    // display with only the first one changed.
    for (int K = 0; K < 2; ++K) {
      if (auto Why = TextRefusal(V[K], "LINE" + std::to_string(K + 1), false))
        return Usage(Err, "display: " + *Why);
    }
    return Send(Options,
                {"display",
                 [&](suite::TForm1& F) {
                   F.Settings.Edit32Change(V[0]);
                   F.Settings.Edit38Change(V[1]);
                   return F.Settings.SpeedButton126Click();
                 },
                 [&] {
                   return "display lines set to \"" + Shown(V[0]) + "\" and \"" + Shown(V[1]) +
                          "\": registers 16000..16031";
                 }},
                Out, Err);
  }
  if (A == "wifi" && Want(2)) {
    // Only the password can come from standard input; a network name of "-" is taken literally.
    if (!Secret(V[1], In, Err, "network password")) return 1;
    if (auto Why = TextRefusal(V[0], "SSID", false)) return Usage(Err, "wifi: " + *Why);
    // Passing true keeps the offending character out of the message, which then gives its position
    // only.
    if (auto Why = TextRefusal(V[1], "PASSWORD", true)) return Usage(Err, "wifi: " + *Why);
    return Send(Options,
                {"wifi",
                 [&](suite::TForm1& F) {
                   F.Model["EditSSID"].Text = V[0];
                   F.Model["EditPWD"].Text = V[1];
                   return F.Settings.EnviarClick();
                 },
                 [&] {
                   return "network set to \"" + Shown(V[0]) +
                          "\" with its password (not shown): registers 16200..16231";
                 }},
                Out, Err);
  }
  if (A == "partner" && Want(1)) {
    const auto Id = factory::ParsePartnerId(V[0]);
    if (Id.Kind == factory::TPartnerId::NotAnId)
      return Usage(Err,
                   "partner wants 0 or SM followed by 12 hexadecimal digits, not \"" + V[0] + "\"");
    // Group is the part that failed to parse, so the message can point at 4 digits instead of all
    // 12.
    if (Id.Kind == factory::TPartnerId::NotHexadecimal)
      return Usage(Err, "partner: \"" + Id.Group + "\" in " + V[0] +
                            " is not a hexadecimal number of 4 digits");
    return Send(Options,
                {"partner",
                 [&](suite::TForm1& F) {
                   F.Model["macaddress"].Text = V[0];
                   return F.Settings.SpeedButton128Click();
                 },
                 [&] {
                   const std::string Words = "registers 28001..28003 := " + Hex(Id.Words[0]) + " " +
                                             Hex(Id.Words[1]) + " " + Hex(Id.Words[2]);
                   return Id.Kind == factory::TPartnerId::Off
                              ? "redundant mode turned off: " + Words
                              : "redundancy partner set to " + factory::PartnerText(Id.Words) +
                                    ": " + Words;
                 }},
                Out, Err);
  }
  // CLI11 already enforces the counts set in AddServiceSettings, so this answers callers that fill
  // the options themselves, for instance display with a single line.
  Err << "torvan: service " << A << ": wrong number of arguments\n";
  return 1;
}

std::function<std::optional<int>()> AddServiceSettings(CLI::App& Service,
                                                       const TCommonOptions& Common) {
  struct TChild {
    CLI::App* Cmd;
    TServiceSettingOptions Options;
  };
  // CLI11 writes into these options during parsing, after this function has returned. The returned
  // function then holds the only lasting ownership, so the caller must keep it until parsing and
  // running are over.
  auto Children = std::make_shared<std::vector<TChild>>();
  // The options are bound by reference to elements of this vector, and Add returns references too.
  // Growing past the reserved size would move the elements and leave those references dangling, so
  // a seventh child needs a larger number here.
  Children->reserve(6);
  auto Add = [&](const char* Name, const char* Help) -> TChild& {
    Children->push_back({Service.add_subcommand(Name, Help), {}});
    TChild& C = Children->back();
    // The name doubles as the action, so it must match the text that RunServiceSetting compares
    // with.
    C.Options.Action = Name;
    Common(C.Cmd, C.Options.Port, C.Options.TimeoutSeconds);
    return C;
  };
  auto& Starts = Add("starts", "Set the controller's count of engine starts");
  Starts.Cmd->add_option("N", Starts.Options.Values, "0..65535")->required()->expected(1);
  auto& Password = Add("password", "Change, turn on or turn off the controller's access password");
  auto* Set = Password.Cmd->add_subcommand("set", "The new password, or on, or off");
  Password.Cmd->require_subcommand(1);
  // --port and the like are the parent's, wherever they stand.
  Set->fallthrough();
  // The value goes into the parent's options: "password set 12345" runs as the action password
  // with the single value 12345.
  Set->add_option("NNNNN", Password.Options.Values,
                  "5 digits (10000..65535; - reads them from standard input), on or off")
      ->required()
      ->expected(1);
  Add("maintenance-done", "Confirm that the periodic maintenance was done");
  auto& Display = Add("display", "Write the two lines the controller's display shows");
  Display.Cmd->add_option("LINE", Display.Options.Values, "LINE1 LINE2 (up to 32 characters each)")
      ->required()
      ->expected(2);
  auto& Wifi = Add("wifi", "Write the remote-monitoring module's network name and password");
  Wifi.Cmd
      ->add_option("CREDENTIALS", Wifi.Options.Values,
                   "SSID PASSWORD (- reads the password from standard input)")
      ->required()
      ->expected(2);
  auto& Partner = Add("partner", "Set the redundant-mode partner, or 0 to turn the mode off");
  Partner.Cmd->add_option("ID", Partner.Options.Values, "SM and 12 hexadecimal digits, or 0")
      ->required()
      ->expected(1);
  return [Children]() -> std::optional<int> {
    for (const TChild& C : *Children) {
      // Looking at the direct children is enough, since giving "password set" marks password as
      // parsed as well. An empty result tells the caller that none of these was given.
      if (C.Cmd->parsed()) return RunServiceSetting(C.Options, std::cout, std::cerr, std::cin);
    }
    return std::nullopt;
  };
}

}  // namespace cli
