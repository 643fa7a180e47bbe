/*
 * Keeps the account of one upload and puts it into words. Begin stores the planned blocks,
 * Confirmed adds those acknowledged, and Outcome compares the two lists to give each planned block
 * a fate. OutcomeText then groups the blocks by fate and builds one Portuguese sentence. Blocks
 * are compared by address, so the pointers must come from the same table throughout.
 */
#include "params/upload_record.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace params {

std::vector<const TWriteBlock*> PlannedBlocks(const TWriteCycle& Cycle) {
  std::vector<const TWriteBlock*> Planned;
  const bool Flags[] = {Cycle.savepar1, Cycle.savepar2, Cycle.savepar3, Cycle.saveFeriado};
  const auto Blocks = WriteBlocks();
  for (std::size_t I = 0; I < Blocks.size() && I < std::size(Flags); ++I) {
    if (Flags[I]) Planned.push_back(&Blocks[I]);
  }
  return Planned;
}

void TUploadRecord::Begin(const TWriteCycle& Cycle) {
  Begin(PlannedBlocks(Cycle));
}

void TUploadRecord::Begin(std::vector<const TWriteBlock*> Planned) {
  FPlanned = std::move(Planned);
  FWritten.clear();
}

void TUploadRecord::Confirmed(const TWriteBlock& Block) {
  // A block confirmed twice is listed once.
  if (std::find(FWritten.begin(), FWritten.end(), &Block) == FWritten.end())
    FWritten.push_back(&Block);
}

// Both start and count must match; a write of part of a planned block does not count.
bool TUploadRecord::Planned(std::uint16_t Start, std::uint16_t Count) const {
  return std::any_of(FPlanned.begin(), FPlanned.end(),
                     [&](const TWriteBlock* B) { return B->Start == Start && B->Count == Count; });
}

std::vector<TBlockOutcome> TUploadRecord::Outcome() const {
  std::vector<TBlockOutcome> Outcome;
  bool First = true;
  for (const TWriteBlock* B : FPlanned) {
    if (std::find(FWritten.begin(), FWritten.end(), B) != FWritten.end()) {
      Outcome.push_back({B, TBlockFate::Written});
      continue;
    }
    // With blocks 1, 2 and 3 planned and only 1 confirmed, 2 becomes NotConfirmed and 3 NotSent.
    Outcome.push_back({B, First ? TBlockFate::NotConfirmed : TBlockFate::NotSent});
    First = false;
  }
  return Outcome;
}

namespace {

// "bloco 1", "blocos 1 e 2", "blocos 2, 3 e tabela de feriados".
std::string Names(const std::vector<const TWriteBlock*>& Blocks) {
  std::vector<std::string> Items;
  const auto Numbered = std::count_if(Blocks.begin(), Blocks.end(),
                                      [](const TWriteBlock* B) { return B->Number != 4; });
  for (const TWriteBlock* B : Blocks) {
    if (B->Number == 4) continue;
    // Only the first item carries the noun, and it is plural when more than one numbered block
    // follows: "blocos 1", then "2".
    Items.push_back((Items.empty() ? (Numbered > 1 ? "blocos " : "bloco ") : "") +
                    std::to_string(B->Number));
  }
  if (Numbered < static_cast<long>(Blocks.size())) Items.push_back("tabela de feriados");
  std::string Text;
  // The last item is joined by " e " and those before it by commas: "blocos 1, 2 e 3".
  for (std::size_t I = 0; I < Items.size(); ++I)
    Text += (I == 0 ? "" : I + 1 == Items.size() ? " e " : ", ") + Items[I];
  return Text;
}

}  // namespace

std::string OutcomeText(const std::vector<TBlockOutcome>& Outcome) {
  std::vector<const TWriteBlock*> Of[3];
  // The fate's enum value is the index here and in Said, so the order of TBlockFate, of Said and
  // of the finished sentence must stay the same.
  for (const TBlockOutcome& O : Outcome) Of[static_cast<int>(O.Fate)].push_back(O.Block);
  // The words agree with what they follow: the holiday table alone is feminine.
  struct TWords {
    const char *Masculine, *Feminine, *Plural;
  };
  const TWords Said[3] = {
      {" gravado", " gravada", " gravados"},
      {" não confirmado (o controlador pode tê-lo gravado ou não)",
       " não confirmada (o controlador pode tê-la gravado ou não)",
       " não confirmados (o controlador pode tê-los gravado ou não)"},
      {" não enviado", " não enviada", " não enviados"},
  };
  std::string Text;
  for (int F = 0; F < 3; ++F) {
    const auto& Blocks = Of[F];
    if (Blocks.empty()) continue;
    // Two or more blocks take the plural even when one is the holiday table.
    const char* Words = Blocks.size() > 1        ? Said[F].Plural
                        : Blocks[0]->Number == 4 ? Said[F].Feminine
                                                 : Said[F].Masculine;
    Text += (Text.empty() ? "" : "; ") + Names(Blocks) + Words;
  }
  return Text;
}

}  // namespace params
