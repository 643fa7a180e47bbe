// Edits not yet sent are never thrown away without asking: every way that replaces or leaves
// the image asks first, and does its work only when the user chooses to discard.
#include <gtest/gtest.h>

#include "editor/unsent_pages.h"
#include "params/unsent_edits.h"
#include "params_fixture.h"

using namespace paramstest;

namespace {

// Each action shows in its own way whether it went ahead; Run turns that into one bool for the
// test.
enum class TAction { Download, Open, Disconnect, Close };
// Unsent and Sent make the same change to word 5, but Sent also uploads it, so that the image and
// its shadow agree again and there is nothing left to lose. Holiday changes only the holiday
// table, so the question must not depend on the parameter words alone.
enum class TEdits { None, Unsent, Sent, Holiday };

// Asked and Done are separate because an action also goes ahead unasked when nothing would be
// lost. In those cases Discard is false, so an action that consulted the answer anyway would be
// held back and the case would fail.
struct TDiscardCase {
  const char* Name;
  TAction Action;
  TEdits Edits;
  bool Discard;  // the user's answer, if asked
  bool Asked;
  bool Done;  // the action went ahead
};
// Google Test finds this by argument lookup; without it a failure would print the bytes of the
// struct.
void PrintTo(const TDiscardCase& C, std::ostream* Os) {
  *Os << C.Name;
}

class Discard : public ParamsFixture, public testing::WithParamInterface<TDiscardCase> {
 protected:
  // The download needs the connection, and a fatal failure here keeps the test body from running.
  void SetUp() override {
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(Download());
    // The upload's as-found copies go to a folder of the test's own, not the user's: on the
    // virtual clock every run's copy has the same second, and a second holds only so many.
    Form->Uploads.BackupRoot = Folder / "backups";
  }
  // Returns void because the ASSERT macros need it. A failed ASSERT leaves only this function, not
  // the test that called it.
  void Edit(TEdits Edits) {
    if (Edits == TEdits::None) return;
    if (Edits == TEdits::Holiday) {
      Form->Image.feriado[0] = 2 * 32 + 10;
    } else {
      Form->Image.Parametro[5] = Edited;
    }
    if (Edits == TEdits::Sent) {
      Tick();
      Form->Uploads.Image2Click();
      ASSERT_TRUE(Settle());
      // Proves that the upload was confirmed. Otherwise a Sent case would go on with an edit that
      // is still unsent.
      ASSERT_EQ(Form->Image.oldPar[5], Edited);
    }
  }
  // Runs the action; whether it went ahead.
  bool Run(TAction Action) {
    switch (Action) {
      case TAction::Download:
        Form->ReadCycle.Image1Click({});
        EXPECT_TRUE(Settle());
        // Compared with the count taken before the action, since the download in SetUp has already
        // added to it.
        return Form->ReadCycle.Cycles > CyclesBefore;
      case TAction::Open:
        Form->Files.abrirClick({});  // the dialog is cancelled: only whether it came matters
        return !Platform.Asked.empty();
      case TAction::Disconnect:
        Form->Link.BUTTON1Click();
        return !Form->Link.ModbusConnection1.Active();
      case TAction::Close:
        return Form->FormCloseQuery();
    }
    // Each enumerator returns above; this is reached only by a value outside the enum.
    return false;
  }
  // Must differ from what word 5 holds after the download, or the Unsent cases would have no edit
  // to ask about.
  static constexpr std::uint16_t Edited = 777;
  std::uint32_t CyclesBefore = 0;
};

}  // namespace

// Edit comes before the records are cleared, because the upload of a Sent case runs through the
// same Platform and must leave nothing there that could count for the action.
TEST_P(Discard, AsksBeforeUnsentEditsGo) {
  const auto& C = GetParam();
  Edit(C.Edits);
  Platform.Yes = {C.Discard};
  Platform.Questions.clear();
  Platform.Asked.clear();
  CyclesBefore = Form->ReadCycle.Cycles;
  EXPECT_EQ(Run(C.Action), C.Done);
  // Fatal, because the next line reads the first question.
  if (C.Asked) {
    ASSERT_EQ(Platform.Questions.size(), 1u);
    EXPECT_EQ(Platform.Questions[0],
              std::string(params::TUnsentEdits::Title) + "\n" + params::TUnsentEdits::Question);
  } else {
    EXPECT_TRUE(Platform.Questions.empty());
  }
  // Kept edits stay where they were.
  if (C.Edits == TEdits::Unsent && !C.Done) {
    // Only the parameter edit is looked at here; a kept holiday edit is checked by the question
    // and by the action not going ahead.
    EXPECT_EQ(Form->Image.Parametro[5], Edited);
  }
}

