/*
 * Holds the list of tree items that open editor pages and decides which of them are visible for
 * the connected controller. showPar decodes three capability words of the image into item
 * visibility and into flags that the page classes read later, so it has to run after those words
 * have been read. hidePar and ShowPage work as a pair for the pages: the first clears what the
 * previous page left behind, the second selects the tab. Both work on the one form model that the
 * pages fill in between.
 */
#include "editor/page_area.h"

#include "app/controller_registers.h"
#include "editor/formatters.h"
#include "editor/page_layout.h"

namespace editor {

namespace {

// The items of the parameter tree that open pages of the editor, with their texts; the
// branches above them (Param, rede, gerador, motor, Remote) belong to the window's core.
constexpr TTreeItem Items[] = {
    {"TreeMinrede", "Tensão Mínima"},
    {"TreeMaxrede", "Tensão Máxima"},
    {"TreeCrd", "Chave de Carga (CRD)"},
    {"TreeMinGen", "Tensão Mínima"},
    {"TreeMaxGen", "Tensão Máxima"},
    {"TreeMinFreq", "Frequência Mínima"},
    {"TreeMaxFreq", "Frequência Máxima"},
    {"TreeCgr", "Chave de Carga (CGR)"},
    {"delayProtec", "Atraso Proteção"},
    {"potNom", "Potência Nominal (kVA)"},
    {"TreeSupervAC", "Supervisão AC"},
    {"carga", "Carga"},
    {"maxLoad", "Carga Máxima"},
    {"tcCarga", "TC da Carga"},
    {"TcRede", "TC da Rede"},
    {"tcGerador", "TC do Gerador"},
    {"TreeTipo", "Tipo de Motor"},
    {"TreeFunc", "Funcionamento"},
    {"protecoes", "Proteções"},
    {"TreeTemp", "Temperatura da Água"},
    {"TreePres", "Pressão do Óleo"},
    {"TreeFuel", "Nível de Combustível"},
    {"TreeRpm", "Velocidade (Rpm)"},
    {"TreeWater", "Nível de Água"},
    {"TreeRemoteFunc", "Partida/Parada do Gerador"},
    {"entradas", "Entradas Auxiliares"},
    {"TreeEa1", "Entrada Auxiliar 1"},
    {"TreeEa2", "Entrada Auxiliar 2"},
    {"TreeEa3", "Entrada Auxiliar 3"},
    {"TreeEa4", "Entrada Auxiliar 4"},
    {"TreeEa5", "Entrada Auxiliar 5"},
    {"TreeEa6", "Entrada Auxiliar 6"},
    {"saidas", "Saídas Auxiliares"},
    {"TreeSa1", "Saída Auxiliar 1"},
    {"TreeSa2", "Saída Auxiliar 2"},
    {"TreeSa3", "Saída Auxiliar 3"},
    {"TreeSa4", "Saída Auxiliar 4"},
    {"TreeSa5", "Saída Auxiliar 5"},
    {"TreeSa6", "Saída Auxiliar 6"},
    {"analogicas", "Entradas Analógicas"},
    {"TreeAn1", "Entrada Analógica 1"},
    {"TreeAn2", "Entrada Analógica 2"},
    {"TreeAn3", "Entrada Analógica 3"},
    {"saidasAnalogicas", "Saidas Analógicas"},
    {"ponta", "Horário de Ponta"},
    {"periodica", "Partida Periódica"},
    {"servico", "Horário de Serviço do Gerador"},
    {"Feriados", "Feriados"},
    {"manut", "Manutenção Periódica"},
    {"Sentra", "Sentra - Monitoramento Remoto"},
    {"TVRedund", "Modo Redundante"},
};

// The sections of the shared protection tab that every page build starts from hidden.
constexpr const char* ProtectionSections[] = {"boiaMerid", "spdSense", "temPresFuel",
                                              "senseA",    "senseB",   "senseC",
                                              "actD",      "actE",     "motorFrio"};

}  // namespace

// The span views a constant table, so it stays valid for the whole run. The order of the table
// matters too: PageWords ranks its words by an item's position here.
std::span<const TTreeItem> EditorTreeItems() {
  return Items;
}

TPageArea::TPageArea(app::TFormModel& Model, app::TToolBar& ToolBar, app::TMainTimers& Timers,
                     app::TIdentification& Ident, params::TParameterImage& Image,
                     params::TControllerRequests& Requests)
    : FModel(Model),
      FToolBar(ToolBar),
      FTimers(Timers),
      FIdent(Ident),
      FImage(Image),
      FRequests(Requests) {
  // Each item is declared once with its text; afterwards showPar changes nothing but visibility.
  for (const TTreeItem& I : Items) FModel.Declare(I.Name, app::Captioned(I.Text));
  for (const char* S : ProtectionSections) FModel.Declare(S);
  FModel.Declare("TabItem19");
}

void TPageArea::showPar() {
  const std::uint16_t A = FImage.Hold[17], B = FImage.Hold[18], C = FImage.Hold[19];
  // These flags outlive the call because pages need them later: TParameterPages::ShowSwitch reads
  // feedCRD, feedCGR and crd_cgr. Until the first showPar they are false, which keeps those groups
  // hidden.
  tipoMotor = bitTest(B, 6);
  feedCRD = bitTest(A, 1);
  feedCGR = bitTest(A, 3);
  crd_cgr = bitTest(B, 15);
  FModel["Sentra"].Visible = bitTest(C, 0);
  FModel["TVRedund"].Visible = bitTest(C, 1);
  // Maintenance does not come from the capability words but from the identification object, which
  // must be up to date by now.
  FModel["manut"].Visible = FIdent.showmanut;
  hp = bitTest(B, 7);
  pp = bitTest(B, 8);
  hs = bitTest(B, 9);
  fer = bitTest(B, 14);

  struct TOptional {
    const char* Item;
    bool Shown;
  };
  // One row per item that depends on a single bit. With A = 0x0041, bits 0 and 6 are set, so rede
  // and TreeEa2 appear while TreeEa3 to TreeEa6 disappear. Some bits serve two items: bit 5 of B
  // shows both TcRede and tcGerador, and bit 10 shows TreeAn1 together with its branch analogicas.
  // TreeEa1 and TreeSa1 have no row, so their visibility is not touched here.
  const TOptional Optional[] = {
      {"rede", bitTest(A, 0)},
      {"TreeTipo", tipoMotor},
      {"tcCarga", bitTest(A, 5)},
      {"TcRede", bitTest(B, 5)},
      {"tcGerador", bitTest(B, 5)},
      {"TreeCgr", bitTest(A, 2)},
      {"TreeEa2", bitTest(A, 6)},
      {"TreeEa3", bitTest(A, 7)},
      {"TreeEa4", bitTest(A, 8)},
      {"TreeEa5", bitTest(A, 9)},
      {"TreeEa6", bitTest(A, 10)},
      {"TreeSa2", bitTest(A, 11)},
      {"TreeSa3", bitTest(A, 12)},
      {"TreeSa4", bitTest(A, 13)},
      {"TreeSa5", bitTest(A, 14)},
      {"TreeSa6", bitTest(A, 15)},
      {"TreeAn1", bitTest(B, 10)},
      {"analogicas", bitTest(B, 10)},
      {"TreeAn2", bitTest(B, 11)},
      {"TreeAn3", bitTest(B, 12)},
      {"saidasAnalogicas", bitTest(B, 13)},
      {"ponta", hp},
      {"periodica", pp},
      {"servico", hs},
  };
  // Assigns false as well as true, so reading a controller with fewer features hides what an
  // earlier one had shown.
  for (const TOptional& O : Optional) FModel[O.Item].Visible = O.Shown;

  FModel["Feriados"].Visible = fer;
  // The holiday table is requested separately, and just when the bit is set, so a controller
  // without holidays is not asked for it.
  if (fer) FRequests.Read(reg::Holidays, reg::HolidaysReadCount);
  FModel["TreeView1"].Visible = true;
  FModel["modulo"].Expanded = true;
  FToolBar.habDn();
}

// Has to come before a page sets up its own controls, since it would undo them: it hides the
// protection sections, moves the curve back to the origin and stops the timeStr timer. A page that
// needs a section or the timer must turn it on after this call.
void TPageArea::hidePar() {
  for (const char* S : ProtectionSections) FModel[S].Visible = false;
  auto& Curve = FModel["curva"];
  Curve.Visible = true;
  Curve.X = 0;
  Curve.Y = 0;
  FTimers.timeStr.SetEnabled(false);
}

// Selects the tab and changes no control on it, so a page may call this before or after filling in
// its texts.
void TPageArea::ShowPage(const char* Tab) {
  FModel["tabcontrol2"].ActivePage = Tab;
}

}  // namespace editor
