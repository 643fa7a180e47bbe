/*
 * Turns a controller's memory into indented JSON and back, and moves that text to and from disk.
 * Saving runs through StateJson, which draws on both the memory image and the register store, and
 * then writes the file as a whole. Loading copies the controller's present memory, lets ParseState
 * lay the keys it finds over that copy, and calls Restore only once the whole text has parsed. The
 * reading helpers report bad values by throwing; ParseState catches this and returns the reason as
 * text.
 */
#include "sim/state_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "files/whole_file.h"
#include "sim/text_codec.h"

namespace sim {

namespace {

using nlohmann::json;

// The text ends at the first zero byte or after Count registers, whichever comes first. The
// conversion at the end is needed because dump() throws on bytes that are not valid UTF-8.
std::string TextOf(const TRegisterStore& Store, std::uint16_t First, std::size_t Count) {
  std::string S = UnpackBytes(Store.Get(First, Count));
  // The suite pads texts with blanks to the block's size.
  while (!S.empty() && S.back() == ' ') S.pop_back();
  return Latin1ToUtf8(S);
}

// Three zero words mean no partner and give an empty string. Otherwise each word becomes four hex
// digits: 0x0012, 0xABCD, 0x0001 gives "SM0012ABCD0001". That is 14 characters and the closing
// zero, so 16 bytes are enough.
std::string PartnerOf(const TRegisterStore& Store) {
  const auto W = Store.Get(reg::PartnerFirst, 3);
  if (W[0] == 0 && W[1] == 0 && W[2] == 0) return "";
  char Text[16];
  std::snprintf(Text, sizeof Text, "SM%04X%04X%04X", W[0], W[1], W[2]);
  return Text;
}

// A braced list of pairs that each start with a string becomes a JSON object, not an array.
// ReadLog looks for these same three keys, so a change here needs one there.
json LogJson(const TEventLog& Log) {
  return {{"position", Log.Position()}, {"count", Log.Count()}, {"records", Log.Slots()}};
}

// Reads an unsigned number no larger than Max; raises with the key's name otherwise.
template <typename T>
T Number(const json& J, const std::string& Name,
         std::uint64_t Max = std::numeric_limits<T>::max()) {
  // Negative numbers, fractions and strings are not unsigned numbers to the JSON library, so they
  // fail the first test. The range is checked in 64 bits before the cast: 65536 for a 16-bit field
  // is refused instead of wrapping to 0.
  if (!J.is_number_unsigned() || J.get<std::uint64_t>() > Max)
    throw std::runtime_error("\"" + Name + "\" must be a whole number from 0 to " +
                             std::to_string(Max));
  return static_cast<T>(J.get<std::uint64_t>());
}

// Unlike the top level of the file, a log must be complete. All three keys are looked up first,
// because operator[] on a const JSON object must not be given a missing key.
void ReadLog(const json& J, const std::string& Name, TControllerMemory::TLogImage& Log) {
  if (!J.is_object()) throw std::runtime_error("\"" + Name + "\" must be an object");
  for (const char* Key : {"position", "count", "records"})
    if (!J.contains(Key)) throw std::runtime_error("\"" + Name + "\" lacks \"" + Key + "\"");
  Log.Position = Number<std::uint8_t>(J["position"], Name + ".position");
  Log.Count = Number<std::uint8_t>(J["count"], Name + ".count");
  const json& R = J["records"];
  if (!R.is_array()) throw std::runtime_error("\"" + Name + ".records\" must be an array");
  // The image arrives with the slots the controller already holds, so they are dropped first;
  // otherwise the file's records would be added after them.
  Log.Slots.clear();
  for (const auto& V : R) Log.Slots.push_back(Number<std::uint32_t>(V, Name + ".records[]"));
}

}  // namespace

std::string StateJson(const TController& C) {
  const TControllerMemory M = C.Memory();
  const TRegisterStore& S = C.Store();
  json J;
  if (C.Model().Name.empty()) {
    J["model"] = C.Model().Code;
  } else {
    J["model"] = C.Model().Name;
  }
  J["identification"] = C.Identification();
  J["mode"] = ModeName(M.Mode);
  J["hour_meter_seconds"] = M.HourMeterSeconds;
  J["maintenance_at_seconds"] = M.MaintenanceAtSeconds;
  J["starts"] = M.Starts;
  J["password_on"] = M.PasswordOn;
  // Starts as an explicit object: with no registers to write, a plain json value would be saved as
  // null, which ParseState refuses.
  json Regs = json::object();
  for (const auto& [Addr, Value] : M.Registers) Regs[std::to_string(Addr)] = Value;
  J["registers"] = Regs;
  J["failure_log"] = LogJson(C.FailureLog());
  J["event_log"] = LogJson(C.EventLog());
  J["texts"] = {{"display_line_1", TextOf(S, reg::DisplayFirst, 16)},
                {"display_line_2", TextOf(S, reg::DisplayFirst + 16, 16)},
                {"network_name", TextOf(S, reg::NetworkFirst, 16)},
                {"network_password", TextOf(S, reg::NetworkFirst + 16, 16)},
                {"partner", PartnerOf(S)}};
  return J.dump(2) + "\n";
}

// Memory is changed key by key as the text is read, so after a false return it may be partly
// updated. Callers should pass a copy they can throw away, as LoadStateFile does.
bool ParseState(const std::string& Text, TControllerMemory& M, std::string& Error) {
  try {
    const json J = json::parse(Text);
    if (!J.is_object()) throw std::runtime_error("the file must hold a JSON object");
    if (J.contains("mode")) {
      const json& Mode = J["mode"];
      if (!Mode.is_string() || !ParseMode(Mode.get<std::string>(), M.Mode))
        throw std::runtime_error("\"mode\" must be \"AUTO\", \"MANUAL\" or \"INIBIDO\"");
    }
    if (J.contains("hour_meter_seconds"))
      M.HourMeterSeconds = Number<std::uint32_t>(J["hour_meter_seconds"], "hour_meter_seconds");
    if (J.contains("maintenance_at_seconds"))
      M.MaintenanceAtSeconds =
          Number<std::uint32_t>(J["maintenance_at_seconds"], "maintenance_at_seconds");
    if (J.contains("starts")) M.Starts = Number<std::uint16_t>(J["starts"], "starts");
    if (J.contains("password_on")) {
      if (!J["password_on"].is_boolean())
        throw std::runtime_error("\"password_on\" must be true or false");
      M.PasswordOn = J["password_on"].get<bool>();
    }
    if (J.contains("registers")) {
      const json& R = J["registers"];
      if (!R.is_object()) throw std::runtime_error("\"registers\" must be an object");
      for (const auto& [Key, Value] : R.items()) {
        std::size_t End = 0;
        unsigned long Addr = 0;
        try {
          Addr = std::stoul(Key, &End, 10);
        } catch (const std::exception&) {
          // Zero can't match the length of a key that has characters, so "abc" is refused below.
          // An empty key does have length 0, hence the separate test for it. "12x" stops at 2 of 3
          // characters, and "-1" wraps to a huge number that the 0xFFFF limit catches.
          End = 0;
        }
        if (End != Key.size() || Key.empty() || Addr > 0xFFFF)
          throw std::runtime_error("\"" + Key + "\" is not a register number");
        M.Registers[static_cast<std::uint16_t>(Addr)] =
            Number<std::uint16_t>(Value, "registers." + Key);
      }
    }
    if (J.contains("failure_log")) ReadLog(J["failure_log"], "failure_log", M.FailureLog);
    if (J.contains("event_log")) ReadLog(J["event_log"], "event_log", M.EventLog);
  } catch (const std::exception& E) {
    Error = E.what();
    return false;
  }
  return true;
}

TLoadOutcome LoadStateFile(const std::string& Path, TController& Controller, std::string& Message) {
  std::ifstream In(Path, std::ios::binary);
  if (!In) {
    // errno still holds the reason for the failed open, so it is read before anything else can
    // change it. Only a file that does not exist counts as Missing; one that can't be opened for
    // another reason, such as its permissions, is Malformed.
    if (errno == ENOENT) return TLoadOutcome::Missing;
    Message = Path + ": " + std::strerror(errno);
    return TLoadOutcome::Malformed;
  }
  std::stringstream Text;
  Text << In.rdbuf();
  // Starting from the present memory is what lets a partial file keep the other values. An empty
  // file gives empty text, which fails to parse and so ends as Malformed.
  TControllerMemory M = Controller.Memory();
  std::string Why;
  if (!ParseState(Text.str(), M, Why) || !Controller.Restore(M, Why)) {
    Message = Path + ": " + Why;
    return TLoadOutcome::Malformed;
  }
  return TLoadOutcome::Loaded;
}

// Only a write error becomes a false return with a reason; other exceptions pass through to the
// caller.
bool SaveStateFile(const std::string& Path, const TController& Controller, std::string& Error) {
  try {
    // Only for its owner: the file holds the network password and the access password's CRC.
    files::WriteWholeFile(Path, StateJson(Controller), {.Mode = 0600});
  } catch (const files::TWriteError& E) {
    Error = Path + ": " + E.Reason();
    return false;
  }
  return true;
}

}  // namespace sim
