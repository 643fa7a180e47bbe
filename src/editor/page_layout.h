#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace editor {

// Where a page puts one parameter word and how it shows it: what each page class already
// holds in the tables its tree items build from, handed out so that a listing or a compare
// reads the words as the pages do.
struct TPageWord {
  int Word = 0;
  std::string Item;     // the tree item that opens the page ("TreeMinrede")
  std::string Title;    // the page's title
  std::string Caption;  // the text beside the word on the page; empty: the word table's
  // A value row: display kind (tipScaled, tipMinSec, tipTenths), multiplier and unit. Any
  // other word is a choice whose texts are the word table's (or the controller's names).
  bool Row = false;
  std::uint8_t Kind = 0;
  std::int32_t Mult = 1;
  std::string Unit;
  // A page that fixes the limits itself (time of day: 00:00 .. 23:59) instead of minVal/maxVal.
  bool FixedLimits = false;
  std::uint16_t Lo = 0, Hi = 0;
  // A check box that shows one bit of the word (-1: the whole word, checked when non-zero).
  bool Check = false;
  int Bit = -1;
};

// The parameter tree's items that open editor pages, in the tree's order.
struct TTreeItem {
  const char* Name;
  const char* Text;
};
std::span<const TTreeItem> EditorTreeItems();

// Every word every editor page shows, page after page in the tree's order; a word shown on
// several pages (a bit of word 134 on each protection page) appears once for each.
const std::vector<TPageWord>& PageWords();

}  // namespace editor
