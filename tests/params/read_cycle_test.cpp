// The download button's read cycle against the fake controller, on the virtual clock.
#include <gtest/gtest.h>

#include "params/register_map.h"
#include "params_fixture.h"

using namespace paramstest;

namespace {

// The counts go into identification words 13 to 15 and the flag into bit 14 of word 18. Requests
// lists the expected reads in order, each as function, start register and count.
struct TNameRunCase {
  std::uint16_t Inputs, Outputs, Engines;
  bool Holidays;
  std::vector<std::string> Requests;
};
// Test names show the counts, not a dump of the case's bytes.
std::string CaseName(const TNameRunCase& C) {
  return "Inputs" + std::to_string(C.Inputs) + "_Outputs" + std::to_string(C.Outputs) + "_Engines" +
         std::to_string(C.Engines) + (C.Holidays ? "_Holidays" : "");
}
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the type it prints.
void PrintTo(const TNameRunCase& C, std::ostream* Os) {
  *Os << CaseName(C);
}

// The reads that follow the names whatever the counts are. The 139 parameter words come in two
// parts, 119 from 5001 and 20 from 5120, because a Modbus read carries at most 125 registers.
const std::vector<std::string> Rest = {"3 1201 105", "3 2201 105", "3 5001 119", "3 5120 20",
                                       "3 4000 75"};

// Builds a full expected list by adding the common reads to a case's name reads. The holiday read
// comes last, after the curves, and only when the controller has holidays.
std::vector<std::string> Then(std::vector<std::string> Names, bool Holidays) {
  Names.insert(Names.end(), Rest.begin(), Rest.end());
  if (Holidays) Names.push_back("3 14080 16");
  return Names;
}

// ParamsFixture is already a test class, so only the parameter interface is added; TestWithParam
// would bring in testing::Test a second time.
class NameRuns : public ParamsFixture, public testing::WithParamInterface<TNameRunCase> {};

}  // namespace

TEST_P(NameRuns, OneRequestPerNameThenLimitsParametersCurvesAndHolidays) {
  const auto& C = GetParam();
  // The counts are set before Connect because the form learns them from the identification block.
  SetHold(13, C.Inputs);
  SetHold(14, C.Outputs);
  SetHold(15, C.Engines);
  SetHold(18, C.Holidays ? 1u << 14 : 0);
  ASSERT_TRUE(Connect());
  // Taken after Connect, so the identification request stays out of the compared list.
  const auto From = Controller->QueryCount();
  ASSERT_TRUE(Download());
  EXPECT_EQ(Describe(QueriesFrom(From)), C.Requests);
  EXPECT_EQ(Form->Model["Feriados"].Visible, C.Holidays);
  EXPECT_EQ(Form->PageArea.fer, C.Holidays);
}

// The counts are last indexes, so three zeros still give one read per group. The second case, 2, 1
// and 1, gives 3 + 2 + 2 = 7 name reads. Input and output names take 15 registers each, engine
// names 10.
INSTANTIATE_TEST_SUITE_P(
    Counts, NameRuns,
    testing::Values(TNameRunCase{0, 0, 0, false,
                                 Then({"3 3001 15", "3 3101 15", "3 3201 10"}, false)},
                    TNameRunCase{2, 1, 1, true,
                                 Then({"3 3001 15", "3 3002 15", "3 3003 15", "3 3101 15",
                                       "3 3102 15", "3 3201 10", "3 3202 10"},
                                      true)}),
    [](const auto& Info) { return CaseName(Info.param); });

