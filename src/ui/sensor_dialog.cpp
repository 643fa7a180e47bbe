/*
 * Builds a modal window that offers two curves, direct and inverse, as picture buttons drawn from
 * SVG text made here. Pointer events and button clicks go through FRun to the handlers of the form
 * object, which decides what they mean; none of them changes a widget directly. What the window
 * shows comes back the other way, from the form's model through the binder, which is why the
 * widgets carry object names. Cancelling by button, Esc or close box ends in the same handler.
 */
#include "ui/sensor_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/strip_picture.h"

namespace ui {

namespace {

// The size of one look. The strip holds two of them, so it is 434 by 64, and an offset of -217
// brings the second look into the frame.
constexpr int PictureWidth = 217, PictureHeight = 64;

// Two looks side by side: at rest (offset 0) and lit (offset -217), with a small drawing of
// the curve the button stands for.
QByteArray ChoiceStrip(bool Inverse) {
  // Y grows downwards in SVG: the direct curve climbs from (14,52) to (52,14), the inverse one
  // falls from (14,14) to (52,52).
  const QString Curve = Inverse ? "M14 14 C24 40 34 50 52 52" : "M14 52 C24 26 34 16 52 14";
  QString Svg = QString(
                    "<svg xmlns='http://www.w3.org/2000/svg' width='%1' height='%2' "
                    "viewBox='0 0 %1 %2'>")
                    .arg(2 * PictureWidth)
                    .arg(PictureHeight);
  const QString Text = Inverse ? "Inversamente" : "Diretamente";
  // Look 0 is drawn at x 0 in pale colours, look 1 at x 217 in dark blue with white ink. The box
  // is 215 wide and starts at 1, which leaves room for its outline inside each 217 frame.
  for (int Look = 0; Look < 2; ++Look) {
    const int X = Look * PictureWidth;
    const QString Back = Look ? "#1565c0" : "#e3eefb", Ink = Look ? "#ffffff" : "#0d3c74";
    // The number fills %1 first; the call with four strings then fills %2 to %5 in one pass, in
    // the order background, ink, curve, text.
    Svg += QString(
               "<g transform='translate(%1 0)'><rect x='1' y='1' width='215' height='62' rx='8' "
               "fill='%2' stroke='#1565c0'/><path d='M12 10 v44 h44' stroke='%3' fill='none' "
               "stroke-width='2'/><path d='%4' stroke='%3' fill='none' stroke-width='3'/>"
               "<text x='66' y='28' font-family='sans-serif' font-size='13' fill='%3'>Curva</text>"
               "<text x='66' y='46' font-family='sans-serif' font-size='13' font-weight='bold' "
               "fill='%3'>%5</text></g>")
               .arg(X)
               .arg(Back, Ink, Curve, Text);
  }
  Svg += "</svg>";
  return Svg.toUtf8();
}

// A picture button that reports the pointer coming and going as well.
class TChoice : public TStripPicture {
 public:
  TChoice(bool Inverse, QWidget* Parent)
      : TStripPicture(ChoiceStrip(Inverse), QSize(PictureWidth, PictureHeight), Parent) {
    setCursor(Qt::PointingHandCursor);
  }
  std::function<void()> OnEnter, OnLeave;

 protected:
  void enterEvent(QEnterEvent*) override {
    if (OnEnter) OnEnter();
  }
  // The base class reports its release first, then OnLeave runs. The pictures of this dialog set
  // no OnRelease, so only OnLeave is heard.
  void leaveEvent(QEvent* E) override {
    TStripPicture::leaveEvent(E);
    if (OnLeave) OnLeave();
  }
};

}  // namespace

// Form2 is held by reference and must outlive the dialog. The window to centre on is held by a
// QPointer, which turns null if that window is destroyed first.
TSensorDialog::TSensorDialog(editor::TForm2& Form2, TRun Run, QWidget& Over)
    : FForm2(Form2), FRun(std::move(Run)), FOver(&Over) {
  setObjectName("Form2");
  setWindowTitle(QString::fromUtf8("Novo Sensor"));
  setModal(true);
  auto* Column = new QVBoxLayout(this);
  Column->setSpacing(12);
  auto* Title = new QLabel(this);
  Title->setObjectName("Label3");
  Title->setProperty("role", "dialogTitle");
  Column->addWidget(Title);
  auto* Choices = new QHBoxLayout;
  Choices->setSpacing(12);
  for (const char* Name : {"Image1", "Image2"}) {
    // A copy of the name, captured by value below, since the callbacks run long after this loop
    // has ended.
    const std::string Id = Name;
    auto* C = new TChoice(Id == "Image2", this);
    C->setObjectName(Name);
    C->OnEnter = [this, Id] { FRun([this, Id] { FForm2.ImageMouseEnter(Id); }); };
    C->OnLeave = [this, Id] { FRun([this, Id] { FForm2.ImageMouseLeave(Id); }); };
    C->OnPress = [this, Id] { FRun([this, Id] { FForm2.ImageMouseDown(Id); }); };
    // Mouse up and click go to the form in a single run, in that order. A click made from the
    // keyboard takes the same path.
    C->OnClick = [this, Id](Qt::KeyboardModifiers) {
      FRun([this, Id] {
        FForm2.ImageMouseUp(Id);
        if (Id == "Image1") {
          FForm2.Image1Click();
        } else {
          FForm2.Image2Click();
        }
      });
    };
    Choices->addWidget(C);
  }
  Column->addLayout(Choices);
  auto* Explanation = new QLabel(this);
  Explanation->setObjectName("Label4");
  Explanation->setProperty("role", "explanation");
  Column->addWidget(Explanation);
  // The choice itself is kept by the core; the box only mirrors it.
  auto* Sensor = new QCheckBox(this);
  Sensor->setObjectName("Sensor");
  Sensor->setEnabled(false);
  Column->addWidget(Sensor);
  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch(1);
  auto* Cancel = new QPushButton(this);
  Cancel->setObjectName("Button1");
  connect(Cancel, &QPushButton::clicked, this, [this] { FRun([this] { FForm2.Button1Click(); }); });
  auto* Ok = new QPushButton(this);
  Ok->setObjectName("Button2");
  Ok->setDefault(true);
  connect(Ok, &QPushButton::clicked, this, [this] { FRun([this] { FForm2.Button2Click(); }); });
  Buttons->addWidget(Cancel);
  Buttons->addWidget(Ok);
  Column->addLayout(Buttons);
  // Comes after all the widgets are made and named, because the binder finds them by name; the
  // first refresh then fills in their texts and states from the model.
  FBinder = std::make_unique<TFormBinder>(FForm2.Model, this);
  FBinder->Refresh();
}

void TSensorDialog::showEvent(QShowEvent* E) {
  QDialog::showEvent(E);
  // Puts the two centres together. Over a window at (100,100) of 800 by 600 the centre is
  // (499,399); a dialog of 460 by 300 has its own at (229,149), so it moves to (270,250).
  if (FOver) move(FOver->frameGeometry().center() - rect().center());
}

// QDialog::reject is deliberately not called: it would hide the window without the form knowing.
// Until the form closes it the dialog stays visible, and QDialog ignores a close event that leaves
// it so.
void TSensorDialog::reject() {
  FRun([this] { FForm2.Button1Click(); });
}

}  // namespace ui
