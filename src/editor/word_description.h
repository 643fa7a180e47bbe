#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "params/parameter_image.h"
#include "params/word_table.h"

namespace editor {

// One parameter word as the editor shows it: the page it is on, its caption there, and how a
// raw value reads (a value row with kind, multiplier, unit and limits; a choice with the
// texts of its codes or the controller's names; a bit word with the texts of its bits).
// Built from the word table and the pages' own tables.
struct TWordDescription {
  enum class TShow {
    Row,    // a value row
    Code,   // one of the word table's codes
    Names,  // an index into the names the controller sends
    Bits,   // the texts of the bits that are set
    Flag,   // a check box over the whole word: "Sim" when non-zero
    Raw,    // no page shows it: the word table's reading, or the number
  };

  int Word = 0;
  std::string Item;     // the tree item that opens its page; empty when no page shows it
  std::string Page;     // that page's title
  std::string Caption;  // as the page names it
  bool Interpreted = true;
  TShow Show = TShow::Raw;
  std::uint8_t Kind = 0;
  std::int32_t Mult = 1;
  std::string Unit;
  bool FixedLimits = false;
  std::uint16_t Lo = 0, Hi = 0;
  std::vector<std::pair<std::uint16_t, std::string>> Codes;
  params::TNameList Names = params::TNameList::None;
  std::vector<std::pair<int, std::string>> Bits;
};

// Words 1..140 in the order a listing shows them: page after page in the tree's order, each
// page's words as it shows them, then the words no page shows, those the suite does not
// interpret last.
const std::vector<TWordDescription>& WordDescriptions();
// Throws std::out_of_range for a word outside 1..140.
const TWordDescription& DescribeWord(int Word);

// The raw value of the word in Image as its page shows it: "220 V", "01:30", "63,0 Hz",
// "500/5A", "Contator Magnético", the controller's name of a function. A value that is none
// of the word's codes or names reads as the number followed by " (?)". Tenths take Decimal:
// the window's comma, or the point of the command line.
std::string ShownValue(const TWordDescription& D, std::uint16_t Raw,
                       const params::TParameterImage& Image, char Decimal = ',');
std::string ShownValue(const TWordDescription& D, const params::TParameterImage& Image,
                       char Decimal = ',');
// The heading a listing puts a word under: its page's title, or for words no page shows
// "Other words" ("Not interpreted by the suite" for those the suite does not read).
std::string ListingHeading(const TWordDescription& D);
// The caption a listing names a word by: the page's, or "word 97" for one not interpreted.
std::string ListingCaption(const TWordDescription& D);

// How the command line names a word in every message, as show lists it: "Parâmetros da
// Rede > Tensão Mínima (word 1)"; "word 97" for one the suite does not interpret.
std::string WordName(int Word);

// The limits of a value row as its labels show them ("180 … 240"); empty for other words.
std::string ShownLimits(const TWordDescription& D, const params::TParameterImage& Image,
                        char Decimal = ',');

}  // namespace editor
