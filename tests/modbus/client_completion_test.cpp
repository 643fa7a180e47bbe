// What each request puts on the wire and what its completion makes of the reply, over a
// pseudo-terminal with a scripted server.
#include <gtest/gtest.h>

#include "client_fixture.h"

using namespace modbus;
using namespace testsupport;

namespace clienttest {
namespace {

// Plays each row of the completion table against a scripted peer, then checks time-outs and
// completion order in two tests of their own. The peer is started first, the port opened, the
// request issued, and the loop run until the log has the completion. The TEST_F cases share this
// class but have no parameter, so they must not call GetParam.
class ClientCompletion : public ClientTest, public testing::WithParamInterface<TCompletionCase> {};

TEST_P(ClientCompletion, SendsItsQueryAndReportsTheReply) {
  const TCompletionCase& C = GetParam();
  // AnswerWith on an empty body would still send a CRC, which is not silence.
  if (C.Reply.empty()) {
    StaySilent();
  } else {
    AnswerWith(C.Reply);
  }
  Conn->Open();
  C.Request(*Client);
  ASSERT_TRUE(WaitProcessed(1));

  // Comparing the whole list also proves that the query went out just once.
  EXPECT_EQ(Requests(), std::vector<TBytes>{WithCrc(C.Query)});
  EXPECT_EQ(Log->Events, std::vector<std::string>{C.Event});
  // The common completion follows the function's own event, with the same outcome.
  const std::string Outcome = C.Event.substr(C.Event.find(' ') + 1);
  const bool Custom = C.Event.rfind("Custom", 0) == 0;
  // The function code is the one sent, without the exception bit: a 0x83 reply to function 3 gives
  // "exception(2) 3 0".
  EXPECT_EQ(Log->Processed,
            std::vector<std::string>{Outcome.substr(0, Outcome.find(' ')) + " " +
                                     std::to_string(C.Query[1]) + " " + std::to_string(Custom)});
}

INSTANTIATE_TEST_SUITE_P(Functions, ClientCompletion, testing::ValuesIn(CompletionCases()),
                         [](const testing::TestParamInfo<TCompletionCase>& I) {
                           // GoogleTest needs these names unique and made of letters, digits and
                           // underscores.
                           return I.param.Name;
                         });

TEST_F(ClientCompletion, TimeOutCompletesAfterEveryAttemptWithZeroValues) {
  Conn->SetMaxRetries(2);
  StaySilent();
  Conn->Open();
  int Marker = 0;
  Client->ReadInputRegisters(10, 3, &Marker);
  ASSERT_TRUE(WaitProcessed(1));
  // The limit counts attempts in total, so 2 means two frames, not three.
  EXPECT_EQ(Requests().size(), 2u);
  EXPECT_EQ(Log->Events, std::vector<std::string>{"InputRegistersRead none 10 3 [0000 0000 0000]"});
  ASSERT_EQ(Log->Infos.size(), 1u);
  EXPECT_EQ(Log->Infos[0].Retries, 2u);
  EXPECT_EQ(Log->Infos[0].UserData, &Marker);
  EXPECT_EQ(Log->Infos[0].Address, 1);
}

TEST_F(ClientCompletion, CompletionsArriveInRequestOrderWithTheirIDs) {
  AnswerException(4);
  Conn->Open();
  // A braced list is evaluated left to right, so the requests are issued in this order.
  std::vector<std::uint32_t> IDs = {Client->ReadCoils(0, 1), Client->WriteSingleRegister(1, 2),
                                    Client->ReadExceptionStatus()};
  ASSERT_TRUE(WaitProcessed(3));
  ASSERT_EQ(Log->Infos.size(), 3u);
  for (std::size_t I = 0; I < IDs.size(); ++I) {
    EXPECT_EQ(Log->Infos[I].ID, IDs[I]);
    EXPECT_EQ(Log->Infos[I].Exception, seServerFailure);
  }
  EXPECT_EQ(IDs[1], IDs[0] + 1);
  EXPECT_EQ(IDs[2], IDs[1] + 1);
}

}  // namespace
}  // namespace clienttest
