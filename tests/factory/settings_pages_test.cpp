// The customization, redundant-mode, network and advanced pages on the window's core, with
// the fake controller behind the real connection, and the start page's connection check on
// the virtual clock.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "params_fixture.h"

using namespace std::chrono_literals;
using paramstest::ParamsFixture;

namespace {

// Operates the settings pages through the form and checks both the requests that reach the fake
// controller and the controls' state in the model. Sent() runs one click and turns the requests it
// caused into text lines; Words and Padded build the same lines for the expected side. Tests that
// expect a write connect first, while the start page tests leave the link closed and move time
// with Loop.Advance.
class SettingsPagesTest : public ParamsFixture {
 protected:
  // What one click sent: "6 37542 [1234]" per request.
  std::vector<std::string> Sent(const std::function<bool()>& Click, bool Expected = true) {
    // Taken before the click, so the connection's own queries and those of earlier clicks stay out
    // of the result.
    const std::size_t Before = Controller->QueryCount();
    // Expected is the click's own return value: a refused entry must return false as well as send
    // nothing.
    EXPECT_EQ(Click(), Expected);
    EXPECT_TRUE(Settle());
    std::vector<std::string> Lines;
    for (const auto& Q : QueriesFrom(Before)) {
      std::string L = std::to_string(Q.Function) + " " + std::to_string(Q.Start) + " [";
      for (std::size_t K = 0; K < Q.Values.size(); ++K)
        L += (K ? " " : "") + std::to_string(Q.Values[K]);
      Lines.push_back(L + "]");
    }
    return Lines;
  }
  factory::TSettingsPages& Pages() { return Form->Settings; }
  app::TControl& C(const char* Name) { return Form->Model[Name]; }
};

// The line Sent() gives for a function 16 write, values in decimal: start 16000 with 0x4142 gives
// "16 16000 [16706]".
std::string Words(std::uint16_t Start, const std::vector<std::uint16_t>& Values) {
  std::string L = "16 " + std::to_string(Start) + " [";
  for (std::size_t K = 0; K < Values.size(); ++K) L += (K ? " " : "") + std::to_string(Values[K]);
  return L + "]";
}

// Fills up with 0x2020, two spaces per word. A Head longer than Size would be cut, so callers keep
// it shorter.
std::vector<std::uint16_t> Padded(std::vector<std::uint16_t> Head, std::size_t Size) {
  Head.resize(Size, 0x2020);
  return Head;
}

}  // namespace

TEST_F(SettingsPagesTest, TextPagesWriteBothPackedTextsInOneWrite) {
  ASSERT_TRUE(Connect());
  Pages().CustomClick();
  EXPECT_EQ(C("tabcontrol2").ActivePage, "TabItem23");
  // The preview follows every change.
  Pages().Edit32Change("ABC");
  Pages().Edit38Change("");
  EXPECT_EQ(C("Text2").Text, "ABC");
  EXPECT_EQ(C("Text3").Text, "");
  // Two characters go into a word, the first in the high byte: "ABC" becomes 0x4142 and 0x4320,
  // its last byte a space. Each text takes 16 words, so an empty one is 16 words of spaces.
  auto Line1 = Padded({0x4142, 0x4320}, 16), Both = Padded({}, 16);
  Line1.insert(Line1.end(), Both.begin(), Both.end());
  EXPECT_EQ(Sent([&] { return Pages().SpeedButton126Click(); }),
            std::vector<std::string>{Words(16000, Line1)});

  // The network page writes whatever the check box says; the box only opens the fields.
  Pages().TreeViewItem2Click();
  EXPECT_EQ(C("tabcontrol2").ActivePage, "ssid");
  EXPECT_FALSE(C("EditSSID").Enabled);
  Pages().cbWiFiChange(true);
  EXPECT_TRUE(C("EditSSID").Enabled && C("EditPWD").Enabled && C("labelSSID").Enabled);
  C("EditSSID").Text = "";
  C("EditPWD").Text = "Ab";
  // The password starts at word 16 of the same write, register 16216, even though the network name
  // is empty.
  auto Network = Padded({}, 16), Password = Padded({0x4162}, 16);
  Network.insert(Network.end(), Password.begin(), Password.end());
  EXPECT_EQ(Sent([&] { return Pages().EnviarClick(); }),
            std::vector<std::string>{Words(16200, Network)});
  Pages().cbWiFiChange(false);
  EXPECT_FALSE(C("EditPWD").Enabled);
}

