#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/form_model.h"
#include "app/identification.h"
#include "app/start_texts.h"
#include "app/tool_bar.h"
#include "editor/page_area.h"
#include "editor/page_layout.h"
#include "editor/value_rows.h"
#include "params/parameter_image.h"

namespace editor {

// Checks the button of Index among Buttons and clears the others, so the form model says
// what the radio group shows (also after a click the widget made itself).
void CheckOnly(app::TFormModel& Model, std::initializer_list<const char*> Buttons, int Index);
// A limit label: the value as its row shows it, without the unit; tenths with Decimal.
std::string LimitText(std::uint16_t Value, std::uint8_t Kind, std::int32_t Mult,
                      char Decimal = ',');

struct TVhzPage;
struct TSwitchPage;
struct TSinglePage;
struct TChoicePage;

// The pages of the mains, generator, load-switch, current-transformer, phase-supervision,
// water-level, engine-type and engine-operation items. Each tree item rebuilds its page from
// the image; every choice on a page is written straight into Parametro.
class TParameterPages {
 public:
  TParameterPages(app::TFormModel& Model, app::TToolBar& ToolBar, app::TIdentification& Ident,
                  const app::TStartTexts& Texts, params::TParameterImage& Image,
                  TPageArea& PageArea, TValueRows& Rows);

  // Voltage, frequency and load pages (tab vhzTab).
  void TreeMinredeClick();
  void TreeMaxredeClick();
  void TreeMinGenClick();
  void TreeMaxGenClick();
  void TreeMinFreqClick();
  void TreeMaxFreqClick();
  void maxLoadClick();
  // Load switches and the protection delay (tab CRDCGR).
  void TreeCrdClick();
  void TreeCgrClick();
  void delayProtecClick();
  // Single-value pages (tab Tb1).
  void potNomClick();
  void tcCargaClick();
  void TcRedeClick();
  void tcGeradorClick();
  // Two-choice pages (tab AC).
  void TreeSupervACClick();
  void TreeWaterClick();
  // Engine type (tab TabItem13) and engine operation (tab Funcionamento).
  void TreeTipoClick();
  void TreeFuncClick();

  // Radio groups.
  void Action1Click();
  void Action2Click();
  void rbFBClick(int Code);  // rbFB0Click .. rbFB2Click
  void rbCHClick(int Code);  // rbCH0Click .. rbCH2Click
  void rbMLClick(int Code);  // rbML0Click .. rbML3Click
  void rbSF0Click();
  void RbSF1Click();
  void rbM0Click(int TabOrder);  // every engine-type button

  // The words these pages show, from the tables the pages are built from.
  static std::vector<TPageWord> Layout();

 private:
  void ShowVhz(const TVhzPage& P);
  void ShowSwitch(const TSwitchPage& P);
  void ShowSingle(const TSinglePage& P);
  void ShowAC(const TChoicePage& P);
  void Begin(std::int32_t Base, const char* Tab);
  void SetWord(std::int32_t Word, std::uint16_t Value);
  void Limits(std::int32_t Word, const char* Min, const char* Max, std::uint8_t Kind,
              std::int32_t Mult = 1);
  const std::string& Caption(int Index) const;

  app::TFormModel& FModel;
  app::TToolBar& FToolBar;
  app::TIdentification& FIdent;
  const app::TStartTexts& FTexts;
  params::TParameterImage& FImage;
  TPageArea& FArea;
  TValueRows& FRows;
};

}  // namespace editor