TEST_F(ParamsFixture, DownloadFillsTheImageAndShowsTheTree) {
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(Download());
  const auto& I = Form->Image;
  // The image is indexed by word number from 1, so index 0 is left out. oldPar must equal
  // Parametro after a download, leaving no difference between the two.
  for (int K = 1; K <= 139; ++K) {
    ASSERT_EQ(I.Parametro[K], plant::Parameter(K)) << K;
    ASSERT_EQ(I.oldPar[K], plant::Parameter(K)) << K;
  }
  EXPECT_EQ(I.Parametro[140], 0) << "word 140 never comes from the controller";
  for (int K = 1; K <= 140; ++K) {
    // Limits exist for words 1 to 105; the entries above that stay zero.
    ASSERT_EQ(I.minVal[K], K <= 105 ? plant::Lower(K) : 0) << K;
    ASSERT_EQ(I.maxVal[K], K <= 105 ? plant::Upper(K) : 0) << K;
  }
  for (int K = 0; K < 75; ++K) ASSERT_EQ(I.anCurve[K], plant::Curve(K)) << K;
  // The controller sent one byte for each accented letter, and the image holds the same text as
  // UTF-8.
  EXPECT_EQ(I.StringEA[0], "Não Utilizada");
  EXPECT_EQ(I.StringEA[1], "Parada de Emergência");
  EXPECT_EQ(I.StringEA[2], "") << "a name whose first byte is zero is empty";
  EXPECT_EQ(I.StringSA[1], "Alarme");
  EXPECT_EQ(I.StringMot[1], "Gás");
  EXPECT_EQ(I.feriado[2], 367);
  EXPECT_EQ(I.feriado, I.oldFer);
  EXPECT_EQ(I.ferCount, 4);

  const auto& M = Form->Model;
  EXPECT_TRUE(Form->Timers.Timer3.Enabled());
  EXPECT_EQ(M["Tabcontrol1"].ActivePage, "TabItem1");
  EXPECT_TRUE(M["Image4"].Enabled);
  EXPECT_TRUE(M["fileMngr"].Visible);
  EXPECT_TRUE(M["TreeView1"].Visible);
  EXPECT_TRUE(M["modulo"].Expanded);
  EXPECT_TRUE(M["Image1"].Enabled) << "the download side is given back";
  // A finished cycle leaves the bar as wide as its track, which is 100 %.
  EXPECT_EQ(M["barra"].Width, M["Rectangle3"].Width);
}

namespace {
// SilentAt is the start register of the read that gets no reply.
struct TProgressCase {
  std::uint16_t SilentAt;
  float Percent;  // where the bar stood when the chain stopped
};
std::string CaseName(const TProgressCase& C) {
  return "SilentAt" + std::to_string(C.SilentAt);
}
void PrintTo(const TProgressCase& C, std::ostream* Os) {
  *Os << CaseName(C);
}
class ManyNames : public ParamsFixture, public testing::WithParamInterface<TProgressCase> {};
}  // namespace

// Sixty names at 2.6 % each pass 100 %: the bar shows full, what is left to the six later
// steps is negative, the first limit step caps at 100 and the next one shrinks the bar.
TEST_P(ManyNames, PushThePercentPastFullWithoutOverflowingTheBar) {
  // A last index of 19 means 20 names in each group, 60 altogether, and 60 * 2.6 = 156 %. The six
  // later steps then share 100 - 156 = -56, about -9.33 each.
  for (int W : {13, 14, 15}) SetHold(W, 19);
  Controller->Fail(3, GetParam().SilentAt, TFakeController::TFault::Silent);
  ASSERT_TRUE(Connect());
  // The bar and its percent as the stop finds them; the stop itself then empties the bar.
  double BarAtStop = -1;
  float PercentAtStop = -1;
  // The capture copies the existing handler before the new one replaces it. The values are saved
  // first and the old handler runs afterwards, because it resets the bar the test wants to
  // measure.
  Form->Requests.OnFailure = [this, &BarAtStop, &PercentAtStop, Stop = Form->Requests.OnFailure](
                                 const params::TControllerRequests::TFailure& F) {
    BarAtStop = Form->Model["barra"].Width;
    PercentAtStop = Form->ReadCycle.percent;
    Stop(F);
  };
  // The requests do go idle after the silent read, but the cycle count has not grown, so Download
  // reports false.
  EXPECT_FALSE(Download());
  EXPECT_NEAR(Form->ReadCycle.restoBarra, (100 - 60 * 2.6f) / 6, 1e-3);
  EXPECT_NEAR(PercentAtStop, GetParam().Percent, 1e-3);
  const double Track = Form->Model["Rectangle3"].Width;
  // At 156 % the bar is held to the full track, while at about 90.67 % it takes that share of it.
  // The percent itself is not cut back by this limit.
  EXPECT_DOUBLE_EQ(BarAtStop, Track * std::min(PercentAtStop, 100.0f) / 100);
  EXPECT_EQ(Form->Model["barra"].Width, 0);
}

