/*
 * Shows the differences between two sets of parameters as a tree and opens the page of a
 * double-clicked row. Draw turns the control's tab-separated items into branches and stores each
 * item's index in its row; WireComparePage hands that index back to the core to find the page. The
 * page must be built before it is wired.
 */
#include "ui/compare_page.h"

#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

namespace ui {

namespace {

QStringList Split(const std::string& Text) {
  // Empty parts are kept, so a row with an empty value still has its four fields.
  return QString::fromStdString(Text).split('\t');
}

}  // namespace

TCompareList::TCompareList(QWidget* Parent) : QTreeWidget(Parent) {
  setColumnCount(3);
  setRootIsDecorated(true);
  setAlternatingRowColors(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  header()->setStretchLastSection(true);
}

void TCompareList::Draw(const app::TControl& C) {
  if (C.Text != FHeader) {
    FHeader = C.Text;
    setHeaderLabels(Split(C.Text));
  }
  // Unchanged items leave the tree alone; a rebuild would lose the selection and reopen the
  // branches the user closed.
  if (C.Items == FItems) return;
  FItems = C.Items;
  clear();
  QTreeWidgetItem* Page = nullptr;
  QString PageTitle;
  for (int Row = 0; Row < static_cast<int>(FItems.size()); ++Row) {
    const QStringList Fields = Split(FItems[static_cast<std::size_t>(Row)]);
    // A short row is skipped but still counted, so later rows keep the index they have in the
    // core's list.
    if (Fields.size() < 4) continue;
    // Only neighbouring rows share a heading: the pages A, A, B, A give three branches.
    if (!Page || Fields[0] != PageTitle) {
      PageTitle = Fields[0];
      Page = new QTreeWidgetItem(this, {PageTitle});
      QFont Bold = Page->font(0);
      Bold.setBold(true);
      Page->setFont(0, Bold);
      Page->setFirstColumnSpanned(true);
    }
    auto* Word = new QTreeWidgetItem(Page, {Fields[1], Fields[2], Fields[3]});
    Word->setData(0, Qt::UserRole, Row);
  }
  expandAll();
}

QWidget* BuildComparePage() {
  auto* Page = new QWidget;
  Page->setObjectName(suite::TCompareFile::Page);
  auto* Column = new QVBoxLayout(Page);
  auto* Title = new QLabel(Page);
  Title->setObjectName("cmpTitulo");
  Title->setProperty("role", "title");
  Title->setWordWrap(true);
  Column->addWidget(Title);
  auto* Warning = new QLabel(Page);
  Warning->setObjectName("cmpAviso");
  Warning->setProperty("role", "note");
  Warning->setWordWrap(true);
  Column->addWidget(Warning);
  auto* List = new TCompareList(Page);
  List->setObjectName("cmpLista");
  Column->addWidget(List, 1);
  auto* Hint =
      new QLabel(QString::fromUtf8("Clique duas vezes numa linha para abrir a sua página."), Page);
  Hint->setProperty("role", "limit");
  Column->addWidget(Hint);
  return Page;
}

void WireComparePage(QWidget& Root, suite::TForm1& Form,
                     std::function<void(const std::string& Item)> OpenItem) {
  auto* List = Root.findChild<TCompareList*>("cmpLista");
  if (!List) return;
  QObject::connect(List, &QTreeWidget::itemDoubleClicked, List,
                   [&Form, OpenItem = std::move(OpenItem)](QTreeWidgetItem* I) {
                     const QVariant Row = I->data(0, Qt::UserRole);
                     if (!Row.isValid()) return;  // a page's heading
                     const std::string Item = Form.Compare.ItemOfRow(Row.toInt());
                     if (!Item.empty()) OpenItem(Item);
                   });
}

}  // namespace ui
