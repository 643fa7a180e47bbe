/*
 * Compares two or three parameter images word by word and turns the result into text or CSV.
 * CompareSides walks the word descriptions in their listed order, keeps the words whose raw values
 * differ and renders each side's value for display. The first side is the reference for the
 * variant warnings and, with three sides, for telling who changed a word. ComparisonCsv needs
 * nothing beyond the finished TComparison and the descriptions it points to.
 */
#include "editor/parameter_compare.h"

#include <stdexcept>

namespace editor {

namespace {

// Quotes a field just when it holds a comma, a quote or a line break, and doubles inner quotes: 5"
// pipe becomes "5"" pipe".
std::string CsvField(const std::string& Text) {
  if (Text.find_first_of(",\"\r\n") == std::string::npos) return Text;
  std::string Quoted = "\"";
  for (char C : Text) {
    if (C == '"') Quoted += '"';
    Quoted += C;
  }
  return Quoted + '"';
}

}  // namespace

std::string TComparison::ChangedText(const TDifference& D) const {
  if (D.ChangedBy.empty()) return {};
  std::string Text;
  for (std::size_t N = 0; N < D.ChangedBy.size(); ++N) {
    Text += (N == 0 ? "" : " and ") + Sides[static_cast<std::size_t>(D.ChangedBy[N])];
  }
  // Two entries in ChangedBy mean three sides, so Raw[1] and Raw[2] exist. Raw values 10, 12, 12
  // give "B and C"; 10, 12, 15 add ", differently".
  if (D.ChangedBy.size() > 1 && D.Raw[1] != D.Raw[2]) Text += ", differently";
  return Text;
}

TComparison CompareSides(std::span<const TCompareSide> Sides, char Decimal) {
  if (Sides.size() < 2 || Sides.size() > 3) {
    throw std::invalid_argument("a compare takes two or three sides");
  }
  TComparison C;
  for (const TCompareSide& S : Sides) C.Sides.push_back(S.Name);
  // The variant is the identification word a parameter file is checked against before an
  // upload; words of another variant may mean something else.
  const std::uint16_t Variant = Sides[0].Image->Hold[1];
  for (std::size_t N = 1; N < Sides.size(); ++N) {
    const std::uint16_t Other = Sides[N].Image->Hold[1];
    if (Other == Variant) continue;
    C.Warnings.push_back(Sides[N].Name + " is for controller variant " + std::to_string(Other) +
                         ", " + Sides[0].Name + " for variant " + std::to_string(Variant) +
                         ": the same word may mean something else");
    C.WarningsPt.push_back(Sides[N].Name + " é da variante " + std::to_string(Other) +
                           " do controlador, " + Sides[0].Name + " da variante " +
                           std::to_string(Variant) +
                           ": a mesma palavra pode significar outra coisa");
  }
  for (const TWordDescription& W : WordDescriptions()) {
    if (W.Word < params::TParameterImage::FirstSent || W.Word > params::TParameterImage::LastSent)
      continue;
    const auto K = static_cast<std::size_t>(W.Word);
    TDifference D;
    // Points at the description instead of copying it, so the description has to outlive the
    // comparison.
    D.Word = &W;
    bool Same = true;
    for (const TCompareSide& S : Sides) {
      D.Raw.push_back(S.Image->Parametro[K]);
      // Equality is decided on raw words, before anything is formatted.
      Same = Same && D.Raw.back() == D.Raw.front();
    }
    if (Same) continue;
    for (std::size_t N = 0; N < Sides.size(); ++N) {
      D.Shown.push_back(ShownValue(W, D.Raw[N], *Sides[N].Image, Decimal));
    }
    // With two sides ChangedBy stays empty, and ChangedText then returns an empty string.
    if (Sides.size() == 3) {
      for (int N = 1; N < 3; ++N) {
        if (D.Raw[static_cast<std::size_t>(N)] != D.Raw[0]) D.ChangedBy.push_back(N);
      }
    }
    C.Differences.push_back(std::move(D));
  }
  return C;
}

std::string ComparisonCsv(const TComparison& C) {
  std::string Csv = "page,word,caption";
  for (const std::string& S : C.Sides) Csv += "," + CsvField(S);
  // The extra heading and the extra field in each row depend on the same test, which keeps the
  // column count equal.
  if (C.Sides.size() == 3) Csv += ",changed by";
  Csv += "\r\n";
  for (const TDifference& D : C.Differences) {
    Csv += CsvField(D.Word->Page) + "," + std::to_string(D.Word->Word) + "," +
           CsvField(D.Word->Caption);
    for (const std::string& S : D.Shown) Csv += "," + CsvField(S);
    if (C.Sides.size() == 3) Csv += "," + CsvField(C.ChangedText(D));
    Csv += "\r\n";
  }
  return Csv;
}

}  // namespace editor
