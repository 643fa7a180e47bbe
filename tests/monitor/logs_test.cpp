// The two logs read newest first around their circular buffers, and the event selection.
#include <gtest/gtest.h>

#include <ctime>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "monitor/log_names.h"
#include "params_fixture.h"

using namespace paramstest;

namespace {

// Seconds since 1970 of a date and time, as the controller stamps its records.
std::uint32_t Stamp(int Y, int Mo, int D, int H, int Mi, int S) {
  std::tm T{};
  T.tm_year = Y - 1900;
  T.tm_mon = Mo - 1;
  T.tm_mday = D;
  T.tm_hour = H;
  T.tm_min = Mi;
  T.tm_sec = S;
  return static_cast<std::uint32_t>(timegm(&T));
}

std::vector<std::string> Lines(const std::string& Memo) {
  std::vector<std::string> Out;
  std::istringstream In(Memo);
  for (std::string L; std::getline(In, L);) Out.push_back(L);
  return Out;
}

class Logs : public ParamsFixture {
 protected:
  void SetUp() override {
    for (int N = 0; N < 256; ++N) {
      Record(7000, N, Stamp(2024, 3, 15, 14, N % 60, N % 60));
      Record(8000, N, Stamp(2024, 3, 16, 9, N % 60, (N + 10) % 60));
    }
    ASSERT_TRUE(Connect());
  }
  void Record(std::uint16_t Base, int N, std::uint32_t Value) {
    Controller->SetReply(
        static_cast<std::uint16_t>(Base + N),
        {static_cast<std::uint16_t>(Value >> 16), static_cast<std::uint16_t>(Value)});
  }
  // Runs one listing and gives the record positions read, in order.
  std::vector<int> List(monitor::TLogReader& Log, std::uint16_t Header) {
    Controller->SetReply(Log.Kind.Header, {Header, 0x0064});
    const auto From = Controller->QueryCount();
    Log.Click();
    EXPECT_TRUE(Settle());
    std::vector<int> Read;
    for (const auto& Q : QueriesFrom(From)) {
      if (Q.Start != Log.Kind.Header) Read.push_back(Q.Start - Log.Kind.Records);
    }
    return Read;
  }
  std::vector<std::string> Listing() { return Lines(Form->Model[monitor::LogMemo].Text); }
};

}  // namespace

TEST_F(Logs, RecordsAreReadNewestFirstAroundTheBuffer) {
  struct TCase {
    std::uint16_t Header;
    std::vector<int> Read;
  };
  const TCase Cases[] = {
      {0x0503, {4, 3, 2}},
      {0x0003, {2, 1, 0}},
      {0x0205, {1, 0, 4, 3, 2}},
      {0x0000, {}},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(List(Form->FailureLog, C.Header), C.Read) << std::hex << C.Header;
    EXPECT_EQ(Listing().size(), C.Read.size());
  }
}

TEST_F(Logs, ListingLinesNameTheKindAndTheCode) {
  Record(7000, 4, Stamp(2024, 3, 15, 14, 7, 1));
  Record(7000, 3, Stamp(2024, 3, 15, 14, 8, 40));
  Record(8000, 0, Stamp(2023, 12, 31, 23, 59, 50));
  List(Form->FailureLog, 0x0502);
  EXPECT_EQ(Listing(), (std::vector<std::string>{
                           "001  15/03/2024 14:07      Falha:  Parada de Emergência",
                           "002  15/03/2024 14:08      Aviso:  Erro no Sensor de Pressão"}));
  EXPECT_EQ(Form->Model["tabcontrol2"].ActivePage, "TabLog");
  EXPECT_EQ(Form->FailureLog.Store[1], Stamp(2024, 3, 15, 14, 8, 40));
  // The CSV gives the same minute, and the code in a column of its own: the seconds of a
  // stamp are no time.
  // The window's file is headed in Portuguese, the command line's in the English scripts
  // read; the rows are the same.
  const std::vector<std::string> Rows{
      "1,2024-03-15T14:07:00,Falha,1,\"Parada de Emergência\"",
      "2,2024-03-15T14:08:00,Aviso,40,\"Erro no Sensor de Pressão\""};
  for (const auto& [Csv, Header] :
       {std::pair{Form->FailureLog.Csv(), "número,data e hora,tipo,código,descrição"},
        std::pair{Form->FailureLog.Csv(monitor::TLogReader::PlainCsvHeader),
                  "number,time,kind,code,name"}}) {
    std::vector<std::string> Expected{Header};
    Expected.insert(Expected.end(), Rows.begin(), Rows.end());
    EXPECT_EQ(Lines(Csv), Expected);
  }
  List(Form->EventLog, 0x0101);
  EXPECT_EQ(Listing(),
            (std::vector<std::string>{
                "001  31/12/2023 23:59      Evento:  Evento não cadastrado (Atualizar)"}));
}