// Silence at 1201 stops the chain straight after the names, at 156 %. Silence at 5001 comes two
// steps later: the lower limits bring the percent to 100 and the upper limits add -9.33, leaving
// about 90.67.
INSTANTIATE_TEST_SUITE_P(StopAt, ManyNames,
                         testing::Values(TProgressCase{1201, 60 * 2.6f},
                                         TProgressCase{5001, 100 + (100 - 60 * 2.6f) / 6}),
                         [](const auto& Info) { return CaseName(Info.param); });

// The first download fills the image with known values. The controller then gets different ones,
// so after the failed second download each array shows whether its read arrived.
TEST_F(ParamsFixture, ATimeOutAtTheUpperLimitsStopsTheCycleAndKeepsWhatWasThere) {
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(Download());
  for (int K = 1; K <= 105; ++K) {
    Controller->Set(static_cast<std::uint16_t>(1200 + K), {7});
    Controller->Set(static_cast<std::uint16_t>(2200 + K), {8});
  }
  for (int K = 1; K <= 139; ++K) Controller->Set(static_cast<std::uint16_t>(5000 + K), {9});
  Controller->Fail(3, 2201, TFakeController::TFault::Silent);
  const auto From = Controller->QueryCount();

  EXPECT_FALSE(Download());
  const auto Asked = Describe(QueriesFrom(From));
  ASSERT_FALSE(Asked.empty());
  EXPECT_EQ(Asked.back(), "3 2201 105") << "nothing is asked after the silent read";
  // Replies are stored as they arrive and are not rolled back. The lower limits therefore show the
  // new 7, while the upper limit of word 50 is still 1050 and its parameter still 150.
  const auto& I = Form->Image;
  EXPECT_EQ(I.minVal[50], 7) << "the lower limits had arrived";
  EXPECT_EQ(I.maxVal[50], plant::Upper(50));
  EXPECT_EQ(I.Parametro[50], plant::Parameter(50));
  EXPECT_EQ(I.oldPar[50], plant::Parameter(50));
  EXPECT_TRUE(Form->Model["Image1"].Enabled) << "the download can be tried again";
  EXPECT_FALSE(Form->Model["fileMngr"].Visible) << "a set read in part is neither saved nor sent";
  EXPECT_FALSE(Form->Model["TreeView1"].Visible);
  // The failure stays available after the chain has stopped, with enough detail to name the
  // register, the block and the reason.
  ASSERT_TRUE(Form->Requests.Failure());
  EXPECT_EQ(params::DescribeFailure(*Form->Requests.Failure()),
            "register 2201 (upper limits, 105 registers) did not answer: no reply");
}

// The same click is tried twice, first without a connection and then with one. Only the second may
// open the test page and set savepar1, and it must not start a download, so no request may reach
// the controller.
TEST_F(ParamsFixture, CtrlShiftOnDownloadOpensTheTestScriptPageOnlyWhileConnected) {
  Form->ReadCycle.Image1Click({true, false, true});
  EXPECT_EQ(Form->Model["Tabcontrol1"].ActivePage, "TabItem10");
  EXPECT_FALSE(Form->WriteCycle.savepar1);

  ASSERT_TRUE(Connect());
  const auto From = Controller->QueryCount();
  Form->ReadCycle.Image1Click({true, false, true});
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Form->Model["Tabcontrol1"].ActivePage, "TabTest");
  EXPECT_TRUE(Form->WriteCycle.savepar1);
  EXPECT_TRUE(QueriesFrom(From).empty());
}

