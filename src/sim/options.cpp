/*
 * Turns the command line into a TSimOptions through CLI11. Plain values are bound straight to
 * their fields, while those that need converting, or whose absence matters, land in locals first
 * and are moved over once parsing has succeeded. The validators of the structured options call the
 * same parse functions as that later conversion, which is why it dereferences their results
 * without a test. Relations between options, such as the default speed of the meter, are settled
 * last, when the order on the command line no longer counts.
 */
#include "sim/options.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <optional>
#include <utility>
#include <vector>

#include "sim/models.h"

#include <cstdlib>

#include "sim/meter.h"

namespace sim {

// The %c catches anything after the second number, even a blank: "5=240" converts two items and
// passes, "5=240x" converts three and "5=" one, and both are refused.
std::optional<std::pair<std::uint16_t, std::uint16_t>> ParseClamp(const std::string& Text) {
  unsigned Word = 0, Max = 0;
  char Tail = 0;
  if (std::sscanf(Text.c_str(), "%u=%u%c", &Word, &Max, &Tail) != 2) return std::nullopt;
  // A limit of 0 is allowed and holds the word at 0; word 0 is not.
  if (Word < 1 || Word > 139 || Max > 0xFFFF) return std::nullopt;
  return std::pair{static_cast<std::uint16_t>(Word), static_cast<std::uint16_t>(Max)};
}

std::optional<TSimOptions::TMeterFloat> ParseMeterFloat(const std::string& Text) {
  const auto Eq = Text.find('=');
  // Both sides must have text, so "=5" and "18=" stop here, before the number parsers see an empty
  // string.
  if (Eq == std::string::npos || Eq == 0 || Eq + 1 == Text.size()) return std::nullopt;
  const std::string Reg = Text.substr(0, Eq), Value = Text.substr(Eq + 1);
  char* End = nullptr;
  const unsigned long R = std::strtoul(Reg.c_str(), &End, 10);
  // The digit test refuses the blanks and signs that strtoul would accept. A reading fills two
  // registers, so 98 is the last start: 98 + 1 = 99 is still below RegisterCount, while 99 would
  // spill over the end.
  if (*End != 0 || Reg.find_first_not_of("0123456789") != std::string::npos ||
      R + 1 >= TMeter::RegisterCount)
    return std::nullopt;
  // strtof itself understands "nan", "inf" and "-inf", so those readings need no case of their
  // own. End must reach the terminator, which refuses "220V".
  const float V = std::strtof(Value.c_str(), &End);
  if (*End != 0) return std::nullopt;
  return TSimOptions::TMeterFloat{static_cast<std::uint16_t>(R), V};
}

// Options should hold its defaults on entry, because a bound field whose option is absent is left
// alone. When the result is not -1, Options may be partly filled and is not meant to be used.
int ParseOptions(int Argc, const char* const* Argv, TSimOptions& Options) {
  CLI::App App{
      "torvan-sim: a simulated Torvan-series controller (or reference power meter) on a "
      "pseudo-terminal. Prints \"PORT <path>\" first, then serves until SIGINT or SIGTERM.",
      "torvan-sim"};
  // CLI11 runs the validators on given values, not on these defaults, so both must stay parseable
  // or the dereferences after the parse would hit an empty optional.
  std::string Model = "TorvanC";
  std::string Date = "2024-06-01";
  // 0 stands for "not given"; the range check of --baud starts at 1, so the user cannot enter it.
  std::uint32_t Baud = 0;
  App.add_option(
         "--model", Model,
         "TorvanB, TorvanC, TorvanD, TorvanF, Halden, HaldenM, or a number for another model code")
      ->check([](const std::string& V) {
        // CLI11 takes an empty string from a validator as success and any other text as the error
        // message.
        return ParseModel(V) ? std::string() : "unknown model \"" + V + "\"";
      });
  App.add_option("--variant", Options.Identity.Variant, "variant code (identification word 1)")
      ->check(CLI::Range(0, 65535));
  // The option's handle is kept so that its count can be asked later; the value alone cannot tell
  // a given serial number from an equal default.
  auto* Serial =
      App.add_option("--serial", Options.Identity.Serial, "serial number (identification word 2)")
          ->check(CLI::Range(0, 65535));
  App.add_option("--date", Date, "manufacturing date YYYY-MM-DD (identification word 3)")
      ->check([](const std::string& V) {
        return ParseDate(V) ? std::string()
                            : "not a date YYYY-MM-DD from 2000 to 2127: \"" + V + "\"";
      });
  App.add_option("--baud", Baud,
                 "the only speed it answers at (default 115200; 19200 with --meter)")
      ->check(CLI::Range(1u, 4000000u));
  App.add_flag("--pace", Options.Line.Pace,
               "send each reply's bytes at the line speed, as a real controller does, and take a "
               "firmware image no faster than the line carries it");
  App.add_option("--reply-delay", Options.Line.ReplyDelayMs, "answer this many milliseconds late")
      ->check(CLI::Range(0u, 60000u));
  App.add_flag("--silent", Options.Line.Silent, "never answer");
  App.add_option("--miss-first", Options.Line.MissFirst,
                 "say nothing to the first N requests (replies lost on the way)")
      ->check(CLI::NonNegativeNumber);
  App.add_option("--garble", Options.Line.GarbleEvery, "corrupt the check of every Nth reply")
      ->check(CLI::Range(1u, 1000000u));
  // 0 is a value this option accepts, so the number goes to a local and the option's count decides
  // whether it is passed on. --vanish-after, the ports and --gateway-stall-after work the same
  // way.
  std::uint64_t FailAfter = 0;
  auto* FailAfterOption =
      App.add_option("--fail-after", FailAfter,
                     "answer N replies, then fall silent for good (a controller that died)")
          ->check(CLI::NonNegativeNumber);
  std::uint64_t VanishAfter = 0;
  auto* VanishAfterOption =
      App.add_option("--vanish-after", VanishAfter,
                     "answer N replies, then end at the next request, the port with it (a "
                     "pulled cable)")
          ->check(CLI::NonNegativeNumber);
  // The raw texts are collected here and converted after the parse; the validator has by then
  // accepted each of them.
  std::vector<std::string> Exceptions;
  App.add_option("--exception-at", Exceptions,
                 "REG[=CODE]: every request touching register REG gets exception CODE (default "
                 "4, server device failure); repeatable")
      ->check([](const std::string& V) {
        return ParseExceptionAt(V)
                   ? std::string()
                   : "not REG or REG=CODE with REG 0..65535 and CODE 1..127: \"" + V + "\"";
      });
  std::vector<std::string> Lies;
  App.add_option("--lie-at", Lies,
                 "REG=VALUE: every read of register REG answers VALUE, whatever it holds (a "
                 "controller that lies); repeatable")
      ->check([](const std::string& V) {
        return ParseLieAt(V) ? std::string()
                             : "not REG=VALUE with REG and VALUE 0..65535: \"" + V + "\"";
      });
  App.add_option("--state", Options.StatePath,
                 "load the registers from FILE and write them back after every write; a FILE "
                 "that cannot be read stops the simulator and is left as it is");
  App.add_flag("--reset-state", Options.ResetState,
               "start from factory settings when the --state FILE cannot be read, and replace "
               "it at the first write");
  App.add_option("--firmware-out", Options.FirmwareOut,
                 "where a firmware image received by the loader goes");
  App.add_option("--loader-stall-at", Options.LoaderFaults.StallAt,
                 "loader: once BYTES of an image arrived, ask for nothing more (the loader hangs)");
  App.add_option("--loader-flood-at", Options.LoaderFaults.FloodAt,
                 "loader: once BYTES of an image arrived, ask for every chunk left at once and "
                 "read nothing more (the sender's writes block)");
  App.add_option("--link", Options.LinkPath, "also make PATH a symbolic link to the port");
  std::uint16_t TcpPort = 0, RtuTcpPort = 0;
  auto* TcpOption = App.add_option("--tcp", TcpPort,
                                   "serve behind a Modbus TCP gateway on this TCP port (0: any "
                                   "free one); the PORT line then gives tcp://HOST:PORT");
  auto* RtuTcpOption = App.add_option("--rtu-tcp", RtuTcpPort,
                                      "serve behind a transparent gateway passing RTU bytes "
                                      "over TCP on this port (0: any free one)");
  // CLI11 reports an error when both are given, so at most one of the two ports is set below.
  TcpOption->excludes(RtuTcpOption);
  // capture_default_str reads Options.Bind at this moment, so the help shows whatever address the
  // caller's Options came with.
  App.add_option("--bind", Options.Bind, "the address the gateway listens on")
      ->capture_default_str();
  std::uint64_t StallAfter = 0;
  auto* StallOption =
      App.add_option("--gateway-stall-after", StallAfter,
                     "with --tcp or --rtu-tcp: the gateway passes N queries, then keeps the "
                     "connection open and answers nothing more (a hung device server)")
          ->check(CLI::NonNegativeNumber);
  App.add_flag("--meter", Options.Meter,
               "be the reference power meter (19200 baud, input registers)");
  App.add_option("--volts", Options.Volts, "meter: phase-to-neutral volts of all three phases")
      ->check(CLI::Range(0.0, 100000.0));
  App.add_option("--amps", Options.Amps, "meter: amperes of all three phases")
      ->check(CLI::Range(0.0, 100000.0));
  std::vector<std::string> Clamps;
  App.add_option("--clamp", Clamps,
                 "WORD=MAX: parameter word WORD (1..139) keeps at most MAX when written, as a "
                 "controller applying its own limit does; repeatable")
      ->check([](const std::string& V) {
        return ParseClamp(V) ? std::string()
                             : "not WORD=MAX with WORD 1..139 and MAX 0..65535: \"" + V + "\"";
      });
  std::vector<std::string> Floats;
  App.add_option("--meter-float", Floats,
                 "meter: REG=VALUE puts the reading VALUE (nan and inf too) in registers REG and "
                 "REG+1; repeatable")
      ->check([](const std::string& V) {
        return ParseMeterFloat(V) ? std::string()
                                  : "not REG=VALUE with REG 0..98 and a number: \"" + V + "\"";
      });
  // The range ends at 99, one above that of --meter-float, because a read may start at the last
  // register while a two-register reading may not.
  App.add_option("--meter-refuse", Options.MeterRefusals,
                 "meter: reads that start at this register get an exception reply; repeatable")
      ->check(CLI::Range(0, TMeter::RegisterCount - 1));
  try {
    App.parse(Argc, Argv);
  } catch (const CLI::ParseError& E) {
    // Help is no failure; every usage error exits 1, as torvan's do.
    return App.exit(E) == 0 ? 0 : 1;
  }
  Options.Identity.ModelCode = *ParseModel(Model);
  Options.Identity.Made = *ParseDate(Date);
  Options.SerialGiven = Serial->count() > 0;
  // Either gateway option satisfies this one, so the test is made by hand on the counts, and port
  // 0 still counts as given.
  if (StallOption->count() > 0) {
    if (TcpOption->count() == 0 && RtuTcpOption->count() == 0) {
      std::cerr << "torvan-sim: --gateway-stall-after needs --tcp or --rtu-tcp\n";
      return 1;
    }
    Options.GatewayStallAfter = StallAfter;
  }
  if (TcpOption->count() > 0) Options.TcpPort = TcpPort;
  if (RtuTcpOption->count() > 0) Options.RtuTcpPort = RtuTcpPort;
  if (FailAfterOption->count() > 0) Options.Line.FailAfter = FailAfter;
  if (VanishAfterOption->count() > 0) Options.Line.VanishAfter = VanishAfter;
  for (const auto& E : Exceptions) Options.Line.Exceptions.push_back(*ParseExceptionAt(E));
  for (const auto& L : Lies) Options.Line.Lies.push_back(*ParseLieAt(L));
  // insert keeps the first entry of a word: after "5=240" a second "5=100" changes nothing. The
  // lists around it keep repeated entries in the order given.
  for (const auto& C : Clamps) Options.Clamps.insert(*ParseClamp(C));
  for (const auto& F : Floats) Options.MeterFloats.push_back(*ParseMeterFloat(F));
  // An explicit speed wins, then the meter's, then the controller's: --meter alone gives 19200,
  // and --meter with --baud 9600 gives 9600.
  Options.Line.Baud = Baud != 0 ? Baud : Options.Meter ? MeterBaud : ControllerBaud;
  // -1 cannot be mistaken for the exit codes returned above, 0 and 1.
  return -1;
}

}  // namespace sim
