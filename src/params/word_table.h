#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace params {

// The meaning of every word of the parameter image, as data that the pages, the files and
// the command line share. The suite stores and sends every word raw; an encoding only says
// how a page shows it.
enum class TEncoding {
  Volts,          // whole volts
  Seconds,        // shown mm:ss
  TenthsHz,       // 0.1 Hz
  Times5,         // the quantity divided by 5
  MinutesOfDay,   // 0..1439, shown HH:MM
  Code,           // an enumeration with its texts
  NameIndex,      // an index into names the controller sends
  Bits,           // a bit field
  Degrees,        // °C
  TenthsBar,      // 0.1 bar
  Count,          // a plain number
  TensOfHours,    // operating hours / 10
  Flag,           // 0 or 1
  Uninterpreted,  // read, compared, sent and saved like every word; no page shows it
};

// The pages that show a word (a word may appear on more than one).
enum TPages : unsigned {
  pgNone = 0,
  pgParameters = 1u << 0,      // mains, generator, engine operation, load and CT pages
  pgAuxiliary = 1u << 1,       // auxiliary inputs and outputs, engine types
  pgAnalogInputs = 1u << 2,    // analog inputs and sensor curves
  pgSchedules = 1u << 3,       // schedules, holidays, maintenance
  pgProtections = 1u << 4,     // engine-protection pages
  pgEventLog = 1u << 5,        // event log selection
  pgProductionTest = 1u << 6,  // factory test presets
  pgFileOnly = 1u << 7,        // exists in parameter files only
};

// Which names read from the controller a name index points into.
enum class TNameList { None, InputFunctions, OutputFunctions, EngineTypes };

struct TCode {
  std::uint16_t Value;
  const char* Text;
};

struct TBitText {
  std::uint8_t Bit;
  const char* Text;
};

struct TWordInfo {
  int Word = 0;
  const char* Caption = "";  // the text the pages show for it, where they name it
  std::string Meaning;       // what it is, in plain words
  TEncoding Encoding = TEncoding::Uninterpreted;
  const char* Unit = "";  // appended to the shown value
  std::span<const TCode> Codes;
  std::span<const TBitText> BitTexts;
  TNameList Names = TNameList::None;
  unsigned Pages = pgNone;
};

// Words 1..140 in order (entry 0 is word 1).
std::span<const TWordInfo> WordTable();
// Throws std::out_of_range for a word outside 1..140.
const TWordInfo& WordInfo(int Word);
// The text of a code word's value, or nullptr when the value is not one of its codes.
const char* CodeText(int Word, std::uint16_t Value);
// A raw value as a page shows it ("220 V", "01:30", "63.0 Hz", "500/5A", "1 (Contato NF)").
std::string FormatWord(int Word, std::uint16_t Raw);

// The display formats the pages share.
std::string mmss(unsigned V);    // "%2.2u:%2.2u" of V div 60 and V mod 60
std::string float1(unsigned V);  // V in tenths with one decimal: 605 -> "60.5"

}  // namespace params