TEST_F(Logs, AHeaderClaimingMoreThanTheStoreHoldsIsCutAndSaysSo) {
  EXPECT_EQ(List(Form->FailureLog, 0x64FF).size(), 100u);
  auto L = Listing();
  ASSERT_EQ(L.size(), 101u);
  EXPECT_NE(L.back().find("interrompida"), std::string::npos) << L.back();
  EXPECT_TRUE(Form->FailureLog.Cut);
  // A write position past the records the log can have stops before asking for them.
  EXPECT_EQ(List(Form->FailureLog, 0xC803), std::vector<int>{});
  L = Listing();
  ASSERT_EQ(L.size(), 1u);
  EXPECT_NE(L[0].find("199"), std::string::npos) << L[0];
  EXPECT_EQ(List(Form->EventLog, 0xC803), (std::vector<int>{199, 198, 197}));
}

TEST_F(Logs, AFailedRecordStopsTheListingWhereItIs) {
  Controller->Fail(3, 7003, TFakeController::TFault::Exception);
  EXPECT_EQ(List(Form->FailureLog, 0x0505), (std::vector<int>{4, 3}));
  EXPECT_EQ(Listing().size(), 1u);
}

// "Ver registros" pressed again while a listing runs starts it over: whenever the second
// press comes, the listing is that of one press, newest first, each record once.
TEST_F(Logs, ASecondPressWhileAListingRunsStartsItOver) {
  auto& Log = Form->FailureLog;
  List(Log, 0x0806);
  const auto Alone = Listing();
  ASSERT_EQ(Alone.size(), 6u);
  const auto Store = Log.Store;
  const auto Forward = Form->ReadCycle.OnFailureLog;
  for (int Listed : {0, 1, 3}) {  // records listed when the second press comes
    bool Pressed = false;
    // The press comes right after the Listed-th record, its successor already asked for.
    Form->ReadCycle.OnFailureLog = [&](std::uint16_t Start, std::uint16_t Count,
                                       const modbus::TRegValues& Values) {
      Forward(Start, Count, Values);
      if (!Pressed && Start != Log.Kind.Header && Log.Counter == Listed) {
        Pressed = true;
        Log.Click();
      }
    };
    Log.Click();
    if (Listed == 0) {
      Pressed = true;
      Log.Click();
    }
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Pressed);
    EXPECT_EQ(Listing(), Alone) << "second press after " << Listed << " records";
    EXPECT_EQ(Log.Counter, 6);
    EXPECT_EQ(Log.Store, Store);
    EXPECT_TRUE(Log.Done);
  }
  Form->ReadCycle.OnFailureLog = Forward;
}

TEST_F(Logs, EventSelectionMapsBoxesOntoWordBits) {
  auto& P = Form->Image.Parametro;
  auto& E = Form->Events;
  P[130] = 0x0005;
  P[132] = 0x8000;
  P[133] = 0;
  E.regEventsClick();
  EXPECT_TRUE(Form->Model["ev0"].Checked);
  EXPECT_FALSE(Form->Model["Ev1"].Checked);
  EXPECT_TRUE(Form->Model["Ev2"].Checked);
  EXPECT_TRUE(Form->Model["Ev47"].Checked) << "a reserved box shows its bit too";
  EXPECT_FALSE(Form->Model["Ev48"].Checked);
  EXPECT_EQ(Form->Model["Ev12"].Text, "Modo alterado para ‘Manual’");
  E.EvChange(17, true);
  E.EvChange(50, true);
  E.EvChange(0, false);
  EXPECT_EQ(P[131], 0x0002);
  EXPECT_EQ(P[133], 0x0004);
  EXPECT_EQ(P[130], 0x0004);

  EXPECT_EQ(Form->Model["Button12"].Text, "Marcar todos");
  E.Button12Click();
  for (int W = 130; W <= 133; ++W) EXPECT_EQ(P[W], 0xFFFF);
  // Every box whose bit it sets, the reserved ones among them.
  for (int N = 0; N < 60; ++N) EXPECT_TRUE(Form->Model[E.BoxName(N)].Checked) << N;
  E.allChange(false);
  EXPECT_EQ(Form->Model["Button12"].Text, "Desmarcar todos");
  E.Button12Click();
  for (int W = 130; W <= 133; ++W) EXPECT_EQ(P[W], 0);
  for (int N = 0; N < 60; ++N) EXPECT_FALSE(Form->Model[E.BoxName(N)].Checked) << N;
}

TEST(LogNames, NamedCodesAndTheRangesNotYetNamed) {
  struct TCase {
    std::string Got, Want;
  };
  const TCase Cases[] = {
      {monitor::FailureName(19), "Falha na Conexão CAN"},
      {monitor::FailureName(20), "Falha não cadastrada (Atualizar)"},
      {monitor::FailureName(31), "Falha não cadastrada (Atualizar)"},
      {monitor::FailureName(32), "CGR não Abre"},
      {monitor::FailureName(49), "Erro no Sensor Combustível"},
      {monitor::FailureName(50), "Aviso não cadastrado (Atualizar)"},
      {monitor::FailureName(59), "Aviso não cadastrado (Atualizar)"},
      {monitor::EventName(46), "Grupo em carga (Remoto)"},
      {monitor::EventName(47), "Evento não cadastrado (Atualizar)"},
      {monitor::EventSelectionText(46), "Grupo em carga (Remoto)"},
      {monitor::EventSelectionText(63), "Reservado"},
      {monitor::EventName(60), ""},
  };
  for (const auto& C : Cases) EXPECT_EQ(C.Got, C.Want);
}