TEST_F(SettingsPagesTest, ATextWithACharacterAboveOneByteIsRefusedWhole) {
  ASSERT_TRUE(Connect());
  Pages().Edit32Change("Torvan");
  // The position counts characters, not UTF-8 bytes: ç takes two bytes but counts once, which
  // makes € the ninth. ç itself fits in one byte and is accepted. The first line is valid, yet it
  // is not sent alone.
  Pages().Edit38Change("Preço 10€");
  EXPECT_TRUE(Sent([&] { return Pages().SpeedButton126Click(); }, false).empty());
  EXPECT_NE(C("avisoCustom").Text.find("“€” (U+20AC) na posição 9 de Linha 2"), std::string::npos)
      << C("avisoCustom").Text;
  C("EditSSID").Text = "Rede";
  C("EditPWD").Text = "senha€";
  EXPECT_TRUE(Sent([&] { return Pages().EnviarClick(); }, false).empty());
  // The note gives the position in the password, never the password or its character.
  EXPECT_NE(C("avisoWiFi").Text.find("posição 6 de Senha"), std::string::npos)
      << C("avisoWiFi").Text;
  // The search is case-sensitive, so the field name "Senha" in the note does not match the typed
  // text.
  EXPECT_EQ(C("avisoWiFi").Text.find("senha"), std::string::npos) << C("avisoWiFi").Text;
  EXPECT_EQ(C("avisoWiFi").Text.find("€"), std::string::npos) << C("avisoWiFi").Text;
  // A text that fits clears the note.
  Pages().Edit38Change("Preço 10");
  EXPECT_EQ(Sent([&] { return Pages().SpeedButton126Click(); }).size(), 1u);
  EXPECT_EQ(C("avisoCustom").Text, "");
}

TEST_F(SettingsPagesTest, PartnerIdentifierWritesThreeWordsOrNothing) {
  ASSERT_TRUE(Connect());
  Pages().TVRedundClick();
  EXPECT_EQ(C("tabcontrol2").ActivePage, "t24");
  struct TCase {
    const char* Text;
    std::vector<std::string> Sent;
    bool Focus;
    const char* Note;  // part of the note, "" for none
  };
  // After "SM" come exactly 12 hex digits, cut into three words of four: 1A2B, 3C4D, 5E6F. A lone
  // "0" writes three zeros. Eleven or thirteen digits, or a lower-case prefix, give the length
  // note; a bad digit is reported with its group of four.
  const TCase Cases[] = {
      {"SM1A2B3C4D5E6F", {Words(28001, {0x1A2B, 0x3C4D, 0x5E6F})}, true, ""},
      {"0", {Words(28001, {0, 0, 0})}, false, ""},
      {"SM1A2B3C4D5E6", {}, true, "12 dígitos"},
      {"SM1A2B3C4D5E6F0", {}, true, "12 dígitos"},
      {"sm1A2B3C4D5E6F", {}, true, "12 dígitos"},
      {"SM1A2B3C4D5EXF", {}, false, "\"5EXF\" não é um número hexadecimal"},
  };
  for (const auto& K : Cases) {
    C("macaddress").Text = K.Text;
    EXPECT_EQ(Sent([&] { return Pages().SpeedButton128Click(); }, !K.Sent.empty()), K.Sent)
        << K.Text;
    EXPECT_EQ(Pages().FocusMacaddress, K.Focus) << K.Text;
    if (*K.Note) {
      EXPECT_NE(C("avisoRedund").Text.find(K.Note), std::string::npos) << C("avisoRedund").Text;
    } else {
      EXPECT_EQ(C("avisoRedund").Text, "") << K.Text;
    }
  }
}

