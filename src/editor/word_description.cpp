/*
 * Builds one table that tells, for each parameter word from 1 to LastInFiles, where it is shown
 * and how its number becomes text. Build takes the words in page order through FromPage, then adds
 * those no page shows through Unpaged, interpreted ones first. The table is made on first use and
 * kept; ShownValue and ShownLimits combine an entry with what depends on the image, such as names
 * and limits, and the listing functions supply headings and captions.
 */
#include "editor/word_description.h"

#include <array>
#include <optional>
#include <stdexcept>

#include "editor/formatters.h"
#include "editor/page_layout.h"
#include "editor/parameter_pages.h"
#include "editor/value_rows.h"

namespace editor {

namespace {

using TShow = TWordDescription::TShow;

TWordDescription FromPage(const TPageWord& W) {
  const params::TWordInfo& Info = params::WordInfo(W.Word);
  TWordDescription D;
  D.Word = W.Word;
  D.Item = W.Item;
  D.Page = W.Title;
  D.Names = Info.Names;
  // A check box with a negative Bit stands for the word as a whole and becomes a Flag further
  // down.
  const bool BitBox = W.Check && W.Bit >= 0;
  // The page's caption comes first, then the word's own unless it is an empty string, then its
  // meaning.
  D.Caption = !W.Caption.empty() ? W.Caption : *Info.Caption ? Info.Caption : Info.Meaning;
  // The order decides: a row or check box on the page takes precedence over what the word's
  // encoding suggests.
  if (W.Row) {
    D.Show = TShow::Row;
    D.Kind = W.Kind;
    D.Mult = W.Mult;
    D.Unit = W.Unit;
    D.FixedLimits = W.FixedLimits;
    D.Lo = W.Lo;
    D.Hi = W.Hi;
  } else if (BitBox) {
    D.Show = TShow::Bits;
    D.Bits.emplace_back(W.Bit, W.Caption);
  } else if (W.Check) {
    D.Show = TShow::Flag;
  } else if (Info.Names != params::TNameList::None) {
    D.Show = TShow::Names;
  } else if (Info.Encoding == params::TEncoding::Code) {
    D.Show = TShow::Code;
  } else if (Info.Encoding == params::TEncoding::Bits) {
    D.Show = TShow::Bits;
  }
  for (const params::TCode& C : Info.Codes) D.Codes.emplace_back(C.Value, C.Text);
  // A single box keeps just its own bit here. Adding the word's other bit texts would make
  // ShownValue list bits instead of answering "Sim" or "Não".
  if (D.Show == TShow::Bits && !BitBox) {
    for (const params::TBitText& B : Info.BitTexts) D.Bits.emplace_back(B.Bit, B.Text);
  }
  return D;
}

// Page stays empty, which is how ListingHeading tells these words from those on a page.
TWordDescription Unpaged(int Word) {
  const params::TWordInfo& Info = params::WordInfo(Word);
  TWordDescription D;
  D.Word = Word;
  D.Caption = *Info.Caption ? Info.Caption : Info.Meaning;
  D.Interpreted = Info.Encoding != params::TEncoding::Uninterpreted;
  D.Names = Info.Names;
  // A bit word whose bits have no texts (the event selection) reads as its number.
  if (Info.Encoding == params::TEncoding::Bits && !Info.BitTexts.empty()) D.Show = TShow::Bits;
  for (const params::TCode& C : Info.Codes) D.Codes.emplace_back(C.Value, C.Text);
  for (const params::TBitText& B : Info.BitTexts) D.Bits.emplace_back(B.Bit, B.Text);
  return D;
}

std::vector<TWordDescription> Build() {
  constexpr int Last = params::TParameterImage::LastInFiles;
  // Holds the place of each word in All, empty while the word has none. Indexes are used because
  // pointers would dangle when the vector grows.
  std::array<std::optional<std::size_t>, Last + 1> At{};
  std::vector<TWordDescription> All;
  for (const TPageWord& W : PageWords()) {
    if (W.Word < 1 || W.Word > Last) continue;
    // The first page that shows a word makes its entry; a later one can only add a bit to it.
    if (!At[W.Word]) {
      At[W.Word] = All.size();
      All.push_back(FromPage(W));
    } else if (TWordDescription& D = All[*At[W.Word]];
               W.Check && W.Bit >= 0 && D.Show == TShow::Bits) {
      // The protection pages each show one bit of the same word: the word is no longer named
      // by one box.
      D.Bits.emplace_back(W.Bit, W.Caption);
      const params::TWordInfo& Info = params::WordInfo(W.Word);
      D.Caption = *Info.Caption ? Info.Caption : Info.Meaning;
    }
  }
  for (bool Interpreted : {true, false}) {
    for (int Word = 1; Word <= Last; ++Word) {
      if (At[Word]) continue;
      TWordDescription D = Unpaged(Word);
      if (D.Interpreted != Interpreted) continue;
      At[Word] = All.size();
      All.push_back(std::move(D));
    }
  }
  return All;
}

const std::vector<TWordDescription>& Table() {
  // Built once, on the first call, and constant from then on, so references handed out by
  // DescribeWord stay valid.
  static const std::vector<TWordDescription> T = Build();
  return T;
}

// The names a name index points into, and the highest index the image holds.
std::optional<std::string> Name(params::TNameList List, std::uint16_t V,
                                const params::TParameterImage& I) {
  const auto Pick = [V](const auto& Names, std::uint16_t Count) -> std::optional<std::string> {
    const int Capacity = static_cast<int>(Names.size());
    // The count held in the image and the size of the array together bound the index. Beyond that
    // there is no name, and ShownValue falls back to the number with "(?)".
    if (V > params::TParameterImage::LastName(Count, Capacity)) return std::nullopt;
    return Names[V];
  };
  switch (List) {
    case params::TNameList::InputFunctions:
      return Pick(I.StringEA, I.Hold[13]);
    case params::TNameList::OutputFunctions:
      return Pick(I.StringSA, I.Hold[14]);
    case params::TNameList::EngineTypes:
      return Pick(I.StringMot, I.Hold[15]);
    case params::TNameList::None:
      break;
  }
  return std::nullopt;
}

std::string Unknown(std::uint16_t V) {
  return std::to_string(V) + " (?)";
}

}  // namespace

const std::vector<TWordDescription>& WordDescriptions() {
  return Table();
}

// The table is in page order, not word order, hence the search. Word 0, negative numbers and words
// above LastInFiles throw.
const TWordDescription& DescribeWord(int Word) {
  for (const TWordDescription& D : Table()) {
    if (D.Word == Word) return D;
  }
  throw std::out_of_range("no parameter word " + std::to_string(Word));
}

std::string ShownValue(const TWordDescription& D, std::uint16_t Raw,
                       const params::TParameterImage& Image, char Decimal) {
  switch (D.Show) {
    case TShow::Row:
      switch (D.Kind) {
        case tipMinSec:
          return mmss(Raw);
        case tipTenths:
          return tenths(Raw, Decimal) + D.Unit;
        default:
          // Widened to 64 bits so that a full word times a large multiplier does not overflow an
          // int.
          return std::to_string(std::int64_t{Raw} * D.Mult) + D.Unit;
      }
    case TShow::Code:
      for (const auto& [Value, Text] : D.Codes) {
        if (Value == Raw) return Text;
      }
      return Unknown(Raw);
    case TShow::Names:
      if (auto N = Name(D.Names, Raw, Image)) return *N;
      return Unknown(Raw);
    case TShow::Flag:
      return Raw != 0 ? "Sim" : "Não";
    case TShow::Bits: {
      // A check box of one bit reads as the box does; several bits list those that are set.
      if (D.Bits.size() == 1 && (Raw & ~(1u << D.Bits[0].first)) == 0) {
        // Reached when no other bit is set: with bit 3 as the box, 8 reads "Sim" and 0 "Não",
        // while 9 goes on to the list below.
        return bitTest(Raw, D.Bits[0].first) ? "Sim" : "Não";
      }
      std::string Text;
      for (int Bit = 0; Bit < 16; ++Bit) {
        if (!bitTest(Raw, Bit)) continue;
        // A set bit without a text keeps its number: if only bit 0 of two described bits has the
        // text "A" and bit 2 has none, 5 can read "A; bit 2".
        std::string Name = "bit " + std::to_string(Bit);
        for (const auto& [B, T] : D.Bits) {
          if (B == Bit) Name = T;
        }
        Text += (Text.empty() ? "" : "; ") + Name;
      }
      return Text.empty() ? "—" : Text;
    }
    case TShow::Raw:
      break;
  }
  // Only Raw comes this far; the other cases have returned. A word that is not interpreted prints
  // as its plain number.
  return D.Interpreted ? params::FormatWord(D.Word, Raw) : std::to_string(Raw);
}

std::string ShownValue(const TWordDescription& D, const params::TParameterImage& Image,
                       char Decimal) {
  return ShownValue(D, Image.Parametro[static_cast<std::size_t>(D.Word)], Image, Decimal);
}

std::string ShownLimits(const TWordDescription& D, const params::TParameterImage& Image,
                        char Decimal) {
  if (D.Show != TShow::Row) return {};
  const auto W = static_cast<std::size_t>(D.Word);
  // Limits fixed by the page take precedence over those in the image, which may still be unread.
  const std::uint16_t Lo = D.FixedLimits ? D.Lo : Image.minVal[W];
  const std::uint16_t Hi = D.FixedLimits ? D.Hi : Image.maxVal[W];
  return LimitText(Lo, D.Kind, D.Mult, Decimal) + " … " + LimitText(Hi, D.Kind, D.Mult, Decimal);
}

std::string ListingHeading(const TWordDescription& D) {
  if (!D.Page.empty()) return D.Page;
  return D.Interpreted ? "Other words" : "Not interpreted by the suite";
}

std::string ListingCaption(const TWordDescription& D) {
  return D.Interpreted ? D.Caption : "word " + std::to_string(D.Word);
}

// An interpreted word without a page reads like "Other words > caption (word 12)"; one that is not
// interpreted is just "word 12". A number outside the table throws from DescribeWord.
std::string WordName(int Word) {
  const TWordDescription& D = DescribeWord(Word);
  const std::string Number = "word " + std::to_string(Word);
  if (!D.Interpreted) return Number;
  return ListingHeading(D) + " > " + D.Caption + " (" + Number + ")";
}

}  // namespace editor
