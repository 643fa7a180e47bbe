// The form model's change journal: a setter that touches a control only when its value
// really changes, and the controls touched since a given moment, each once.
#include "app/form_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(FormModel, SetTouchesOnlyWhenTheValueChanges) {
  app::TFormModel M;
  M.Declare("a", app::Captioned("x"));
  const auto Before = M.Touches();
  EXPECT_FALSE(M.Set("a", &app::TControl::Text, std::string("x")));
  EXPECT_EQ(M.Touches(), Before);
  EXPECT_TRUE(M.Set("a", &app::TControl::Text, std::string("y")));
  EXPECT_TRUE(M.Set("a", &app::TControl::EndAngle, 3.0));
  EXPECT_GT(M.Touches(), Before);
  EXPECT_EQ(M["a"].Text, "y");
  EXPECT_THROW(M.Set("nobody", &app::TControl::Y, 1.0), std::out_of_range);
}

TEST(FormModel, TellsEachControlTouchedSinceAMomentOnce) {
  app::TFormModel M;
  for (const char* N : {"a", "b", "c"}) M.Declare(N);
  const auto Since = M.Touches();
  M["b"].Text = "1";
  M["c"].Text = "2";
  M["b"].Text = "3";  // touched twice: told once, as of its last touch
  std::vector<std::string> Told;
  M.ForEachTouchedSince(Since, [&](const std::string& Name, const app::TControl& C) {
    Told.push_back(Name + "=" + C.Text);
  });
  EXPECT_EQ(Told, (std::vector<std::string>{"c=2", "b=3"}));
  Told.clear();
  M.ForEachTouchedSince(
      M.Touches(), [&](const std::string& Name, const app::TControl&) { Told.push_back(Name); });
  EXPECT_TRUE(Told.empty());
}