TEST_F(SettingsPagesTest, AdvancedButtonsWriteTheirRegisterAndShowTheirTick) {
  ASSERT_TRUE(Connect());
  Pages().FabricantesClick();
  EXPECT_EQ(C("tabcontrol2").ActivePage, "TabFab");
  for (const char* I :
       {"Image14", "Image15", "Image16", "Image17", "Image18", "Image19", "Image20", "Image21"})
    EXPECT_FALSE(C(I).Visible) << I;
  // The half goes up here, to 1235, whereas the service commands' boxes send 2.5 as 2.
  C("NumberBox6").Text = "1234.5";
  C("NumberBox7").Text = "8760";
  C("NumberBox9").Text = "12345";
  C("NumberBox5").Text = "321";
  struct TCase {
    std::function<bool()> Click;
    std::string Sent;
    const char* Tick;
  };
  auto& P = Pages();
  // The order matters: Button19 and Button21 share Image19, and the check after the loop relies on
  // Button21 being the last to set its text.
  const TCase Cases[] = {
      {[&] { return P.Button16Click(); }, "6 19108 [1104]", "Image15"},
      {[&] { return P.Button17Click(); }, "6 37542 [1235]", "Image16"},
      {[&] { return P.Button18Click(); }, "6 37541 [8760]", "Image17"},
      {[&] { return P.Button19Click(); }, "6 37544 [1]", "Image19"},
      {[&] { return P.Button20Click(); }, "6 37543 [" + std::to_string(0xA471) + "]", "Image18"},
      {[&] { return P.Button21Click(); }, "6 37545 [0]", "Image19"},
      // The command-code box is one of the service commands' number boxes.
      {[&] { return Form->Service.SendBox("NumberBox5").Sent; }, "6 20000 [321]", nullptr},
  };
  for (const auto& K : Cases) {
    EXPECT_EQ(Sent(K.Click), std::vector<std::string>{K.Sent}) << K.Sent;
    if (K.Tick) {
      EXPECT_TRUE(C(K.Tick).Visible) << K.Sent;
    }
    // Image19 takes its text from Image20 after Button19 and from Image21 after Button21. It is
    // already visible by the second click, so the text is what tells the two apart.
    if (K.Sent.find("37544") != std::string::npos) {
      EXPECT_EQ(C("Image19").Text, C("Image20").Text);
    }
  }
  EXPECT_EQ(C("Image19").Text, C("Image21").Text);
  // The clock button sends the PC's time as the clock page does.
  const auto Clock = Sent([&] { return P.Button15Click(); });
  ASSERT_EQ(Clock.size(), 1u);
  // The values depend on the PC's time, so only the function and start register, the first 10
  // characters, are compared.
  EXPECT_EQ(Clock[0].substr(0, 10), "16 12039 [");
  EXPECT_TRUE(C("Image14").Visible);
}

TEST_F(SettingsPagesTest, BadBoxesSendNothingAndShowNoTick) {
  ASSERT_TRUE(Connect());
  auto& P = Pages();
  P.FabricantesClick();
  // Length alone does not decide: a five-digit number is among the refused ones.
  for (const char* Password : {"1234", "123456", "7", "99999"}) {
    C("NumberBox9").Text = Password;
    EXPECT_TRUE(Sent([&] { return P.Button20Click(); }, false).empty()) << Password;
    EXPECT_FALSE(C("Image18").Visible);
    // With "7" in the list, the note may not contain that digit anywhere, which also limits how it
    // can be worded.
    EXPECT_EQ(C("avisoFab").Text.find(Password), std::string::npos) << "the note shows it";
  }
  C("NumberBox6").Text = "70000";
  EXPECT_TRUE(Sent([&] { return P.Button17Click(); }, false).empty());
  EXPECT_FALSE(C("Image16").Visible);
  EXPECT_NE(C("avisoFab").Text.find("0 a 65535"), std::string::npos);
  // Zero is refused here and the box reset, although the range note of the advanced page's box
  // starts at 0.
  C("NumberBox5").Text = "0";
  EXPECT_TRUE(Sent([&] { return Form->Service.SendBox("NumberBox5").Sent; }, false).empty());
  EXPECT_EQ(C("NumberBox5").Text, "65535");
}

