#pragma once

#include <string>
#include <vector>

#include "params/register_map.h"
#include "params/write_cycle.h"

namespace params {

// What became of a block an upload set out to write.
enum class TBlockFate {
  Written,       // the controller confirmed it
  NotConfirmed,  // sent, and no confirmation came: the controller may hold it or not
  NotSent,       // never sent: the controller keeps its old values there
};
struct TBlockOutcome {
  const TWriteBlock* Block;
  TBlockFate Fate;
};

// The blocks an upload is about to write, in the order the write cycle sends them (its change
// tracking must have run).
std::vector<const TWriteBlock*> PlannedBlocks(const TWriteCycle& Cycle);

// The account of one upload: the blocks it planned and the ones the controller confirmed, so
// that an upload that stops before its end (the link lost, a write refused or not answered)
// can say what the controller holds now.
class TUploadRecord {
 public:
  void Begin(const TWriteCycle& Cycle);
  void Begin(std::vector<const TWriteBlock*> Planned);
  void Confirmed(const TWriteBlock& Block);
  // Whether the write of Start..Start+Count-1 is one of the planned blocks.
  bool Planned(std::uint16_t Start, std::uint16_t Count) const;

  const std::vector<const TWriteBlock*>& Planned() const { return FPlanned; }
  const std::vector<const TWriteBlock*>& Written() const { return FWritten; }
  // Each planned block in order. The blocks go one at a time, each after the confirmation of
  // the one before, so of those not confirmed the first went out unanswered and the rest were
  // never sent.
  std::vector<TBlockOutcome> Outcome() const;

 private:
  std::vector<const TWriteBlock*> FPlanned, FWritten;
};

// "bloco 1 gravado; bloco 2 não confirmado (o controlador pode tê-lo gravado ou não); bloco 3 e
// tabela de feriados não enviados", as the window says it.
std::string OutcomeText(const std::vector<TBlockOutcome>& Outcome);

}  // namespace params
