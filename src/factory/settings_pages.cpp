/*
 * Runs the settings pages: each send button checks what was typed, makes one request and reports
 * on its page's note line. Text pairs go through SendTexts and plain numbers through SendWord,
 * while the clock and maintenance buttons call functions supplied from outside. The form model
 * holds the typed texts, notes and ticks between calls. A refused value or a failed request leaves
 * a note and returns false; a request that went out clears the note, and on the advanced page also
 * shows a tick.
 */
#include "factory/settings_pages.h"

#include "app/controller_registers.h"
#include "factory/access_password.h"

namespace factory {

namespace {
// The ticks of the advanced page, hidden together each time the page is entered. Image20 and
// Image21 serve here as stores for the two password captions, which Button19Click and
// Button21Click copy into Image19.
constexpr const char* Ticks[] = {"Image14", "Image15", "Image16", "Image17",
                                 "Image18", "Image19", "Image20", "Image21"};
constexpr std::uint32_t NoteRed = 0xFFB00020;
const char* const NotConnected = "Controlador não conectado: nada foi enviado.";

// The maker's name and site, until someone types the unit's own.
constexpr const char* DefaultLine1 = "Torvan Controles";
constexpr const char* DefaultLine2 = "www.torvan.com.br";

}  // namespace

// Position counts characters, not bytes, so it matches what the user sees in the field even after
// accented letters. The malformed case comes first because its Character is only a raw byte and
// has no character to name.
std::string RefusalText(const TPackRefusal& R, const std::string& Field, bool Secret) {
  const std::string Where = " na posição " + std::to_string(R.Position) + " de " + Field;
  if (R.Malformed) return "O texto" + Where + " não é UTF-8 válido; nada foi enviado.";
  // A password's character is not shown: its position is enough to find it.
  return "O caractere" + (Secret ? std::string() : " " + NameCharacter(R.Character)) + Where +
         " não cabe em um byte e não pode ser mostrado pelo controlador; nada foi enviado.";
}

TSettingsPages::TSettingsPages(app::TFormModel& Model, params::TControllerRequests& Requests)
    : FModel(Model), FRequests(Requests) {
  using app::Captioned;
  // Customization.
  Model.Declare("Custom", Captioned("Customizar controlador"));
  Model.Declare("TabItem23");
  // Edit32 and Text2 start with the same text, as do Edit38 and Text3; the two Change handlers
  // keep each pair equal afterwards.
  Model.Declare("Edit32", Captioned(DefaultLine1));
  Model.Declare("Edit38", Captioned(DefaultLine2));
  Model.Declare("Text2", Captioned(DefaultLine1));
  Model.Declare("Text3", Captioned(DefaultLine2));
  Model.Declare("SpeedButton126", Captioned("Enviar"));
  // Redundant mode (its help text memo2 is the window's).
  Model.Declare("t24");
  Model.Declare("Text4", Captioned("ID do controlador B:"));
  Model.Declare("macaddress");
  Model.Declare("SpeedButton128", Captioned("Enviar"));
  // Network.
  Model.Declare("TreeViewItem2", Captioned("Configurar"));
  Model.Declare("ssid");
  Model.Declare("cbWiFi", Captioned("Configurar credenciais da rede"));
  // These start disabled, and cbWiFiChange enables or disables the same three together.
  for (const char* Field : {"labelSSID", "EditSSID", "EditPWD"})
    Model.Declare(Field).Enabled = false;
  Model["labelSSID"].Text = "Rede WiFi:";
  Model["EditSSID"].Hint = "SSID";
  Model["EditPWD"].Hint = "Senha";
  Model.Declare("Enviar", Captioned("Enviar"));
  // Advanced.
  Model.Declare("TabFab");
  // Its command-code box and button are the service commands' (NumberBox5, Button14).
  Model.Declare("Button15", Captioned("Acertar Relógio"));
  Model.Declare("Button16", Captioned("Manutenção Periódica"));
  Model.Declare("Button17", Captioned("Partidas"));
  Model.Declare("Button18", Captioned("Horímetro"));
  Model.Declare("Button19", Captioned("Ativar Senha"));
  Model.Declare("Button20", Captioned("Alterar Senha"));
  Model.Declare("Button21", Captioned("Desativar Senha"));
  for (const char* Box : {"NumberBox6", "NumberBox7", "NumberBox9"}) Model.Declare(Box).Text = "0";
  for (const char* Image : Ticks) Model.Declare(Image, Captioned("✔", false));
  Model["Image20"].Text = "✔ senha ativada";
  Model["Image21"].Text = "✔ senha desativada";
  for (const char* Line : {CustomNote, RedundNote, WiFiNote, FabNote}) {
    Model.Declare(Line).TextColor = NoteRed;
  }
}

void TSettingsPages::FormCreate() {
  FModel["memo2"].Text =
      "Informe o ID do outro controlador na caixa de texto abaixo da imagem. O ID pode ler lido "
      "na tela de informações. Lembre-se de que é o ID do outro controlador";
}

void TSettingsPages::Note(const char* Line, const std::string& Text) {
  FModel[Line].Text = Text;
}

void TSettingsPages::CustomClick() {
  FModel["tabcontrol2"].ActivePage = "TabItem23";
}

void TSettingsPages::TVRedundClick() {
  FModel["tabcontrol2"].ActivePage = "t24";
}

void TSettingsPages::TreeViewItem2Click() {
  FModel["tabcontrol2"].ActivePage = "ssid";
}

void TSettingsPages::FabricantesClick() {
  // Clears the ticks of an earlier visit, so that those on show belong to requests sent since the
  // page was entered.
  for (const char* Image : Ticks) FModel[Image].Visible = false;
  FModel["tabcontrol2"].ActivePage = "TabFab";
}

void TSettingsPages::Edit32Change(const std::string& Text) {
  FModel["Edit32"].Text = Text;
  FModel["Text2"].Text = Text;
}

void TSettingsPages::Edit38Change(const std::string& Text) {
  FModel["Edit38"].Text = Text;
  FModel["Text3"].Text = Text;
}

// Start decides more than the address: it also tells whether the pair is the two display lines or
// the network name and password, and so which field names the notes use. Any Start other than
// reg::DisplayLines is treated as the network pair.
bool TSettingsPages::SendTexts(std::uint16_t Start, const std::string& First,
                               const std::string& Second, const char* NoteLine) {
  const bool Display = Start == reg::DisplayLines;
  // Both texts are packed before anything is sent, so a bad second text cannot leave the first one
  // written alone. When both are refused, only the first is reported.
  const TPacked A = PackText(First), B = PackText(Second);
  if (A.Refusal || B.Refusal) {
    Note(NoteLine, A.Refusal ? RefusalText(*A.Refusal, Display ? "Linha 1" : "Rede WiFi", false)
                             : RefusalText(*B.Refusal, Display ? "Linha 2" : "Senha", !Display));
    return false;
  }
  // Each text fills 16 registers whatever its length, so the second one begins at Start + 16 and
  // blanks overwrite what a longer earlier text left behind.
  modbus::TRegValues Words(A.Words.begin(), A.Words.end());
  Words.insert(Words.end(), B.Words.begin(), B.Words.end());
  if (!FRequests.Write(Start, Words, nullptr)) {
    Note(NoteLine, NotConnected);
    return false;
  }
  Note(NoteLine, "");
  return true;
}

bool TSettingsPages::SpeedButton126Click() {
  return SendTexts(reg::DisplayLines, FModel["Edit32"].Text, FModel["Edit38"].Text, CustomNote);
}

bool TSettingsPages::SpeedButton128Click() {
  const std::string Text = FModel["macaddress"].Text;
  const TPartnerId Id = ParsePartnerId(Text);
  // Decided before the write, so the value holds even when the link is closed: true for a partner
  // ID and for text that is no ID, false for switching the mode off. A group that is not
  // hexadecimal sets it back to false below.
  FocusMacaddress = Id.Kind != TPartnerId::Off;
  switch (Id.Kind) {
    case TPartnerId::NotAnId:
      Note(RedundNote,
           "O ID deve ser \"SM\" seguido de 12 dígitos hexadecimais (ou 0 para desligar o modo "
           "redundante); nada foi enviado.");
      return false;
    case TPartnerId::NotHexadecimal:
      FocusMacaddress = false;
      Note(RedundNote,
           "\"" + Id.Group + "\" não é um número hexadecimal de 4 dígitos; nada foi enviado.");
      return false;
    // Switching off and naming a partner take the same path: both write the three words that
    // ParsePartnerId returned.
    case TPartnerId::Off:
    case TPartnerId::Partner:
      break;
  }
  if (!FRequests.Write(reg::RedundancyPartner, {Id.Words[0], Id.Words[1], Id.Words[2]}, nullptr)) {
    Note(RedundNote, NotConnected);
    return false;
  }
  Note(RedundNote, "");
  return true;
}

void TSettingsPages::cbWiFiChange(bool Checked) {
  FModel["cbWiFi"].Checked = Checked;
  for (const char* Field : {"labelSSID", "EditSSID", "EditPWD"}) FModel[Field].Enabled = Checked;
}

bool TSettingsPages::EnviarClick() {
  return SendTexts(reg::NetworkCredentials, FModel["EditSSID"].Text, FModel["EditPWD"].Text,
                   WiFiNote);
}

void TSettingsPages::Tick(const char* Image) {
  FModel[Image].Visible = true;
  // An old refusal must not stay beside a fresh tick, so callers reach this only after their
  // request was accepted.
  Note(FabNote, "");
}

// Unlike BoxValue, the range named here includes 0, so a counter can be set to zero. A refused
// text stays in the box for the user to correct.
bool TSettingsPages::SendWord(const char* Box, std::uint16_t Register, const char* Image) {
  const auto Value = NumberBoxWord(FModel[Box].Text);
  if (!Value) {
    Note(FabNote, "\"" + FModel[Box].Text + "\" não é um número de 0 a 65535; nada foi enviado.");
    return false;
  }
  if (!FRequests.WriteSingle(Register, *Value)) {
    Note(FabNote, NotConnected);
    return false;
  }
  Tick(Image);
  return true;
}

bool TSettingsPages::Button15Click() {
  // An unset function counts as no connection. Testing it first matters, since calling an empty
  // std::function throws std::bad_function_call.
  if (!SyncClock || !SyncClock()) {
    Note(FabNote, NotConnected);
    return false;
  }
  Tick("Image14");
  return true;
}

bool TSettingsPages::Button16Click() {
  if (!MaintenanceDone || !MaintenanceDone()) {
    Note(FabNote, NotConnected);
    return false;
  }
  Tick("Image15");
  return true;
}

bool TSettingsPages::Button17Click() {
  return SendWord("NumberBox6", Starts, "Image16");
}

bool TSettingsPages::Button18Click() {
  return SendWord("NumberBox7", HourMeter, "Image17");
}

bool TSettingsPages::Button19Click() {
  if (!FRequests.WriteSingle(PasswordOn, 1)) {
    Note(FabNote, NotConnected);
    return false;
  }
  Tick("Image19");
  // Password on and password off share Image19, so the later of the two replaces the caption and
  // they never show two contradictory ticks.
  FModel["Image19"].Text = FModel["Image20"].Text;
  return true;
}

bool TSettingsPages::Button20Click() {
  // The register receives the value that PasswordCrc computes, not the digits typed. An empty
  // result means that the password was refused.
  const auto Crc = PasswordCrc(FModel["NumberBox9"].Text);
  if (!Crc) {
    // The box is not echoed: it holds a password.
    Note(FabNote, "A senha deve ter 5 dígitos (10000 a 65535); nada foi enviado.");
    return false;
  }
  if (!FRequests.WriteSingle(Password, *Crc)) {
    Note(FabNote, NotConnected);
    return false;
  }
  Tick("Image18");
  return true;
}

bool TSettingsPages::Button21Click() {
  // On and off have registers of their own: 1 goes to PasswordOn, 0 to PasswordOff.
  if (!FRequests.WriteSingle(PasswordOff, 0)) {
    Note(FabNote, NotConnected);
    return false;
  }
  Tick("Image19");
  FModel["Image19"].Text = FModel["Image21"].Text;
  return true;
}

}  // namespace factory
