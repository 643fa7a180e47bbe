// The account of an upload: which planned blocks were written, which went out unanswered and
// which were never sent, and how the window says it.
#include "params/upload_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace params;

namespace {

// Blocks by number: 1..3 the parameter blocks, 4 the holiday table.
std::vector<const TWriteBlock*> Blocks(std::initializer_list<int> Numbers) {
  std::vector<const TWriteBlock*> Out;
  // Numbers start at 1 and the table at 0, so block 4 is entry 3; a 0 here would wrap to a huge
  // index. The pointers lead into the table itself, which lets two lists be compared by address.
  for (int N : Numbers) Out.push_back(&WriteBlocks()[static_cast<std::size_t>(N - 1)]);
  return Out;
}

}  // namespace

// The record is told only the plan and the confirmations, and the fates follow from these. The
// first planned block without a confirmation is the one that went out unanswered, and those after
// it were not sent. With plan 2, 4 and block 2 confirmed, the holiday table is NotConfirmed and
// nothing is NotSent.
TEST(UploadRecord, EachPlannedBlockIsWrittenNotConfirmedOrNotSent) {
  struct TCase {
    std::initializer_list<int> Plan, Confirmed;
    std::vector<TBlockFate> Fates;
    const char* Text;
  };
  using F = TBlockFate;
  // The texts also cover the grammar: singular and plural, and the feminine forms when the holiday
  // table stands alone.
  const TCase Cases[] = {
      {{1, 2, 3},
       {1},
       {F::Written, F::NotConfirmed, F::NotSent},
       "bloco 1 gravado; bloco 2 não confirmado (o controlador pode tê-lo gravado ou não); "
       "bloco 3 não enviado"},
      {{1, 2, 3, 4},
       {},
       {F::NotConfirmed, F::NotSent, F::NotSent, F::NotSent},
       "bloco 1 não confirmado (o controlador pode tê-lo gravado ou não); blocos 2, 3 e tabela "
       "de feriados não enviados"},
      {{2, 4},
       {2},
       {F::Written, F::NotConfirmed},
       "bloco 2 gravado; tabela de feriados não confirmada (o controlador pode tê-la gravado ou "
       "não)"},
      {{1, 3, 4},
       {1, 3},
       {F::Written, F::Written, F::NotConfirmed},
       "blocos 1 e 3 gravados; tabela de feriados não confirmada (o controlador pode tê-la "
       "gravado ou não)"},
      {{1, 2}, {1, 2}, {F::Written, F::Written}, "blocos 1 e 2 gravados"},
      {{4},
       {},
       {F::NotConfirmed},
       "tabela de feriados não confirmada (o controlador pode tê-la gravado ou não)"},
  };
  for (const TCase& C : Cases) {
    TUploadRecord Record;
    Record.Begin(Blocks(C.Plan));
    for (const TWriteBlock* B : Blocks(C.Confirmed)) Record.Confirmed(*B);
    std::vector<TBlockFate> Fates;
    std::vector<const TWriteBlock*> Order;
    for (const auto& O : Record.Outcome()) {
      Fates.push_back(O.Fate);
      Order.push_back(O.Block);
    }
    EXPECT_EQ(Fates, C.Fates) << C.Text;
    // The outcome must keep the plan's order and include the blocks that were never sent.
    EXPECT_EQ(Order, Blocks(C.Plan)) << C.Text;
    EXPECT_EQ(OutcomeText(Record.Outcome()), C.Text);
  }
}
