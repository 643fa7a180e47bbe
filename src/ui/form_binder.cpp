#include "ui/form_binder.h"

#include "ui/parameter_tree.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QBoxLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTreeWidgetItem>
#include <algorithm>
#include <vector>

#include "ui/gauge_widgets.h"
#include "ui/progress_track.h"
#include "ui/role_style.h"
#include "ui/strip_picture.h"
#include "ui/value_row.h"

namespace ui {

TFormBinder::TFormBinder(const app::TFormModel& Model, QWidget* Root) : FModel(Model), FRoot(Root) {
  Rescan();
}

void TFormBinder::Rescan() {
  FWidgets.clear();
  if (!FRoot) return;
  FWidgets[FRoot->objectName().toStdString()] = FRoot;
  for (QWidget* W : FRoot->findChildren<QWidget*>()) {
    if (!W->objectName().isEmpty()) FWidgets[W->objectName().toStdString()] = W;
  }
  FApplied.clear();  // apply everything once more
  FSeenTouches = ~std::uint64_t{0};
}

void TFormBinder::Invalidate(const std::string& Name) {
  FApplied.erase(Name);
  FForced.insert(Name);
}

void TFormBinder::Refresh() {
  if (FModel.Touches() == FSeenTouches && FForced.empty()) return;
  const auto Bring = [this](const std::string& Name, const app::TControl& C) {
    auto Seen = FApplied.find(Name);
    if (Seen != FApplied.end() && Seen->second == C) return;
    Apply(Name, C, Seen == FApplied.end() ? nullptr : &Seen->second);
    FApplied[Name] = C;
  };
  // Only the controls handed out for change since the last pass can differ. They are listed
  // before any is applied: a widget that takes its new state may call back into the core,
  // whose changes come at the next pass.
  std::vector<std::string> Names;
  if (FSeenTouches == ~std::uint64_t{0}) {
    for (const auto& [Name, C] : FModel.Controls()) Names.push_back(Name);
  } else {
    FModel.ForEachTouchedSince(
        FSeenTouches,
        [&Names](const std::string& Name, const app::TControl&) { Names.push_back(Name); });
    Names.insert(Names.end(), FForced.begin(), FForced.end());
  }
  FForced.clear();
  FSeenTouches = FModel.Touches();
  for (const std::string& Name : Names) {
    if (FModel.Has(Name)) Bring(Name, FModel[Name]);
  }
  for (QWidget* Frame : FRestack) StackByY(*Frame);
  FRestack.clear();
}

void TFormBinder::StackByY(QWidget& Frame) {
  auto* Box = qobject_cast<QBoxLayout*>(Frame.layout());
  if (!Box) return;
  std::vector<QWidget*> Sections;
  for (int I = 0; I < Box->count(); ++I) {
    if (QWidget* S = Box->itemAt(I)->widget()) Sections.push_back(S);
  }
  const auto Y = [this](const QWidget* S) {
    const std::string Name = S->objectName().toStdString();
    return FModel.Has(Name) ? FModel[Name].Y : 0.0;
  };
  // Sections that share a Y keep their order, so a frame nobody places stays as its form
  // draws it.
  std::stable_sort(Sections.begin(), Sections.end(),
                   [&](const QWidget* L, const QWidget* R) { return Y(L) < Y(R); });
  for (int I = 0; I < static_cast<int>(Sections.size()); ++I) {
    if (Box->indexOf(Sections[I]) == I) continue;
    Box->removeWidget(Sections[I]);
    Box->insertWidget(I, Sections[I]);
  }
}

void TFormBinder::Apply(const std::string& Name, const app::TControl& C,
                        const app::TControl* Before) {
  if (auto T = FTreeItems.find(Name); T != FTreeItems.end()) {
    T->second->setHidden(!C.Visible);
    T->second->setText(0, QString::fromStdString(C.Text));
    T->second->setExpanded(C.Expanded);
    T->second->setDisabled(!C.Enabled);
    SetTreeMark(*T->second, C.TextColor);
    return;
  }
  auto It = FWidgets.find(Name);
  if (It == FWidgets.end() || !It->second) return;
  QWidget* W = It->second;
  const QString Text = QString::fromStdString(C.Text);

  if (auto* Window = qobject_cast<QMainWindow*>(W)) {
    Window->setWindowTitle(Text);
    if (!Before || Before->Width != C.Width || Before->Height != C.Height) {
      if (C.Width > 0 && C.Height > 0) Window->resize(int(C.Width), int(C.Height));
    }
    return;
  }
  // The pages of a stack are shown by the stack alone.
  if (!qobject_cast<QStackedWidget*>(W->parentWidget())) W->setVisible(C.Visible);
  W->setEnabled(C.Enabled);
  W->setToolTip(QString::fromStdString(C.Hint));
  // A text colour of 0 is the widget's own, so widgets that style themselves keep their look
  // (SetTextColor does nothing while the colour stays).
  if (auto* Field = qobject_cast<TValueField*>(W)) {
    // A value field keeps the page's look, marked as a whole where the core colours its text.
    Field->SetMarked(C.TextColor != 0);
  } else {
    SetTextColor(*W, C.TextColor);
  }
  // A frame that stacks its sections by the core's Y positions reorders them; the pixels
  // are the layout's business.
  if ((!Before || Before->Y != C.Y) && W->parentWidget() &&
      W->parentWidget()->property("stackedByY").toBool()) {
    FRestack.insert(W->parentWidget());
  }

  if (auto* Drawn = dynamic_cast<TDrawnControl*>(W)) {
    // Gauges, lamps, hour-meter drums, coloured texts and panel keys draw the record themselves.
    Drawn->Draw(C);
  } else if (auto* Strip = qobject_cast<TStripPicture*>(W)) {
    Strip->SetOffset(C.X, C.Y);
  } else if (auto* Bar = qobject_cast<TBar*>(W)) {
    Bar->SetFill(C.Fill);
    Bar->SetUnits(C.Width);
  } else if (auto* Row = qobject_cast<TValueRow*>(W)) {
    // A section whose caption the core gives as its own text.
    if (!Text.isEmpty()) Row->setCaptionText(Text);
  } else if (auto* Fill = qobject_cast<TProgressFill*>(W)) {
    Fill->SetFill(C.Fill);
    Fill->SetUnits(C.Width);
  } else if (auto* Track = qobject_cast<TProgressTrack*>(W)) {
    // Its width is the layout's: the fill is measured against the core's width, not drawn in it.
    Track->SetFill(C.Fill);
  } else if (auto* Shape = qobject_cast<TShape*>(W)) {
    Shape->SetFill(C.Fill);
    if (C.Width > 0 || (Before && Before->Width != C.Width)) Shape->setFixedWidth(int(C.Width));
  } else if (auto* Stack = qobject_cast<QStackedWidget*>(W)) {
    if (auto* Page = Stack->findChild<QWidget*>(QString::fromStdString(C.ActivePage))) {
      if (Stack->indexOf(Page) >= 0) Stack->setCurrentWidget(Page);
    }
  } else if (auto* Combo = qobject_cast<QComboBox*>(W)) {
    const QSignalBlocker Quiet(Combo);
    const auto& Shown = C.ItemTexts.size() == C.Items.size() ? C.ItemTexts : C.Items;
    QStringList Items;
    for (const auto& I : Shown) Items << QString::fromStdString(I);
    QStringList Now;
    for (int I = 0; I < Combo->count(); ++I) Now << Combo->itemText(I);
    if (Now != Items) {
      Combo->clear();
      Combo->addItems(Items);
      // The list that opens is as wide as its longest text (a port's stable name), however
      // narrow the box.
      int Widest = 0;
      for (const QString& Item : Items)
        Widest = std::max(Widest, Combo->fontMetrics().horizontalAdvance(Item));
      Combo->view()->setMinimumWidth(Widest +
                                     Combo->view()->verticalScrollBar()->sizeHint().width() +
                                     2 * Combo->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) +
                                     Combo->fontMetrics().averageCharWidth() * 2);
    }
    Combo->setCurrentIndex(C.ItemIndex);
  } else if (auto* Button = qobject_cast<QAbstractButton*>(W)) {
    if (!Text.isEmpty()) Button->setText(Text);
    if (Button->isCheckable() && Button->isChecked() != C.Checked) {
      // The core keeps a radio group's state, and a group may show no choice at all; an
      // exclusive button refuses to be unchecked, so it is not exclusive while it follows.
      const bool Exclusive = Button->autoExclusive();
      Button->setAutoExclusive(false);
      Button->setChecked(C.Checked);
      Button->setAutoExclusive(Exclusive);
    }
  } else if (auto* Label = qobject_cast<QLabel*>(W)) {
    if (!Text.isEmpty() || (Before && !Before->Text.empty())) Label->setText(Text);
  } else if (auto* Edit = qobject_cast<QLineEdit*>(W)) {
    if (Edit->text() != Text) Edit->setText(Text);
  } else if (auto* Memo = qobject_cast<QPlainTextEdit*>(W)) {
    Memo->setLineWrapMode(C.WordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    if (Memo->toPlainText() != Text) Memo->setPlainText(Text);
  } else if (auto* Box = qobject_cast<QGroupBox*>(W)) {
    if (!Text.isEmpty()) Box->setTitle(Text);
  }
}

}  // namespace ui
