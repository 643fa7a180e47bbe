// The auxiliary input and output pages and the lists of functions and engine types the
// controller names, on the window's core.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "params_fixture.h"

using namespace paramstest;

namespace {

class AuxPages : public ParamsFixture {
 protected:
  // Names every code of the three lists and gives the controller's counts.
  void Names(std::uint16_t Inputs, std::uint16_t Outputs, std::uint16_t Engines) {
    auto& I = Form->Image;
    for (std::size_t N = 0; N < I.StringEA.size(); ++N) I.StringEA[N] = "EA" + std::to_string(N);
    for (std::size_t N = 0; N < I.StringSA.size(); ++N) I.StringSA[N] = "SA" + std::to_string(N);
    for (std::size_t N = 0; N < I.StringMot.size(); ++N) I.StringMot[N] = "M" + std::to_string(N);
    I.Hold[13] = Inputs;
    I.Hold[14] = Outputs;
    I.Hold[15] = Engines;
    Form->AuxPages.fillEaux();
    Form->AuxPages.fillSaux();
    Form->AuxPages.fillMotors();
  }
  // The codes a list shows, and the one it checks (-1: none).
  std::vector<int> Shown(const char* Prefix, int Count) {
    std::vector<int> Codes;
    for (int N = 0; N < Count; ++N) {
      if (Form->Model[Prefix + std::to_string(N)].Visible) Codes.push_back(N);
    }
    return Codes;
  }
  int Checked(const char* Prefix, int Count) {
    int Found = -1;
    for (int N = 0; N < Count; ++N) {
      if (Form->Model[Prefix + std::to_string(N)].Checked) {
        EXPECT_EQ(Found, -1) << "two buttons checked in " << Prefix;
        Found = N;
      }
    }
    return Found;
  }
  void InputFunctions(std::initializer_list<std::uint16_t> Codes) {
    int K = 1;
    for (auto C : Codes) Form->Image.Parametro[33 + 3 * K++] = C;
  }
};

}  // namespace

