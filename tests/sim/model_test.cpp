// The per-model contents: identification and capability words, model names, dates, the
// function and engine names and their Latin-1 blocks.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "sim/identification.h"
#include "sim/models.h"
#include "sim/name_tables.h"
#include "sim/text_codec.h"

using namespace sim;

namespace {

// N must be 0 to 15: the cast keeps 16 bits, so a higher bit would silently become zero. Bit(14)
// is 0x4000.
constexpr std::uint16_t Bit(int N) {
  return static_cast<std::uint16_t>(1u << N);
}

// Argument is the text given to ParseModel. Name is empty for a code that is accepted as a number
// but has no model name.
struct TModelCase {
  const char* Argument;
  std::uint16_t Code;
  const char* Name;
  bool EnginePages;  // word 18 bit 6 ("Tipo de Motor") and the analog inputs
  bool Holidays;     // word 18 bit 14
  bool Mains;        // word 17 bit 0
};
// Test names show the model, not a dump of the case's bytes.
void PrintTo(const TModelCase& C, std::ostream* Os) {
  *Os << C.Argument;
}

class ModelIdentification : public testing::TestWithParam<TModelCase> {};

TEST_P(ModelIdentification, BlockCarriesTheUnitAndItsModelsCapabilities) {
  const auto& C = GetParam();
  // The rest of the test works from the code, so a wrong parse ends it here. An empty result never
  // equals a code, so a refused name fails too.
  ASSERT_EQ(ParseModel(C.Argument), C.Code);
  const TModelInfo M = ModelOf(C.Code);
  EXPECT_EQ(M.Name, C.Name);
  const TIdentity Id{C.Code, 12, 345, {2024, 7, 3}};
  const TIdentificationBlock W = IdentificationBlock(Id, M);
  EXPECT_EQ(W[0], C.Code);
  EXPECT_EQ(W[1], 12);
  EXPECT_EQ(W[2], 345);
  // The date is packed as years since 2000 from bit 9, the month from bit 5 and the day in the low
  // five bits: 12288 + 224 + 3 = 12515.
  EXPECT_EQ(W[3], (24 << 9) | (7 << 5) | 3);
  EXPECT_EQ((W[18] & Bit(6)) != 0, C.EnginePages);
  // Any one of the three bits is enough where the engine pages exist; where they do not, all three
  // must be clear.
  EXPECT_EQ((W[18] & (Bit(10) | Bit(11) | Bit(12))) != 0, C.EnginePages);
  EXPECT_EQ((W[18] & Bit(14)) != 0, C.Holidays);
  EXPECT_EQ((W[17] & Bit(0)) != 0, C.Mains);
  // The suite reads names 0 .. word 13/14/15 and takes only blocks 3001..3020, 3101..3120
  // and 3201..3220; its lists hold 20 inputs, 15 outputs and 10 engine types.
  EXPECT_EQ(W[13], M.MaxInputFunction);
  EXPECT_LE(W[13], 19);
  EXPECT_LE(W[14], 15);
  EXPECT_LE(W[15], 10);
  // The words hold the highest index, not a count, so the table must be strictly longer: a word of
  // 19 needs 20 names.
  EXPECT_LT(W[13], Names(TNameKind::InputFunction).size());
  EXPECT_LT(W[14], Names(TNameKind::OutputFunction).size());
  EXPECT_LT(W[15], Names(TNameKind::EngineType).size());
  // The sensor switches are input functions the unit names.
  EXPECT_LE(W[23] >> 8, W[13]);
  // Word 23 carries two function numbers, one in each byte, and both must lie within the named
  // range.
  EXPECT_LE(W[23] & 0xFF, W[13]);
  EXPECT_LE(W[24] & 0xFF, W[13]);
}

// The row "haldenm" shows that case does not matter. The last two rows give plain codes, in
// hexadecimal and in decimal, that have no name and yet get every capability.
INSTANTIATE_TEST_SUITE_P(
    Family, ModelIdentification,
    testing::Values(TModelCase{"TorvanB", 0x6805, "TorvanB", true, false, true},
                    TModelCase{"TorvanC", 0x6807, "TorvanC", true, true, true},
                    TModelCase{"TorvanD", 0x6804, "TorvanD", false, true, true},
                    TModelCase{"TorvanF", 0x6803, "TorvanF", true, false, false},
                    TModelCase{"Halden", 0x6808, "Halden", true, false, true},
                    TModelCase{"haldenm", 0x6809, "HaldenM", true, true, true},
                    TModelCase{"0x6806", 0x6806, "", true, true, true},
                    TModelCase{"4660", 4660, "", true, true, true}),
    [](const auto& Info) {
      // A test name may not be empty, so a nameless model becomes Code followed by its number, as
      // in Code26630 for 0x6806.
      return std::string(Info.param.Name[0] ? Info.param.Name : "Code") +
             std::to_string(Info.param.Code);
    });

TEST(Models, CapabilityWordsTellTheModelsApart) {
  std::set<std::tuple<std::uint16_t, std::uint16_t, std::uint16_t>> Seen;
  for (const std::uint16_t Code : {0x6803, 0x6804, 0x6805, 0x6807, 0x6808, 0x6809}) {
    const TModelInfo M = ModelOf(Code);
    // Inserting fails when the same three words are already in the set, so two models that cannot
    // be told apart are caught here.
    EXPECT_TRUE(Seen.emplace(M.Features[0], M.Features[1], M.Features[2]).second) << M.Name;
  }
  // One model offers everything the suite has pages for.
  const TModelInfo C = ModelOf(0x6807);
  const std::uint16_t Wanted = Bit(7) | Bit(8) | Bit(9) | Bit(10) | Bit(11) | Bit(12) | Bit(14);
  EXPECT_EQ(C.Features[1] & Wanted, Wanted);
  EXPECT_EQ(C.Features[2] & 3, 3) << "remote monitoring and redundant mode";
}

TEST(Models, NamesThatAreNotModels) {
  // The numbers 65536 and 0x1FFFF are well formed but exceed 16 bits. The other entries check that
  // the whole text must match, without a blank before it or letters after it.
  for (const char* Bad : {"", "Torvan", "TorvanE", "-1", "65536", "12abc", "0x1FFFF", " TorvanC"})
    EXPECT_FALSE(ParseModel(Bad)) << Bad;
}

TEST(Dates, OnlyRealDatesThatFitTheWord) {
  // The year has seven bits, which gives 2000 to 2127. The pairs around those limits, the leap day
  // and the fixed width of month and day each get a row.
  const std::pair<const char*, bool> Cases[] = {
      {"2024-07-03", true},  {"2000-01-01", true},   {"2127-12-31", true},  {"2024-02-29", true},
      {"2023-02-29", false}, {"2024-04-31", false},  {"1999-12-31", false}, {"2128-01-01", false},
      {"2024-7-3", false},   {"2024-07-03x", false}, {"2024/07/03", false}, {"", false}};
  for (const auto& [Text, Valid] : Cases) EXPECT_EQ(ParseDate(Text).has_value(), Valid) << Text;
  // The last date that fits fills all seven year bits: 65024 + 384 + 31 = 65439, still within one
  // register.
  EXPECT_EQ(PackDate({2127, 12, 31}), (127 << 9) | (12 << 5) | 31);
}

TEST(Names, EveryNameFitsItsBlockWithItsEndingZeroByte) {
  for (const auto& Block : NameBlocks) {
    const auto& Table = Names(Block.Kind);
    for (unsigned N = 0; N < Table.size(); ++N) {
      const std::string Latin1 = Utf8ToLatin1(Table[N]);
      // The bound is strict to leave a byte for the ending zero: a block of 15 registers is 30
      // bytes and takes at most 29 letters.
      EXPECT_LT(Latin1.size(), 2u * Block.Registers) << Table[N];
      // The codec writes a question mark for a letter it cannot convert, so no name in the tables
      // may contain a real one either.
      EXPECT_EQ(Latin1.find('?'), std::string::npos) << Table[N] << " has a letter Latin-1 lacks";
      const auto Words = NameWords(Block.Kind, N);
      ASSERT_EQ(Words.size(), Block.Registers);
      EXPECT_EQ(UnpackBytes(Words), Latin1);
    }
  }
}

TEST(Names, PortugueseLettersGoAsSingleLatin1Bytes) {
  // "Não Utilizada": N, ã (0xE3), o, blank, ...
  const auto Words = NameWords(TNameKind::InputFunction, 0);
  // Each word holds two characters, the first in the high byte: N is 0x4E and the single byte 0xE3
  // follows.
  EXPECT_EQ(Words[0], 0x4EE3);
  EXPECT_EQ(Words[1], 0x6F20);
  // "Parada de Emergência" is 20 bytes: the zero byte opens word 10.
  const auto Emergency = NameWords(TNameKind::InputFunction, 1);
  // Characters 18 and 19 share word 9, which leaves nothing for word 10 but zero.
  EXPECT_EQ(Emergency[9], 0x6961);  // "ia"
  EXPECT_EQ(Emergency[10], 0);
}

TEST(TextCodec, Latin1AndUtf8) {
  // The degree sign's byte and the C are separate literals because a hexadecimal escape takes
  // every hexadecimal digit that follows, and C is one.
  const std::pair<std::string, std::string> Cases[] = {{"Não", "N\xE3o"},
                                                       {"Bóia", "B\xF3ia"},
                                                       {"ºC",
                                                        "\xBA"
                                                        "C"},
                                                       {"plain", "plain"},
                                                       {"", ""}};
  for (const auto& [Utf8, Latin1] : Cases) {
    EXPECT_EQ(Utf8ToLatin1(Utf8), Latin1) << Utf8;
    EXPECT_EQ(Latin1ToUtf8(Latin1), Utf8) << Utf8;
  }
  // One question mark stands for the whole character, although the euro sign takes three bytes in
  // UTF-8.
  EXPECT_EQ(Utf8ToLatin1("€1"), "?1") << "beyond Latin-1";
  EXPECT_EQ(Utf8ToLatin1("\xC3"), "?") << "cut sequence";
  // Only the stray lead byte is replaced; the b after it is not swallowed as part of a sequence.
  EXPECT_EQ(Utf8ToLatin1("a\xE3"
                         "b"),
            "a?b")
      << "stray byte";
  // Every byte value but zero makes the round trip, so the codec may not lose or merge any of
  // them.
  std::string All;
  for (int B = 1; B < 256; ++B) All += static_cast<char>(B);
  EXPECT_EQ(Utf8ToLatin1(Latin1ToUtf8(All)), All);
}

TEST(TextCodec, PackingPutsTheFirstCharacterHigh) {
  // A short text is filled up with zero bytes, while in the next check a long one is cut to the
  // registers given: six letters into two registers leave four.
  EXPECT_EQ(PackBytes("ABC", 3), (std::vector<std::uint16_t>{0x4142, 0x4300, 0x0000}));
  EXPECT_EQ(PackBytes("ABCDEF", 2), (std::vector<std::uint16_t>{0x4142, 0x4344}));
  // Unpacking stops at the first zero byte, so the 0x4445 after it must not show.
  EXPECT_EQ(UnpackBytes({0x4142, 0x4300, 0x4445}), "ABC");
}

}  // namespace
