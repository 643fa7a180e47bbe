#include "editor/parameter_pages.h"

#include "editor/formatters.h"

namespace editor {

namespace {

constexpr const char* Tabs[] = {"vhzTab", "CRDCGR", "Tb1", "AC", "TabItem13", "Funcionamento"};

// Every control of the pages below, as the window names its widgets.
constexpr const char* Controls[] = {
    // vhzTab
    "parVname", "Layout53", "on5A", "Rectangle30", "VPar", "minVA", "MaxVA", "CenterVA", "Layout54",
    "on5B", "RectB", "vdelayPar", "minTA", "maxTA", "CenterTA", "Layout58", "Action1", "Action2",
    "centerAct",
    // CRDCGR
    "Edit31", "tempoLiga", "on9A", "Rectangle51", "delayLR", "minLR", "maxLR", "crdPar0",
    "tempoTransfer", "on9B", "Rectangle60", "transfer", "minTransfer", "maxTransfer", "crdPar2",
    "confirmacao", "rbFB0", "rbFB1", "rbFB2", "crdPar3", "tipoCRDCGR", "rbCH0", "rbCH1", "rbCH2",
    "crdPar1",
    // Tb1
    "Edit27", "On1A", "Rectangle24", "rtc", "Edit8", "Edit9", "Edit12",
    // AC
    "Edit4", "rbSF0", "RbSF1", "Layout39",
    // Funcionamento
    "L_espera", "l_tent", "l_tpt", "l_int", "L_RESFR", "L_tpr", "L_lenta", "on12A", "on12B",
    "on12C", "on12D", "on12E", "On12F", "Rectangle58", "Rectangle78", "Rectangle75", "rectD",
    "rectE", "RectF", "funcA", "funcB", "funcC", "funcD", "funcE", "FuncF", "funcMinA", "funcMaxA",
    "funcMinB", "funcMaxB", "funcMinC", "funcMaxC", "funcMinD", "funcMaxD", "funcMinE", "funcMaxE",
    "funcMinF", "funcMaxF", "rbML0", "rbML1", "rbML2", "rbML3"};

constexpr std::initializer_list<const char*> Actions = {"Action1", "Action2"};
constexpr std::initializer_list<const char*> Feedback = {"rbFB0", "rbFB1", "rbFB2"};
constexpr std::initializer_list<const char*> SwitchType = {"rbCH0", "rbCH1", "rbCH2"};
constexpr std::initializer_list<const char*> Idle = {"rbML0", "rbML1", "rbML2", "rbML3"};
constexpr std::initializer_list<const char*> TwoChoices = {"rbSF0", "RbSF1"};
constexpr std::initializer_list<const char*> Engines = {
    "rbM0", "rbM1", "rbM2", "rbM3", "rbM4", "rbM5", "rbM6", "rbM7", "rbM8", "rbM9", "rbM10"};

// Engine operation: rows A..F top to bottom, then the idle group.
struct TFuncRow {
  TRow Row;
  const char* Section;
  const char* Caption;
  std::int32_t Word;
  std::uint8_t Kind;
  const char* Bar;
  const char* Field;
  const char* Min;
  const char* Max;
};
constexpr TFuncRow FuncRows[] = {
    {RowA, "L_espera", "Tempo de Espera", 30, tipMinSec, "on12A", "funcA", "funcMinA", "funcMaxA"},
    {RowB, "l_tent", "Tentativas de Partida", 31, tipScaled, "on12B", "funcB", "funcMinB",
     "funcMaxB"},
    {RowC, "l_tpt", "Tempo de Partida", 32, tipMinSec, "on12C", "funcC", "funcMinC", "funcMaxC"},
    {RowD, "l_int", "Intervalo entre Partidas", 33, tipMinSec, "on12D", "funcD", "funcMinD",
     "funcMaxD"},
    {RowE, "L_RESFR", "Pré-Resfriamento", 35, tipMinSec, "on12E", "funcE", "funcMinE", "funcMaxE"},
    {RowF, "L_tpr", "Tempo de Parada", 61, tipMinSec, "On12F", "FuncF", "funcMinF", "funcMaxF"},
};

}  // namespace

void CheckOnly(app::TFormModel& Model, std::initializer_list<const char*> Buttons, int Index) {
  int N = 0;
  for (const char* B : Buttons) Model[B].Checked = (N++ == Index);
}

std::string LimitText(std::uint16_t Value, std::uint8_t Kind, std::int32_t Mult) {
  switch (Kind) {
    case tipMinSec:
      return mmss(Value);
    case tipTenths:
      return float1(Value);
    default:
      return std::to_string(std::int64_t{Value} * Mult);
  }
}

TParameterPages::TParameterPages(app::TFormModel& Model, app::TToolBar& ToolBar,
                                 app::TIdentification& Ident, const app::TStartTexts& Texts,
                                 params::TParameterImage& Image, TPageArea& PageArea,
                                 TValueRows& Rows)
    : FModel(Model),
      FToolBar(ToolBar),
      FIdent(Ident),
      FTexts(Texts),
      FImage(Image),
      FArea(PageArea),
      FRows(Rows) {
  for (const char* T : Tabs) FModel.Declare(T);
  for (const char* C : Controls) FModel.Declare(C);
  for (const char* E : Engines) FModel.Declare(E, app::Hidden());
  FModel.Declare("mtGroup", app::Captioned(" Tipo de Motor "));
  FModel.Declare("mtRec");
  FModel["Action1"].Text = "Resfriar e Parar";
  FModel["Action2"].Text = "Parar Imediatamente";
  const char* const FeedbackTexts[] = {"Sem Confirmação", "Contato NF", "Contato NA"};
  const char* const TypeTexts[] = {"Contator Magnético", "Disjuntor pulsoOn/pulsoOff",
                                   "Disjuntor pulsoOn/Relé de mínima"};
  const char* const IdleTexts[] = {"Sem Marcha-lenta", "Marcha-Lenta na Partida",
                                   "Marcha-Lenta na Parada", "Marcha-Lenta na Partida e na Parada"};
  for (int K = 0; K < 3; ++K) {
    FModel[Feedback.begin()[K]].Text = FeedbackTexts[K];
    FModel[SwitchType.begin()[K]].Text = TypeTexts[K];
  }
  for (int K = 0; K < 4; ++K) FModel[Idle.begin()[K]].Text = IdleTexts[K];
  FModel["Layout39"].Text =
      "Requer que uma das entradas auxiliares esteja configurada para a função "
      "\"Baixo Nível de Água\", bem como um sensor devidamente instalado.";
  for (const TFuncRow& R : FuncRows) FModel[R.Section].Text = R.Caption;
}

const std::string& TParameterPages::Caption(int Index) const {
  static const std::string None;
  if (Index < 0 || Index >= static_cast<int>(FTexts.txtPar.size())) return None;
  return FTexts.txtPar[static_cast<std::size_t>(Index)];
}

void TParameterPages::Begin(std::int32_t Base, const char* Tab) {
  FArea.hidePar();
  FRows.Base = Base;
  FArea.ShowPage(Tab);
}

void TParameterPages::SetWord(std::int32_t Word, std::uint16_t Value) {
  if (Word >= 0 && Word < params::TParameterImage::Words) FImage.Parametro[Word] = Value;
}

void TParameterPages::Limits(std::int32_t Word, const char* Min, const char* Max, std::uint8_t Kind,
                             std::int32_t Mult) {
  FModel[Min].Text = LimitText(FImage.minVal[Word], Kind, Mult);
  FModel[Max].Text = LimitText(FImage.maxVal[Word], Kind, Mult);
}

// Voltage, frequency and load ------------------------------------------------------------

void TParameterPages::ShowVhz(const TVhz& P) {
  Begin(P.Base, "vhzTab");
  FModel["Layout53"].Visible = true;
  FModel["Layout54"].Visible = true;
  FModel["Layout58"].Visible = P.Action;
  FModel["parVname"].Text = P.Title;
  FRows.Bind(RowA, P.Base, "on5A", "VPar", P.Kind, P.Mult, P.Unit);
  Limits(P.Base, "minVA", "MaxVA", P.Kind, P.Mult);
  FModel["CenterVA"].Text = P.Caption ? std::string(P.Caption) : Caption(P.Base - 1);
  FRows.Bind(RowB, P.Base + 1, "on5B", "vdelayPar", tipMinSec);
  Limits(P.Base + 1, "minTA", "maxTA", tipMinSec);
  FModel["CenterTA"].Text = Caption(P.Base);
  if (P.Action) {
    FModel["centerAct"].Text = Caption(P.Base + 1);
    const std::uint16_t Action = FImage.Parametro[P.Base + 2];
    if (Action == 1 || Action == 2) CheckOnly(FModel, Actions, Action - 1);
  }
  FToolBar.showDialog(true);
}

void TParameterPages::TreeMinredeClick() {
  ShowVhz({1, "Parâmetros da Rede", tipScaled, 1, " V", false, nullptr});
}

void TParameterPages::TreeMaxredeClick() {
  ShowVhz({3, "Parâmetros da Rede", tipScaled, 1, " V", false, nullptr});
}

void TParameterPages::TreeMinGenClick() {
  ShowVhz({9, "Parâmetros do Gerador", tipScaled, 1, " V", true, nullptr});
}

void TParameterPages::TreeMaxGenClick() {
  ShowVhz({12, "Parâmetros do Gerador", tipScaled, 1, " V", true, nullptr});
}

void TParameterPages::TreeMinFreqClick() {
  ShowVhz({18, "Parâmetros do Gerador", tipTenths, 1, " Hz", true, nullptr});
}

void TParameterPages::TreeMaxFreqClick() {
  ShowVhz({21, "Parâmetros do Gerador", tipTenths, 1, " Hz", true, nullptr});
}

void TParameterPages::maxLoadClick() {
  ShowVhz({26, "Proteção por Sobrecarga", tipScaled, 5, " A", true, "Carga Máxima"});
}

void TParameterPages::Action1Click() {
  SetWord(FRows.Base + 2, 1);
  CheckOnly(FModel, Actions, 0);
}

void TParameterPages::Action2Click() {
  SetWord(FRows.Base + 2, 2);
  CheckOnly(FModel, Actions, 1);
}

// Load switches ----------------------------------------------------------------------------

void TParameterPages::TreeCrdClick() {
  Begin(5, "CRDCGR");
  FModel["Edit31"].Text = "Chave de Carga da Rede";
  FModel["tempoLiga"].Visible = true;
  FRows.Bind(RowA, 5, "on9A", "delayLR", tipMinSec);
  Limits(5, "minLR", "maxLR", tipMinSec);
  FModel["crdPar0"].Text = Caption(4);
  FModel["tempoTransfer"].Visible = true;
  FRows.Bind(RowB, 8, "on9B", "transfer", tipMinSec);
  Limits(8, "minTransfer", "maxTransfer", tipMinSec);
  FModel["crdPar2"].Text = Caption(7);
  FModel["confirmacao"].Visible = FArea.feedCRD;
  FModel["crdPar3"].Text = Caption(5);
  if (FArea.feedCRD && FImage.Parametro[6] <= 2) CheckOnly(FModel, Feedback, FImage.Parametro[6]);
  FModel["tipoCRDCGR"].Visible = FArea.crd_cgr;
  FModel["crdPar1"].Text = Caption(6);
  if (FArea.crd_cgr && FImage.Parametro[7] <= 2) CheckOnly(FModel, SwitchType, FImage.Parametro[7]);
}

void TParameterPages::TreeCgrClick() {
  Begin(15, "CRDCGR");
  FModel["Edit31"].Text = "Chave de Carga do Gerador";
  FModel["tempoLiga"].Visible = true;
  FRows.Bind(RowA, 15, "on9A", "delayLR", tipMinSec);
  Limits(15, "minLR", "maxLR", tipMinSec);
  FModel["crdPar0"].Text = "Tempo Liga CGR";
  FModel["tempoTransfer"].Visible = false;
  FModel["confirmacao"].Visible = FArea.feedCGR;
  FModel["crdPar3"].Text = Caption(15);
  if (FArea.feedCGR && FImage.Parametro[16] <= 2) {
    CheckOnly(FModel, Feedback, FImage.Parametro[16]);
  }
  FModel["tipoCRDCGR"].Visible = FArea.crd_cgr;
  FModel["crdPar1"].Text = "Tipo de Chaveamento";
  if (FArea.crd_cgr && FImage.Parametro[17] <= 2) {
    CheckOnly(FModel, SwitchType, FImage.Parametro[17]);
  }
}

void TParameterPages::delayProtecClick() {
  Begin(86, "CRDCGR");
  FModel["Edit31"].Text =
      "Início da Proteção contra Sub Tensão, Sub Frequência e Baixa Pressão do Óleo";
  FModel["tempoLiga"].Visible = true;
  FRows.Bind(RowA, 86, "on9A", "delayLR", tipMinSec);
  Limits(86, "minLR", "maxLR", tipMinSec);
  FModel["crdPar0"].Text = "Tempo Supervisão";
  FModel["tempoTransfer"].Visible = false;
  FModel["confirmacao"].Visible = false;
  FModel["tipoCRDCGR"].Visible = false;
}

void TParameterPages::rbFBClick(int Code) {
  SetWord(FRows.Base + 1, static_cast<std::uint16_t>(Code));
  CheckOnly(FModel, Feedback, Code);
}

void TParameterPages::rbCHClick(int Code) {
  SetWord(FRows.Base + 2, static_cast<std::uint16_t>(Code));
  CheckOnly(FModel, SwitchType, Code);
}

// Single values ----------------------------------------------------------------------------

void TParameterPages::ShowSingle(std::int32_t Base, const char* Title, const char* Unit,
                                 const std::string& Caption) {
  Begin(Base, "Tb1");
  FModel["Edit27"].Text = Title;
  FRows.Bind(RowA, Base, "On1A", "rtc", tipScaled, 5, Unit);
  Limits(Base, "Edit8", "Edit9", tipScaled, 5);
  FModel["Edit12"].Text = Caption;
}

void TParameterPages::potNomClick() {
  ShowSingle(87, "Potência Nominal", " kVA", Caption(86));
}

void TParameterPages::tcCargaClick() {
  ShowSingle(25, "TCs da Carga", "/5A", Caption(24));
}

void TParameterPages::TcRedeClick() {
  ShowSingle(114, "TC da Rede", "/5A", "Relação de TC");
}

void TParameterPages::tcGeradorClick() {
  ShowSingle(115, "TCs do Gerador", "/5A", "Relação de TC");
}

// Two choices ------------------------------------------------------------------------------

void TParameterPages::ShowAC(std::int32_t Base, const char* Title, const char* Zero,
                             const char* One) {
  Begin(Base, "AC");
  FModel["Edit4"].Text = Title;
  FModel["rbSF0"].Text = Zero;
  FModel["RbSF1"].Text = One;
}

void TParameterPages::TreeSupervACClick() {
  ShowAC(24, "Supervisão das Fases", "Monofásica", "Trifásica");
  FModel["Layout39"].Visible = false;
  CheckOnly(FModel, TwoChoices, FImage.Parametro[24] == 1 ? 1 : 0);
}

void TParameterPages::TreeWaterClick() {
  ShowAC(54, "Proteção contra Baixo Nível de Água", "Resfriar e Parar", "Parar Imediadamente");
  FModel["Layout39"].Visible = true;
  const std::uint16_t Action = FImage.Parametro[54];
  if (Action == 1 || Action == 2) CheckOnly(FModel, TwoChoices, Action - 1);
}

void TParameterPages::rbSF0Click() {
  SetWord(FRows.Base, FRows.Base == 54 ? 1 : 0);
  CheckOnly(FModel, TwoChoices, 0);
}

void TParameterPages::RbSF1Click() {
  SetWord(FRows.Base, FRows.Base == 54 ? 2 : 1);
  CheckOnly(FModel, TwoChoices, 1);
}

// Engine -----------------------------------------------------------------------------------

void TParameterPages::TreeTipoClick() {
  Begin(29, "TabItem13");
  const std::uint16_t Type = FImage.Parametro[29];
  if (Type <= 10) CheckOnly(FModel, Engines, Type);
}

void TParameterPages::rbM0Click(int TabOrder) {
  SetWord(FRows.Base, static_cast<std::uint16_t>(TabOrder));
  CheckOnly(FModel, Engines, TabOrder);
}

void TParameterPages::TreeFuncClick() {
  Begin(30, "Funcionamento");
  // The transfer-switch-only model waits and cools down; it has no engine of its own to
  // crank, so only those two rows are offered.
  const bool Full = !FIdent.ats;
  for (const TFuncRow& R : FuncRows) {
    const bool Shown = Full || R.Row == RowA || R.Row == RowE;
    FModel[R.Section].Visible = Shown;
    if (!Shown) continue;
    FRows.Bind(R.Row, R.Word, R.Bar, R.Field, R.Kind);
    Limits(R.Word, R.Min, R.Max, R.Kind);
  }
  FModel["L_lenta"].Visible = Full;
  if (!Full) return;
  const std::uint16_t Mode = FImage.Parametro[34];
  CheckOnly(FModel, Idle, Mode >= 1 && Mode <= 3 ? Mode : 0);
}

void TParameterPages::rbMLClick(int Code) {
  SetWord(FRows.Base + 4, static_cast<std::uint16_t>(Code));
  CheckOnly(FModel, Idle, Code);
}

}  // namespace editor