TEST_F(AuxPages, ListsFollowTheCountsAndKeepTheirNames) {
  Names(4, 15, 10);
  EXPECT_EQ(Shown("earb", 21), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(Form->Model["earb3"].Text, "EA3");
  EXPECT_EQ(Form->Model["eaGroup"].Height, 4 * 17 + 51);
  EXPECT_EQ(Form->Model["eaBox"].Height, 4 * 17 + 51 + 137);
  EXPECT_EQ(Shown("sarb", 16).size(), 16u);
  EXPECT_EQ(Form->Model["SaBox"].Height, 15 * 19 + 51 + 18);
  EXPECT_EQ(Shown("rbM", 11).size(), 11u);
  EXPECT_EQ(Form->Model["rbM10"].Text, "M10");

  Form->Image.Hold[14] = 3;  // a later read with fewer outputs
  Form->AuxPages.fillSaux();
  EXPECT_EQ(Shown("sarb", 16), (std::vector<int>{0, 1, 2, 3}));
  // A count beyond the buttons there are shows them all and sizes the group for them.
  Form->Image.Hold[13] = 65535;
  Form->AuxPages.fillEaux();
  EXPECT_EQ(Shown("earb", 21).size(), 21u);
  EXPECT_EQ(Form->Model["eaGroup"].Height, 20 * 17 + 51);
}

struct TOccupancyCase {
  std::vector<std::uint16_t> Functions;  // inputs 1..6
  int Page;
  std::vector<int> Shown;
  int Checked;
};
// Test names show the page and the functions, not a dump of the case's bytes.
std::string CaseName(const TOccupancyCase& C) {
  std::string S = "Page" + std::to_string(C.Page) + "_Functions";
  for (auto F : C.Functions) S += "_" + std::to_string(F);
  return S;
}
void PrintTo(const TOccupancyCase& C, std::ostream* Os) {
  *Os << CaseName(C);
}

class Occupancy : public AuxPages, public testing::WithParamInterface<TOccupancyCase> {};

TEST_P(Occupancy, AnInputOffersWhatNoOtherInputHolds) {
  const auto& C = GetParam();
  Names(6, 3, 1);
  int K = 1;
  for (auto F : C.Functions) Form->Image.Parametro[33 + 3 * K++] = F;
  Form->AuxPages.TreeEaClick(C.Page);
  EXPECT_EQ(Shown("earb", 21), C.Shown);
  EXPECT_EQ(Checked("earb", 21), C.Checked);
  EXPECT_EQ(Form->Model["eaGroup"].Height, 51 + 17 * (C.Shown.size() - 1.0));
  EXPECT_EQ(Form->Model["tabcontrol2"].ActivePage, "Tb2");
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, Occupancy,
    testing::Values(
        // Input 1 holds 5: input 2's page lacks it, input 1's shows it checked.
        TOccupancyCase{{5, 0, 0, 0, 0, 0}, 2, {0, 1, 2, 3, 4, 6}, 0},
        TOccupancyCase{{5, 0, 0, 0, 0, 0}, 1, {0, 1, 2, 3, 4, 5, 6}, 5},
        // Code 0 is shared by any number of inputs.
        TOccupancyCase{{0, 0, 0, 2, 3, 4}, 1, {0, 1, 5, 6}, 0},
        // The same code on two inputs hides it on both pages.
        TOccupancyCase{{3, 3, 0, 0, 0, 0}, 1, {0, 1, 2, 4, 5, 6}, 3},
        // A code beyond the list checks nothing; one beyond the buttons hides nothing.
        TOccupancyCase{{7, 99, 0, 0, 0, 0}, 1, {0, 1, 2, 3, 4, 5, 6}, 7},
        TOccupancyCase{{99, 7, 0, 0, 0, 0}, 1, {0, 1, 2, 3, 4, 5, 6}, -1}),
    [](const auto& Info) { return CaseName(Info.param); });

TEST_F(AuxPages, InputPageBindsItsDelayLogicAndTitles) {
  Names(2, 1, 1);
  auto& I = Form->Image;
  I.Parametro[42] = 1;  // input 3: function 42, logic 43, delay 44
  I.Parametro[43] = 2;  // not a logic code
  I.Parametro[44] = 75;
  I.minVal[44] = 0;
  I.maxVal[44] = 600;
  Form->AuxPages.TreeEaClick(3);
  auto& M = Form->Model;
  EXPECT_EQ(M["eaGroup"].Text, " Entrada Auxiliar 3 ");
  EXPECT_EQ(M["GroupBox2"].Text, " Lógica da Entrada 3 ");
  EXPECT_EQ(M["bloco13"].Text, "Entradas Auxiliares");
  EXPECT_EQ(M["tmpEA"].Text, "01:15");
  EXPECT_EQ(M["minTEA"].Text, "00:00");
  EXPECT_EQ(M["maxTEA"].Text, "10:00");
  EXPECT_TRUE(M["rbLog0"].Checked) << "an unknown logic word reads as close-to-activate";
  EXPECT_TRUE(M["fileMngrUpload"].Visible);

  Form->AuxPages.rbLog1Click();
  EXPECT_EQ(I.Parametro[43], 1);
  Form->AuxPages.earb0Click(2);
  EXPECT_EQ(I.Parametro[42], 2);
  EXPECT_TRUE(M["earb2"].Checked);
  EXPECT_FALSE(M["earb1"].Checked);
  // The delay field is row A of the page: its wheel moves word 44.
  Form->Rows.FieldWheel(editor::RowA, 1);
  Form->Rows.FieldWheel(editor::RowA, 1);
  EXPECT_EQ(I.Parametro[44], 76);
}

TEST_F(AuxPages, OutputPageChecksItsFunctionAndStoresAChoice) {
  Names(2, 15, 1);
  auto& P = Form->Image.Parametro;
  P[57] = 16;  // output 3, a code with no button
  P[58] = 4;
  Form->AuxPages.TreeSaClick(3);
  EXPECT_EQ(Form->Model["saGroup"].Text, "Saída Auxiliar 3");
  EXPECT_EQ(Checked("sarb", 16), -1);
  Form->AuxPages.TreeSaClick(4);
  EXPECT_EQ(Checked("sarb", 16), 4);
  Form->AuxPages.earb0Click(9);
  EXPECT_EQ(P[58], 9);
  EXPECT_EQ(Checked("sarb", 16), 9);
  EXPECT_EQ(P[57], 16) << "another output is left alone";
}

TEST_F(AuxPages, ListsAreBuiltByTheDownloadFromTheControllersNames) {
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(Download());
  auto& M = Form->Model;
  EXPECT_EQ(Shown("earb", 21), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(M["earb0"].Text, "Não Utilizada");
  EXPECT_EQ(M["earb1"].Text, "Parada de Emergência");
  EXPECT_EQ(Shown("sarb", 16), (std::vector<int>{0, 1}));
  EXPECT_EQ(M["sarb1"].Text, "Alarme");
  EXPECT_EQ(M["rbM1"].Text, "Gás");
}