namespace {
struct TBranchCase {
  std::uint16_t Start;
  const char* Owner;  // "" for none
};
// An empty owner is written as "none", giving names such as Register7101_none that show the case
// expects no handler.
std::string CaseName(const TBranchCase& C) {
  return "Register" + std::to_string(C.Start) + "_" + (*C.Owner ? C.Owner : "none");
}
void PrintTo(const TBranchCase& C, std::ostream* Os) {
  *Os << CaseName(C);
}
class Branches : public ParamsFixture, public testing::WithParamInterface<TBranchCase> {};
}  // namespace

// Feeds replies straight into the read handler without a connection. The three callbacks append to
// one string, so a wrong owner or a second call would both spoil the comparison.
TEST_P(Branches, ReadsOfOtherPagesReachTheirOwners) {
  std::string Got;
  auto& R = Form->ReadCycle;
  R.OnLiveStatus = [&](std::uint16_t, std::uint16_t, const modbus::TRegValues&) {
    Got += "status";
  };
  R.OnFailureLog = [&](std::uint16_t, std::uint16_t, const modbus::TRegValues&) {
    Got += "failures";
  };
  R.OnEventLog = [&](std::uint16_t, std::uint16_t, const modbus::TRegValues&) { Got += "events"; };
  modbus::TTransactionInfo Info;
  // The same read is delivered first as an exception reply, which must reach no owner even though
  // its register has one.
  Info.Reply = modbus::srExceptionReply;
  Form->Reads.modbusClient1HoldingRegistersRead(Info, GetParam().Start, 1, {1});
  EXPECT_EQ(Got, "") << "only normal replies go on";
  Info.Reply = modbus::srNormalReply;
  Form->Reads.modbusClient1HoldingRegistersRead(Info, GetParam().Start, 1, {1});
  EXPECT_EQ(Got, GetParam().Owner);
}

// The gaps matter as much as the hits: 7100 and 7102 belong to the failure log but 7101 between
// them has no owner, and neither does 9000.
INSTANTIATE_TEST_SUITE_P(Registers, Branches,
                         testing::Values(TBranchCase{14000, "status"},
                                         TBranchCase{7000, "failures"},
                                         TBranchCase{7100, "failures"},
                                         TBranchCase{7102, "failures"}, TBranchCase{7101, ""},
                                         TBranchCase{8000, "events"}, TBranchCase{8200, "events"},
                                         TBranchCase{8202, "events"}, TBranchCase{9000, ""}),
                         [](const auto& Info) { return CaseName(Info.param); });

TEST_F(ParamsFixture, ACurveReadBackStoresTheCurveAndNothingElse) {
  modbus::TTransactionInfo Info;
  Info.Reply = modbus::srNormalReply;
  auto& Reads = Form->Reads;
  // 4242 differs from the zeros the image starts with and from what the fixture's curve registers
  // hold, so a stored value can only come from these calls.
  const modbus::TRegValues Curve(25, 4242);
  Reads.modbusClient1HoldingRegistersRead(Info, 4025, 25, Curve);
  EXPECT_EQ(Form->Image.anCurve[25], 0) << "outside a read-back 4025 has no branch";

  // With the flag set, a reply is stored at its start register minus 4000. Three replies of 25
  // words therefore fill indexes 0 to 74.
  Form->ReadCycle.sendingCurve = true;
  for (std::uint16_t Start : {4000, 4025, 4050})
    Reads.modbusClient1HoldingRegistersRead(Info, Start, 25, Curve);
  for (int K = 0; K < 75; ++K) ASSERT_EQ(Form->Image.anCurve[K], 4242) << K;
  // Without holidays the read at 4000 is the last step of a download, so the flag has to keep this
  // reply from counting as a finished cycle and from starting Timer3, which a download leaves
  // running.
  EXPECT_EQ(Form->ReadCycle.Cycles, 0u) << "a read-back of 4000 does not end a read cycle";
  EXPECT_FALSE(Form->Timers.Timer3.Enabled());
}
