// Text from outside shown with its control characters as visible text, whole or in pieces.
#include "app/visible_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TCase {
  const char* Name;
  std::string In, Out;
};
void PrintTo(const TCase& C, std::ostream* Os) {
  *Os << C.Name;
}
class Visible : public testing::TestWithParam<TCase> {};

}  // namespace

TEST_P(Visible, ShowsControlsAsTextAndPassesTheRest) {
  const auto& C = GetParam();
  EXPECT_EQ(app::VisibleText(C.In), C.Out);
  // Fed a byte at a time, as a stream gets it, the text shows the same.
  app::TVisibleText Filter;
  std::string Out;
  for (const char B : C.In) Filter.Feed(std::string_view(&B, 1), Out);
  Filter.Finish(Out);
  EXPECT_EQ(Out, C.Out);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Visible,
    testing::Values(TCase{"Plain", "Bomba 1\tok\n", "Bomba 1\tok\n"},
                    TCase{"Letters", "Ação Água €", "Ação Água €"},
                    TCase{"TitleSequence", "\x1B]0;pwn\x07x", "\\x1B]0;pwn\\x07x"},
                    TCase{"CarriageReturnAndNul", std::string("a\rb\0c", 5), "a\\x0Db\\x00c"},
                    TCase{"Delete", "a\x7F", "a\\u007F"},
                    TCase{"C1Decoded", "\xC2\x90x\xC2\x9D\xC2\x9F", "\\u0090x\\u009D\\u009F"},
                    TCase{"LatinAfterC1", "\xC2\xA0\xC3\xA9", "\xC2\xA0\xC3\xA9"},
                    TCase{"LoneBytes", "a\x9D\xFF", "a\\x9D\\xFF"},
                    TCase{"CutSequence", "\xE2\x82x", "\\xE2\\x82x"},
                    TCase{"CutAtTheEnd", "ok\xC2", "ok\\xC2"}),
    [](const auto& Info) { return std::string(Info.param.Name); });