// The name of each case becomes part of the test's name, so it must be unique and hold no spaces
// or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Actions, Discard,
    testing::Values(
        TDiscardCase{"DownloadKept", TAction::Download, TEdits::Unsent, false, true, false},
        TDiscardCase{"DownloadDiscarded", TAction::Download, TEdits::Unsent, true, true, true},
        TDiscardCase{"DownloadNothingToLose", TAction::Download, TEdits::None, false, false, true},
        TDiscardCase{"DownloadAfterUpload", TAction::Download, TEdits::Sent, false, false, true},
        TDiscardCase{"DownloadHolidayKept", TAction::Download, TEdits::Holiday, false, true, false},
        TDiscardCase{"OpenKept", TAction::Open, TEdits::Unsent, false, true, false},
        TDiscardCase{"OpenDiscarded", TAction::Open, TEdits::Unsent, true, true, true},
        TDiscardCase{"OpenNothingToLose", TAction::Open, TEdits::None, false, false, true},
        TDiscardCase{"DisconnectKept", TAction::Disconnect, TEdits::Unsent, false, true, false},
        TDiscardCase{"DisconnectDiscarded", TAction::Disconnect, TEdits::Unsent, true, true, true},
        TDiscardCase{"DisconnectNothingToLose", TAction::Disconnect, TEdits::None, false, false,
                     true},
        TDiscardCase{"CloseKept", TAction::Close, TEdits::Unsent, false, true, false},
        TDiscardCase{"CloseDiscarded", TAction::Close, TEdits::Unsent, true, true, true},
        TDiscardCase{"CloseAfterUpload", TAction::Close, TEdits::Sent, false, false, true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

namespace {
// Marked is compared element by element with what the fixture collects, so its names must stand in
// the order in which the model lists its controls.
struct TMarkCase {
  const char* Name;
  std::vector<int> Words;
  bool Holiday;
  std::vector<std::string> Marked;
};
void PrintTo(const TMarkCase& C, std::ostream* Os) {
  *Os << C.Name;
}
class MarkedPages : public ParamsFixture, public testing::WithParamInterface<TMarkCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(Download());
    Form->Uploads.BackupRoot = Folder / "backups";  // not the user's folder (see Discard)
  }
  // Goes through all the controls of the model, not only the tree, so a mark on a wrong control
  // shows up as an extra name.
  std::vector<std::string> Marked() {
    std::vector<std::string> Items;
    for (const auto& [Name, C] : Form->Model.Controls()) {
      if (C.TextColor == editor::UnsentMark) Items.push_back(Name);
    }
    return Items;
  }
};
}  // namespace

TEST_P(MarkedPages, TheTreeMarksPagesWithUnsentEditsUntilSent) {
  const auto& C = GetParam();
  // Word 1 becomes 501 and word 87 becomes 587. A value outside the limits would stop the upload,
  // and the marks would then rightly stay.
  for (int W : C.Words)
    Form->Image.Parametro[W] = static_cast<std::uint16_t>(W + 500);  // inside the limits
  if (C.Holiday) Form->Image.feriado[0] = 2 * 32 + 10;
  Tick();
  EXPECT_EQ(Marked(), C.Marked);
  Form->Uploads.Image2Click();
  ASSERT_TRUE(Settle());
  // The marks are looked at after a tick both times, so the confirmed upload needs one more before
  // they are expected to be gone.
  Tick();
  EXPECT_TRUE(Marked().empty()) << "sent: no mark is left";
}

INSTANTIATE_TEST_SUITE_P(Edits, MarkedPages,
                         testing::Values(TMarkCase{"Nothing", {}, false, {}},
                                         TMarkCase{"MainsMinimum", {1}, false, {"TreeMinrede"}},
                                         TMarkCase{
                                             "TwoPages", {1, 87}, false, {"TreeMinrede", "potNom"}},
                                         TMarkCase{"Holiday", {}, true, {"Feriados"}}),
                         [](const auto& Info) { return std::string(Info.param.Name); });
