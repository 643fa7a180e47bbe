// Compares of two and three parameter sets: which words differ, how each side reads, which
// side changed a word, and the warning for sets of different controller variants.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/parameter_compare.h"

using editor::CompareSides;
using editor::TCompareSide;

namespace {

// A parameter set with its own identification block.
struct TSet {
  params::TParameterImage::THold Hold{};
  // Declared after Hold because members are built in that order and the image is given Hold. The
  // constructor writes the variant into Hold[1] later, and a compare still finds it through the
  // image, so Hold has to live as long as Image.
  params::TParameterImage Image{Hold};
  explicit TSet(std::uint16_t Variant = 3) {
    Hold[1] = Variant;
    // Each word holds its own number, so two new sets are equal and an untouched value is easy to
    // tell: word 1 reads 1 V.
    for (int W = 1; W <= 140; ++W) Image.Parametro[W] = static_cast<std::uint16_t>(W);
  }
};

// Keeps the order of the list, which is part of what the tests check.
std::vector<int> Words(const editor::TComparison& C) {
  std::vector<int> W;
  for (const auto& D : C.Differences) W.push_back(D.Word->Word);
  return W;
}

TEST(ParameterCompare, TwoSidesListTheWordsThatDifferInPageOrderWithBothShownValues) {
  TSet A, B;
  B.Image.Parametro[115] = 100;  // "TC do Gerador", late in the tree
  B.Image.Parametro[1] = 220;    // mains "Tensão Mínima", first
  B.Image.Parametro[7] = 0;      // "Tipo de Chaveamento"
  B.Image.Parametro[62] = 9;     // not interpreted, listed at the end
  B.Image.Parametro[140] = 9;    // never sent: not compared
  const TCompareSide Sides[] = {{"a.par", &A.Image}, {"b.par", &B.Image}};
  const auto C = CompareSides(Sides);
  EXPECT_FALSE(C.Equal());
  EXPECT_TRUE(C.Warnings.empty());
  EXPECT_EQ(Words(C), (std::vector<int>{1, 7, 115, 62}));
  EXPECT_EQ(C.Differences[0].Shown, (std::vector<std::string>{"1 V", "220 V"}));
  // 7 is no known switch type, so the number is shown with a question mark, while 0 has a text.
  // The ratios count in fives: 115 * 5 = 575 and 100 * 5 = 500.
  EXPECT_EQ(C.Differences[1].Shown, (std::vector<std::string>{"7 (?)", "Contator Magnético"}));
  EXPECT_EQ(C.Differences[2].Shown, (std::vector<std::string>{"575/5A", "500/5A"}));
  EXPECT_EQ(C.Differences[3].Raw, (std::vector<std::uint16_t>{62, 9}));
  // With two sides there is no base, so neither can be named as the one that changed the word.
  EXPECT_TRUE(C.Differences[0].ChangedBy.empty());

  const TCompareSide Same[] = {{"a.par", &A.Image}, {"again.par", &A.Image}};
  EXPECT_TRUE(CompareSides(Same).Equal());
}

TEST(ParameterCompare, ThreeSidesSayWhichSideChangedAWordFromTheBase) {
  TSet Base, Mine, Theirs;
  Mine.Image.Parametro[1] = 200;    // only B
  Theirs.Image.Parametro[3] = 250;  // only C
  Mine.Image.Parametro[9] = 190;    // both, alike
  Theirs.Image.Parametro[9] = 190;
  Mine.Image.Parametro[12] = 250;  // both, differently
  Theirs.Image.Parametro[12] = 260;
  // The first side is the base, and the other two are each held against it.
  const TCompareSide Sides[] = {
      {"base.par", &Base.Image}, {"mine.par", &Mine.Image}, {"controller", &Theirs.Image}};
  const auto C = CompareSides(Sides);
  ASSERT_EQ(Words(C), (std::vector<int>{1, 3, 9, 12}));
  // Words 9 and 12 were both changed on two sides. Word 9 is 190 on both, word 12 is 250 against
  // 260, so just the latter gets the addition.
  const char* const Changed[] = {"mine.par", "controller", "mine.par and controller",
                                 "mine.par and controller, differently"};
  for (std::size_t N = 0; N < 4; ++N) {
    EXPECT_EQ(C.ChangedText(C.Differences[N]), Changed[N]) << "word " << Words(C)[N];
  }
  EXPECT_EQ(C.Differences[3].Shown, (std::vector<std::string>{"12 V", "250 V", "260 V"}));
}

TEST(ParameterCompare, SetsOfAnotherVariantCompareWithAWarning) {
  TSet A(3), B(4);
  B.Image.Parametro[2] = 90;
  const TCompareSide Sides[] = {{"a.par", &A.Image}, {"b.par", &B.Image}};
  const auto C = CompareSides(Sides);
  ASSERT_EQ(C.Warnings.size(), 1u);
  EXPECT_NE(C.Warnings[0].find("b.par is for controller variant 4"), std::string::npos);
  // The warning does not stop the compare: word 2 is still listed.
  EXPECT_EQ(Words(C), (std::vector<int>{2}));
}

TEST(ParameterCompare, OneOrFourSidesAreRefused) {
  TSet A;
  const TCompareSide One[] = {{"a", &A.Image}};
  // The sets are the same, so nothing but their number can cause the exception.
  const TCompareSide Four[] = {{"a", &A.Image}, {"b", &A.Image}, {"c", &A.Image}, {"d", &A.Image}};
  EXPECT_THROW(CompareSides(One), std::invalid_argument);
  EXPECT_THROW(CompareSides(Four), std::invalid_argument);
}

TEST(ParameterCompare, CsvQuotesWhatNeedsItAndNamesTheChangingSide) {
  TSet Base, Mine, Theirs;
  Mine.Image.Parametro[82] = 300;  // caption with a stray double quote
  const TCompareSide Sides[] = {
      {"base.par", &Base.Image}, {"mine,1.par", &Mine.Image}, {"theirs.par", &Theirs.Image}};
  const std::string Csv = editor::ComparisonCsv(CompareSides(Sides));
  // A field with a comma or a double quote is quoted, and the caption's own quote is doubled;
  // other fields stay bare. Word 82 counts in fives: 82 reads 410 Rpm and 300 reads 1500 Rpm. Each
  // line ends in CR LF.
  EXPECT_EQ(Csv,
            "page,word,caption,base.par,\"mine,1.par\",theirs.par,changed by\r\n"
            "Velocidade do Motor (Rpm),82,\"Velocidade de Corte do Arranque\"\"\",410 Rpm,1500 "
            "Rpm,410 Rpm,\"mine,1.par\"\r\n");
}

}  // namespace