TEST_F(SettingsPagesTest, WithoutALinkNothingIsSentAndNoTickShows) {
  auto& P = Pages();
  P.FabricantesClick();
  EXPECT_FALSE(P.Button19Click());
  EXPECT_FALSE(P.Button16Click());
  EXPECT_FALSE(C("Image19").Visible);
  EXPECT_FALSE(C("Image15").Visible);
  EXPECT_NE(C("avisoFab").Text.find("não conectado"), std::string::npos);
  // "0" is a valid identifier, so only the closed link can make the click fail.
  C("macaddress").Text = "0";
  EXPECT_FALSE(P.SpeedButton128Click());
  EXPECT_FALSE(P.SpeedButton126Click());
}

TEST_F(SettingsPagesTest, HiddenAdvancedItemOpensOnlyWithAllThreeKeys) {
  // The flags are Ctrl, Alt and Shift, in that order. The pairs are tried first, since the full
  // combination makes the item visible.
  for (const app::TModifiers Keys :
       {app::TModifiers{true, true, false}, app::TModifiers{true, false, true},
        app::TModifiers{false, true, true}}) {
    Form->moduloClick(Keys);
    EXPECT_FALSE(C("Fabricantes").Visible);
  }
  Form->moduloClick({true, true, true});
  EXPECT_TRUE(C("Fabricantes").Visible);
}

TEST_F(SettingsPagesTest, StartPageFollowsTheConnectionEveryTwoSeconds) {
  bool Online = true;
  int Checks = 0;
  auto& Start = Form->StartPage;
  // Put in before time moves, so the count covers every check from the first one on.
  Start.Online = [&] {
    ++Checks;
    return Online;
  };
  auto& View = C("WebBrowser1");
  // Start-up hid the view with the slide show as its address.
  EXPECT_FALSE(View.Visible);
  EXPECT_EQ(View.Text, Start.Addresses.StartPage);
  EXPECT_NE(View.Text.find("/teste_controladores_torvan/Slide_sem_Java/carrossel.html"),
            std::string::npos);
  // Stops one millisecond short to show that the first check comes at 2000 ms and not at start-up.
  Loop.Advance(1999ms);
  EXPECT_EQ(Checks, 0);
  Loop.Advance(1ms);
  EXPECT_EQ(Checks, 1);
  // Connected from the start: shown, the slide show stays.
  EXPECT_TRUE(View.Visible);
  EXPECT_EQ(View.Text, Start.Addresses.StartPage);
  Online = false;
  Loop.Advance(2000ms);
  // Going offline also clears the address, and coming back loads the home page instead of the
  // slide show.
  EXPECT_FALSE(View.Visible);
  EXPECT_EQ(View.Text, "");
  Online = true;
  Loop.Advance(2000ms);
  EXPECT_TRUE(View.Visible);
  EXPECT_EQ(View.Text, Start.Addresses.HomePage);
  Loop.Advance(2000ms);
  EXPECT_EQ(View.Text, Start.Addresses.HomePage);
  // One check at each of 2, 4, 6 and 8 seconds.
  EXPECT_EQ(Checks, 4);
}

TEST_F(SettingsPagesTest, WithoutACheckThePcIsNeverOnline) {
  // With no Online function set, the first check counts as offline and clears the address given at
  // start-up.
  Loop.Advance(2s);
  EXPECT_FALSE(C("WebBrowser1").Visible);
  EXPECT_EQ(C("WebBrowser1").Text, "");
  // Idle checks leave the form alone, so the window has nothing to look at.
  const auto Touches = Form->Model.Touches();
  Loop.Advance(10s);
  EXPECT_EQ(Form->Model.Touches(), Touches);
}
