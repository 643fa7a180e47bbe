// Replies of any bytes: every cut-off version of a good reply and a sweep of random ones
// go straight into the completion of each function (as the worker would hand them over,
// flagged normal). Each must fire the function's event exactly once, end normal or
// unmatched, and read nothing outside the reply; the sanitizer build checks the last.
#include <gtest/gtest.h>

#include <random>

#include "client_fixture.h"

using namespace modbus;
using namespace testsupport;

namespace clienttest {
namespace {

class ClientReplyRobustness : public ClientTest,
                              public testing::WithParamInterface<TCompletionCase> {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    Conn->Open();
  }

  // Completes the case's query with Body (and its CRC) as a normal reply, in a reply
  // buffer whose bytes past the frame are left over from a larger one.
  TServerReply Complete(const TBytes& Body) {
    const TCompletionCase& C = GetParam();
    TModbusTransaction T(Conn->TransactionBufferCapacity());
    const TBytes Query = WithCrc(C.Query);
    T.QueryBuffer().PutBlock(Query.data(), static_cast<std::int32_t>(Query.size()));
    T.Custom = C.Name.rfind("Custom", 0) == 0;
    T.Info.Address = 1;
    T.Info.Reply = srNormalReply;
    TModbusBuffer& R = T.ReplyBuffer();
    const TBytes Stale(static_cast<std::size_t>(R.Capacity()), 0xFF);
    R.PutBlock(Stale.data(), R.Capacity());
    R.SetSize(0);
    const TBytes Reply = WithCrc(Body);
    R.PutBlock(Reply.data(), static_cast<std::int32_t>(Reply.size()));

    const std::size_t Before = Log->Processed.size();
    Client->DoneTransaction(T);
    EXPECT_EQ(Log->Processed.size(), Before + 1);
    EXPECT_EQ(Log->Events.size(), Before + 1);
    return T.Info.Reply;
  }
};

// Custom transactions are left out: their content is the handler's to judge.
class CutOffReply : public ClientReplyRobustness {};
class RandomReply : public ClientReplyRobustness {};

std::vector<TCompletionCase> CasesWithContent() {
  std::vector<TCompletionCase> Cases;
  for (const auto& C : CompletionCases()) {
    if (!C.Reply.empty() && C.Name.rfind("Custom", 0) != 0) Cases.push_back(C);
  }
  return Cases;
}

TEST_P(CutOffReply, IsUnmatched) {
  const TCompletionCase& C = GetParam();
  for (std::size_t N = 0; N < C.Reply.size(); ++N) {
    SCOPED_TRACE("first " + std::to_string(N) + " bytes");
    EXPECT_EQ(Complete(TBytes(C.Reply.begin(), C.Reply.begin() + static_cast<std::ptrdiff_t>(N))),
              srUnmatchedReply);
  }
}

TEST_P(RandomReply, EndsNormalOrUnmatched) {
  const TCompletionCase& C = GetParam();
  std::mt19937 Random(0x5EED);
  std::uniform_int_distribution<int> Byte(0, 255), Length(0, 252);
  for (int I = 0; I < 200; ++I) {
    // Mostly the right address and command, so that the content is what gets tested.
    TBytes Body = {1, C.Query[1]};
    if (I % 10 == 0) Body[1] = static_cast<std::uint8_t>(Byte(Random));
    const int N = I % 2 ? Length(Random) : Length(Random) % 12;
    for (int K = 0; K < N; ++K) Body.push_back(static_cast<std::uint8_t>(Byte(Random)));
    const TServerReply Reply = Complete(Body);
    EXPECT_TRUE(Reply == srNormalReply || Reply == srUnmatchedReply) << ReplyName(Reply);
  }
}

std::string CaseName(const testing::TestParamInfo<TCompletionCase>& I) {
  return I.param.Name;
}

INSTANTIATE_TEST_SUITE_P(Functions, CutOffReply, testing::ValuesIn(CasesWithContent()), CaseName);
INSTANTIATE_TEST_SUITE_P(Functions, RandomReply, testing::ValuesIn(CompletionCases()), CaseName);

}  // namespace
}  // namespace clienttest
