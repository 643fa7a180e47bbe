#include "ui/link_choices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWidget>

namespace ui {

namespace {
constexpr int MostTries = 5;

QWidget* Row(QWidget* Parent) {
  auto* W = new QWidget(Parent);
  auto* Box = new QHBoxLayout(W);
  Box->setContentsMargins(0, 0, 0, 0);
  return W;
}
}  // namespace

QWidget* BuildLinkChoices(suite::TForm1& Form, const TRun& Run,
                          const std::function<void(bool)>& SetFast) {
  auto* Choices = new QWidget;
  Choices->setObjectName("linkChoices");
  auto* Column = new QVBoxLayout(Choices);
  Column->setContentsMargins(0, 0, 0, 0);

  auto* Line = Row(Choices);
  // Fast framing: each reply ends at its last byte when its length is known, instead of after
  // the line falls silent.
  auto* Fast = new QCheckBox(QString::fromUtf8("Comunicação rápida"), Line);
  Fast->setObjectName("rapida");
  Fast->setToolTip(
      QString::fromUtf8("Termina cada resposta no seu último byte quando o tamanho é conhecido, "
                        "em vez de esperar o silêncio da linha."));
  QObject::connect(Fast, &QCheckBox::toggled, Fast, [SetFast](bool On) { SetFast(On); });
  Line->layout()->addWidget(Fast);
  auto* TriesLabel = new QLabel("Tentativas:", Line);
  auto* Tries = new QSpinBox(Line);
  Tries->setObjectName("tentativas");
  Tries->setRange(1, MostTries);
  Tries->setValue(static_cast<int>(Form.Link.ModbusConnection1.MaxRetries()));
  Tries->setToolTip(
      QString::fromUtf8("Quantas vezes cada pedido é enviado ao controlador antes de desistir, "
                        "numa linha com ruído."));
  TriesLabel->setBuddy(Tries);
  QObject::connect(Tries, &QSpinBox::valueChanged, Tries, [&Form, Run](int N) {
    Run([&Form, N] {
      Form.Link.ModbusConnection1.SetMaxRetries(static_cast<std::uint32_t>(N));
      Form.StatusLine.Notice("Tentativas por pedido: " + std::to_string(N));
    });
  });
  Line->layout()->addWidget(TriesLabel);
  Line->layout()->addWidget(Tries);
  static_cast<QHBoxLayout*>(Line->layout())->addStretch(1);
  Column->addWidget(Line);

  // A gateway on the network: its serial side is set on the gateway, so it is tried once,
  // at no speed of ours.
  auto* Net = Row(Choices);
  auto* NetLabel = new QLabel(QString::fromUtf8("Endereço de rede:"), Net);
  // The kinds (their texts from the core) and the text go to the core as they are chosen and
  // typed; the button is the core's (its click table), Enter in the field presses it.
  auto* Kind = new QComboBox(Net);
  Kind->setObjectName("tipoRede");
  Kind->setToolTip(
      QString::fromUtf8("Modbus TCP: o gateway converte os pedidos. RTU sobre TCP: o gateway "
                        "passa os bytes da linha serial como vêm (modo transparente)."));
  QObject::connect(Kind, &QComboBox::activated, Kind, [&Form, Run](int Index) {
    Run([&Form, Index] { Form.Model["tipoRede"].ItemIndex = Index; });
  });
  auto* Address = new QLineEdit(Net);
  Address->setObjectName("enderecoRede");
  Address->setPlaceholderText("host:porta");
  Address->setMinimumWidth(220);
  Address->setToolTip(QString::fromUtf8(
      "O endereço do gateway e a porta TCP, por exemplo 192.168.0.10:502 ou [fe80::1]:4001. "
      "Em Modbus TCP a porta 502 pode ser omitida."));
  NetLabel->setBuddy(Address);
  QObject::connect(Address, &QLineEdit::textEdited, Address, [&Form, Run](const QString& Text) {
    const std::string T = Text.toStdString();
    Run([&Form, &T] { Form.Model["enderecoRede"].Text = T; });
  });
  auto* Go = new QPushButton("Conectar", Net);
  Go->setObjectName("conectarRede");
  QObject::connect(Address, &QLineEdit::returnPressed, Go, &QPushButton::click);
  for (QWidget* W : std::initializer_list<QWidget*>{NetLabel, Kind, Address, Go})
    Net->layout()->addWidget(W);
  static_cast<QHBoxLayout*>(Net->layout())->addStretch(1);
  Column->addWidget(Net);
  return Choices;
}

}  // namespace ui
