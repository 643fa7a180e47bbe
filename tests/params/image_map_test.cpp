// The register map and the word table: the data the pages, the files and the command line
// share.
#include <gtest/gtest.h>

#include <set>

#include "app/start_texts.h"
#include "params/register_map.h"
#include "params/word_table.h"

using namespace params;

// The cases stand on both sides of the block edges: 54 is the last word of block 1 and 55 the
// first of block 2, while 0 and 140 belong to no block.
TEST(RegisterMap, WordsFallIntoTheirBlocks) {
  const struct {
    int Word;
    int Block;  // 0: none
  } Cases[] = {{0, 0},   {1, 1},   {54, 1},  {55, 2},  {104, 2},
               {105, 3}, {130, 3}, {139, 3}, {140, 0}, {220, 0}};
  for (const auto& C : Cases) {
    const TWriteBlock* B = BlockOfWord(C.Word);
    // A null block is compared as 0, so a word without a block fails with a readable number and
    // not with a crash.
    EXPECT_EQ(B ? B->Number : 0, C.Block) << C.Word;
  }
  for (const TWriteBlock& B : WriteBlocks()) {
    // This compares addresses: BlockOfTag has to return the entry of the shared table itself. The
    // loop variable must stay a reference, since a copy would have another address.
    EXPECT_EQ(BlockOfTag(B.Tag), &B);
    if (B.Number < 4) {
      EXPECT_EQ(ParameterRegister(B.First), B.Start);
    }
  }
  EXPECT_EQ(BlockOfTag(tag::Neutral), nullptr);
  EXPECT_EQ(LowerLimitRegister(105), 1305);
  EXPECT_EQ(UpperLimitRegister(1), 2201);
  EXPECT_EQ(CurveRegister(25), 4025);
  EXPECT_EQ(HolidayRegister(16), 14096);
  EXPECT_EQ(DescribeRead(3004), "input function name 3");
  EXPECT_EQ(DescribeRead(3104), "output function name 3");
  EXPECT_EQ(DescribeRead(3201), "engine type name 0");
  EXPECT_EQ(DescribeRead(5120), "parameters, second part");
  EXPECT_EQ(DescribeRead(9999), "");
}

TEST(WordTable, CoversEveryWordAndMarksTheUninterpretedOnes) {
  std::set<int> Uninterpreted;
  // Counts along with the rows, so a gap, a duplicate or a swapped row fails at once. After word
  // 140 it stands at 141.
  int Expected = 1;
  for (const TWordInfo& W : WordTable()) {
    EXPECT_EQ(W.Word, Expected++);
    EXPECT_FALSE(W.Meaning.empty()) << W.Word;
    // Word 140 is left out of the set because it is checked on its own below, as a word for files
    // only.
    if (W.Encoding == TEncoding::Uninterpreted && W.Word != 140) Uninterpreted.insert(W.Word);
    if (W.Encoding == TEncoding::Code) {
      EXPECT_FALSE(W.Codes.empty()) << W.Word;
    }
  }
  EXPECT_EQ(Expected, 141);
  std::set<int> Listed = {62, 68, 72, 88, 89, 90, 116, 117, 118, 135, 136, 137, 138, 139};
  // Adds the twenty words 94 to 113 to the fourteen listed above.
  for (int W = 94; W <= 113; ++W) Listed.insert(W);
  EXPECT_EQ(Uninterpreted, Listed);
  EXPECT_EQ(WordInfo(140).Pages, pgFileOnly);
  EXPECT_EQ(WordInfo(45).Meaning, "function of auxiliary input 4");
  EXPECT_EQ(WordInfo(53).Meaning, "delay of auxiliary input 6");
  EXPECT_EQ(WordInfo(60).Names, TNameList::OutputFunctions);
  EXPECT_THROW(WordInfo(141), std::out_of_range);
}

TEST(WordTable, CaptionsAgreeWithThePageTexts) {
  app::TStartTexts Texts;
  Texts.Fill();
  // The page texts count from 0 and the words from 1, so word 28 is compared with txtPar[27].
  for (int K = 1; K <= 28; ++K) EXPECT_EQ(WordInfo(K).Caption, Texts.txtPar[K - 1]) << K;
}

// Each row pairs a raw word with its text. Times split at 60, so 75 reads 01:15, and hours run on
// past a day, so 6000 reads 100:00. Scaled words put the factor into the text: 630 is 63.0 Hz in
// tenths, and 40 is 200 A in steps of five.
TEST(WordTable, ValuesReadAsThePagesShowThem) {
  const struct {
    int Word;
    std::uint16_t Raw;
    const char* Shown;
  } Cases[] = {{1, 220, "220 V"},
               {2, 75, "01:15"},
               {8, 6000, "100:00"},
               {21, 630, "63.0 Hz"},
               {26, 40, "200 A"},
               {114, 100, "500/5A"},
               {87, 30, "150 kVA"},
               {69, 15, "1.5 Bar"},
               {84, 25, "250 h"},
               {119, 615, "10:15"},
               {7, 2, "2 (Disjuntor pulsoOn/Relé de mínima)"},
               {54, 2, "2 (Parar Imediadamente)"},
               {11, 9, "9"},
               {130, 0x8001, "0x8001"},
               {62, 7, "7"}};
  for (const auto& C : Cases) EXPECT_EQ(FormatWord(C.Word, C.Raw), C.Shown) << C.Word;
  EXPECT_STREQ(CodeText(125, 10), "Diariamente");
  // A code without a text gives a null pointer, so callers must test the result before using it as
  // a string.
  EXPECT_EQ(CodeText(125, 11), nullptr);
}
