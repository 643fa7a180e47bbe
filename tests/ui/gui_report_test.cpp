// "Relatório de serviço…" in the real window against torvan-sim: the tree item asks where to
// write through the save dialog, reads the status and both logs through the window's own
// requests and writes the report; the status line tells the outcome. Without a controller it
// refuses and asks nothing.
#include <gtest/gtest.h>

#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "gui_sim_fixture.h"
#include "support/temp_folder.h"

using guitest::GuiWithSimulator;
using guitest::TryUntil;

namespace {

bool Contains(const std::string& Text, const std::string& Part) {
  return Text.find(Part) != std::string::npos;
}

std::string ReadAll(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::ostringstream S;
  S << In.rdbuf();
  return S.str();
}

class GuiReport : public GuiWithSimulator {
 protected:
  // Clicks the tree item as a technician does: its branches open, then the item.
  void ClickItem(const char* Item) {
    auto* Tree = static_cast<QTreeWidget*>(Widget("TreeView1"));
    QTreeWidgetItem* Found = nullptr;
    for (auto* I : Tree->findItems("", Qt::MatchContains | Qt::MatchRecursive)) {
      if (I->data(0, Qt::UserRole).toString() == Item) Found = I;
    }
    ASSERT_NE(Found, nullptr) << Item;
    for (auto* P = Found->parent(); P; P = P->parent()) P->setExpanded(true);
    Tree->scrollToItem(Found);
    QTest::mouseClick(Tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                      Tree->visualItemRect(Found).center());
  }
  testsupport::TTempFolder Folder;
};

}  // namespace

TEST_F(GuiReport, TheTreeItemWritesTheReportOfTheConnectedController) {
  Start({"--variant", "3", "--serial", "345", "--date", "2025-07-03"});
  Connect();
  Download();
  // A change not sent yet: the report lists the controller's value, and the change apart.
  const std::uint16_t Held = Form.Image.oldPar[1];
  Form.Image.Parametro[1] = static_cast<std::uint16_t>(Held + 1);
  const std::string Path = Folder / "servico.html";
  Platform.NextFile = Path;
  ClickItem("relatorio");
  const QString Area = Page();
  ASSERT_TRUE(TryUntil([&] { return !Form.Report.Running(); }, 30000));
  ASSERT_EQ(Form.Report.Outcome(), suite::TServiceReport::TOutcome::Written)
      << Form.Report.Problem();
  EXPECT_EQ(Platform.Filters.back(), "Relatório de serviço |*.html");
  EXPECT_TRUE(Contains(StatusText(), "Relatório de serviço salvo em " + Path)) << StatusText();
  // The status and log reads bring their pages forward; the technician stays where they were.
  EXPECT_EQ(Page(), Area);
  EXPECT_EQ(Form.Model["Tabcontrol1"].ActivePage, "TabItem1");
  EXPECT_TRUE(Widget("fileMngr")->isVisible());
  Shot("report_saved");

  const std::string Html = ReadAll(Path);
  EXPECT_TRUE(Contains(Html, "<tr><th>identificação</th><td>TorvanC3-250703-00345</td></tr>"));
  EXPECT_TRUE(Contains(Html, "<tr><th>Pedidos</th><td>"));
  EXPECT_TRUE(Contains(Html, "<tr><th>Quadros inválidos</th><td>0</td></tr>"));
  EXPECT_TRUE(Contains(Html, "<h3>Log de Falhas e Avisos</h3>\n<pre class=\"log\">001  "));
  EXPECT_TRUE(Contains(Html, "<h3>Log de Eventos</h3>\n<pre class=\"log\">001  "));
  EXPECT_TRUE(Contains(Html, "Diferenças: controlador e na tela, não enviado"));
  EXPECT_TRUE(Contains(Html, "1 palavra difere"));
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

TEST_F(GuiReport, WithoutAControllerItRefusesAndAsksNothing) {
  Start({});
  Loop.Guarded([&] { Form.Report.relatorioClick(); });
  Window->Refresh();
  EXPECT_TRUE(Contains(StatusText(), "conecte um controlador primeiro")) << StatusText();
  EXPECT_TRUE(Platform.Filters.empty()) << "a dialog was asked";
  EXPECT_EQ(Form.Report.Outcome(), suite::TServiceReport::TOutcome::None);

  // Connected, but nothing read yet: the parameters would be missing from the report.
  Connect();
  Loop.Guarded([&] { Form.Report.relatorioClick(); });
  Window->Refresh();
  EXPECT_TRUE(Contains(StatusText(), "baixe os parâmetros")) << StatusText();
  EXPECT_TRUE(Platform.Filters.empty());
}

// A path that cannot be written is refused before anything is read.
TEST_F(GuiReport, APathThatCannotBeWrittenIsRefusedAtOnce) {
  Start({});
  Connect();
  Download();
  const auto Issued = Form.Requests.Issued();
  Platform.NextFile = Folder / "none/servico.html";
  ClickItem("relatorio");
  ASSERT_TRUE(
      TryUntil([&] { return Form.Report.Outcome() != suite::TServiceReport::TOutcome::None; }));
  EXPECT_EQ(Form.Report.Outcome(), suite::TServiceReport::TOutcome::NotWritten);
  EXPECT_EQ(Form.Requests.Issued(), Issued);
  EXPECT_TRUE(Contains(StatusText(), "Relatório de serviço não gravado: Não foi possível gravar " +
                                         Folder / "none/servico.html" + ": a pasta " +
                                         Folder / "none" + " não existe"))
      << StatusText();

  // A device is refused as it is: no "/dev/full.html" is made beside it.
  Platform.NextFile = "/dev/full";
  ClickItem("relatorio");
  EXPECT_EQ(Form.Report.Outcome(), suite::TServiceReport::TOutcome::NotWritten);
  EXPECT_EQ(Form.Requests.Issued(), Issued);
  EXPECT_TRUE(TryUntil([&] {
    return Contains(StatusText(),
                    "Não foi possível gravar /dev/full: é um dispositivo, não um arquivo");
  })) << StatusText();
  EXPECT_FALSE(std::filesystem::exists("/dev/full.html"));
}
