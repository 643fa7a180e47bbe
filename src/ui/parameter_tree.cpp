/*
 * Builds the parameter tree from a flat table, supplies the click handlers and colours marked
 * items. The item names tie the parts together: the same string is the key in the returned item
 * map, the data stored on the item and the key in the handler map. A mark is kept in two layers:
 * SetTreeMark stores an item's own colour as data and shows it, and MarkParents then works out
 * from the stored colours what the branches show. MarkParents therefore has to run after the marks
 * have changed.
 */
#include "ui/parameter_tree.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QTreeWidget>

namespace ui {

namespace {

// One row of the tree: a null Parent puts the item at the top level, otherwise it names a row
// further up.
struct TTreeItem {
  const char* Name;
  const char* Parent;
  const char* Text = "";  // only for items the core does not name
};

// Parents come before their children.
constexpr TTreeItem TreeItems[] = {
    {"modulo", nullptr},
    {"Param", "modulo"},
    {"rede", "Param"},
    {"TreeMinrede", "rede"},
    {"TreeMaxrede", "rede"},
    {"TreeCrd", "rede"},
    {"gerador", "Param"},
    {"TreeMinGen", "gerador"},
    {"TreeMaxGen", "gerador"},
    {"TreeMinFreq", "gerador"},
    {"TreeMaxFreq", "gerador"},
    {"TreeCgr", "gerador"},
    {"delayProtec", "gerador"},
    {"potNom", "gerador"},
    {"TreeSupervAC", "Param"},
    {"carga", "Param"},
    {"maxLoad", "carga"},
    {"tcCarga", "carga"},
    {"TcRede", "carga"},
    {"tcGerador", "carga"},
    {"motor", "Param"},
    {"TreeTipo", "motor"},
    {"TreeFunc", "motor"},
    {"protecoes", "motor"},
    {"TreeTemp", "protecoes"},
    {"TreePres", "protecoes"},
    {"TreeFuel", "protecoes"},
    {"TreeRpm", "protecoes"},
    {"TreeWater", "protecoes"},
    {"Remote", "Param"},
    {"TreeRemoteFunc", "Remote"},
    {"entradas", "Param"},
    {"TreeEa1", "entradas"},
    {"TreeEa2", "entradas"},
    {"TreeEa3", "entradas"},
    {"TreeEa4", "entradas"},
    {"TreeEa5", "entradas"},
    {"TreeEa6", "entradas"},
    {"saidas", "Param"},
    {"TreeSa1", "saidas"},
    {"TreeSa2", "saidas"},
    {"TreeSa3", "saidas"},
    {"TreeSa4", "saidas"},
    {"TreeSa5", "saidas"},
    {"TreeSa6", "saidas"},
    {"analogicas", "Param"},
    {"TreeAn1", "analogicas"},
    {"TreeAn2", "analogicas"},
    {"TreeAn3", "analogicas"},
    {"saidasAnalogicas", "Param"},
    {"ponta", "Param"},
    {"periodica", "Param"},
    {"servico", "Param"},
    {"Feriados", "Param"},
    {"manut", "Param"},
    {"manut1", "manut", "Preferências"},
    {"manut2", "manut", "Manutenção realizada"},
    {"comparar", "Param"},
    {"relatorio", "Param"},
    {"Custom", "modulo"},
    {"Sentra", "modulo"},
    {"TreeViewItem2", "Sentra", "Configurar"},
    {"TVRedund", "modulo"},
    {"Fabricantes", "modulo"},
    {"code", "Fabricantes"},
    {"TreeRel", "modulo"},
    {"Log", "modulo"},
    {"logFalhas", "Log"},
    {"logFail", "logFalhas"},
    {"logEventos", "Log"},
    {"logEvents", "logEventos"},
    {"regEvents", "logEventos"},
};

}  // namespace

// One pass is enough because a parent's item is already in the map when its child looks it up;
// at() throws std::out_of_range for a parent listed too late or misspelt. The tree owns the items,
// so the returned pointers hold only as long as the items stay in it.
std::map<std::string, QTreeWidgetItem*> BuildParameterTree(QTreeWidget& Tree) {
  std::map<std::string, QTreeWidgetItem*> Items;
  for (const TTreeItem& T : TreeItems) {
    // The constructors append to their parent, so the order of the table is also the order on
    // screen among siblings.
    QTreeWidgetItem* I =
        T.Parent ? new QTreeWidgetItem(Items.at(T.Parent)) : new QTreeWidgetItem(&Tree);
    I->setText(0, QString::fromUtf8(T.Text));
    I->setData(0, Qt::UserRole, QString(T.Name));
    // Names must be unique: a second row with the same name would take over the map entry, and the
    // first item could no longer be reached through it.
    Items[T.Name] = I;
  }
  return Items;
}

// The handlers keep references to parts of the form, so the form must outlive the returned map.
// The keys have to match the names in TreeItems letter for letter, capitals included ("TcRede" but
// "tcCarga").
std::map<std::string, std::function<void()>> TreeClickHandlers(suite::TForm1& Form) {
  auto& P = Form.ParamPages;
  auto& Prot = Form.ProtPages;
  auto& Aux = Form.AuxPages;
  std::map<std::string, std::function<void()>> Handlers = {
      {"TreeMinrede", [&P] { P.TreeMinredeClick(); }},
      {"TreeMaxrede", [&P] { P.TreeMaxredeClick(); }},
      {"TreeCrd", [&P] { P.TreeCrdClick(); }},
      {"TreeMinGen", [&P] { P.TreeMinGenClick(); }},
      {"TreeMaxGen", [&P] { P.TreeMaxGenClick(); }},
      {"TreeMinFreq", [&P] { P.TreeMinFreqClick(); }},
      {"TreeMaxFreq", [&P] { P.TreeMaxFreqClick(); }},
      {"TreeCgr", [&P] { P.TreeCgrClick(); }},
      {"delayProtec", [&P] { P.delayProtecClick(); }},
      {"potNom", [&P] { P.potNomClick(); }},
      {"TreeSupervAC", [&P] { P.TreeSupervACClick(); }},
      {"maxLoad", [&P] { P.maxLoadClick(); }},
      {"tcCarga", [&P] { P.tcCargaClick(); }},
      {"TcRede", [&P] { P.TcRedeClick(); }},
      {"tcGerador", [&P] { P.tcGeradorClick(); }},
      {"TreeTipo", [&P] { P.TreeTipoClick(); }},
      // The transfer-switch model reaches the engine operation as remote start and stop.
      {"TreeFunc", [&P] { P.TreeFuncClick(); }},
      {"TreeRemoteFunc", [&P] { P.TreeFuncClick(); }},
      {"TreeWater", [&P] { P.TreeWaterClick(); }},
      {"TreeTemp", [&Prot] { Prot.TreeTempClick(); }},
      {"TreePres", [&Prot] { Prot.TreePresClick(); }},
      {"TreeFuel", [&Prot] { Prot.TreeFuelClick(); }},
      {"TreeRpm", [&Prot] { Prot.TreeRpmClick(); }},
  };
  auto& Hours = Form.Schedules;
  auto& Days = Form.Calendar;
  auto& Mnt = Form.Maintenance;
  Handlers["ponta"] = [&Hours] { Hours.pontaClick(); };
  Handlers["periodica"] = [&Hours] { Hours.periodicaClick(); };
  Handlers["servico"] = [&Hours] { Hours.servicoClick(); };
  Handlers["Feriados"] = [&Days] { Days.feriadosClick(); };
  Handlers["manut1"] = [&Mnt] { Mnt.manut1Click(); };
  Handlers["manut2"] = [&Mnt] { Mnt.manut2Click(); };
  Handlers["comparar"] = [&Form] { Form.Compare.compararClick(); };
  Handlers["relatorio"] = [&Form] { Form.Report.relatorioClick(); };
  // K is captured by value, so each handler keeps its own number: "TreeAn2" calls TreeAnClick(2).
  // A reference would dangle once the loop has ended.
  for (int K = 1; K <= 3; ++K) {
    Handlers["TreeAn" + std::to_string(K)] = [&Form, K] { Form.AnalogInputs.TreeAnClick(K); };
  }
  Handlers["TreeRel"] = [&Form] { Form.Clock.TreeRelClick(); };
  Handlers["code"] = [&Form] { Form.Service.codeClick(); };
  auto& Settings = Form.Settings;
  Handlers["Custom"] = [&Settings] { Settings.CustomClick(); };
  Handlers["TVRedund"] = [&Settings] { Settings.TVRedundClick(); };
  Handlers["TreeViewItem2"] = [&Settings] { Settings.TreeViewItem2Click(); };
  // A branch may have a handler as well: this one also holds the item "code", which has its own.
  Handlers["Fabricantes"] = [&Settings] { Settings.FabricantesClick(); };
  Handlers["logFail"] = [&Form] { Form.FailureLog.Click(); };
  Handlers["logEvents"] = [&Form] { Form.EventLog.Click(); };
  Handlers["regEvents"] = [&Form] { Form.Events.regEventsClick(); };
  for (int K = 1; K <= 6; ++K) {
    Handlers["TreeEa" + std::to_string(K)] = [&Aux, K] { Aux.TreeEaClick(K); };
    Handlers["TreeSa" + std::to_string(K)] = [&Aux, K] { Aux.TreeSaClick(K); };
  }
  return Handlers;
}

namespace {
// Kept apart from the colour shown, so that a branch coloured for a child is not later taken for a
// branch marked itself.
constexpr int OwnMark = Qt::UserRole + 1;  // the colour the model gives the item itself

// Changes only what is seen, not the stored mark. Colour 0 sets an empty brush, which gives the
// item back the tree's own text colour, and takes the bold away.
void ShowMark(QTreeWidgetItem& Item, std::uint32_t Color) {
  Item.setForeground(0, Color ? QBrush(QColor::fromRgba(Color)) : QBrush());
  QFont Font = Item.font(0);
  Font.setBold(Color != 0);
  Item.setFont(0, Font);
}

// Works from the leaves up and returns the mark the item passes to its parent: its own if it has
// one, else the first found among its children in tree order. With "TreePres" red and "TreeFuel"
// yellow as the only marks, "protecoes", "motor", "Param" and "modulo" all turn red.
std::uint32_t MarkBelow(QTreeWidgetItem& Item) {
  std::uint32_t Mark = Item.data(0, OwnMark).toUInt();
  for (int K = 0; K < Item.childCount(); ++K) {
    // The call is made even when a mark is already known, since it also repaints the branches
    // further down; stopping early would leave old colours there.
    const std::uint32_t Child = MarkBelow(*Item.child(K));
    if (!Mark) Mark = Child;
  }
  // Leaves are passed over, as SetTreeMark has painted them. The inherited mark is shown but not
  // stored, so a branch loses it on the next pass once nothing below is marked.
  if (Item.childCount() > 0) ShowMark(Item, Mark);
  return Mark;
}
}  // namespace

// Branches above the item do not change here; they follow at the next MarkParents.
void SetTreeMark(QTreeWidgetItem& Item, std::uint32_t Color) {
  Item.setData(0, OwnMark, Color);
  ShowMark(Item, Color);
}

void MarkParents(QTreeWidget& Tree) {
  for (int K = 0; K < Tree.topLevelItemCount(); ++K) MarkBelow(*Tree.topLevelItem(K));
}

}  // namespace ui
