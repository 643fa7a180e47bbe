/*
 * Turns presses of the service buttons into single-register writes to the controller. The fixed
 * codes go through SendCode to reg::Command, while a number box goes through SendBox, which finds
 * the box's row in BoxTable, has BoxValue parse the typed text and writes to the register that the
 * row names. The form model is the shared state: the constructor declares the controls here, and
 * the handlers read and change them by name. The notes on unconfirmed codes are built from
 * CommandCodes, so they follow that table without further edits.
 */
#include "factory/service_commands.h"

#include <charconv>
#include <cmath>

#include "app/controller_registers.h"

namespace factory {

namespace {

// Three boxes share reg::Command and differ only in their controls. The Reset texts behave
// differently on a second press: "0" lies outside 1..65535 and is refused again, while "65535" is
// a value that BoxValue accepts and SendBox sends.
constexpr TNumberBox BoxTable[] = {
    {"NumberBox3", "enviaSerie", reg::SerialNumber, "1", "0", "serial number"},
    {"NumberBox1", "enviaCodigo", reg::Command, "65535", "65535", "command code"},
    {"NumberBox2", "enviaHorimetro", reg::Counters, "65535", "65535", "hour meter"},
    {"NumberBox4", "Button13", reg::Command, "65535", "65535", "command code"},
    {"NumberBox5", "Button14", reg::Command, "65535", "65535", "command code"},
};

std::string_view Trim(std::string_view S) {
  while (!S.empty() && (S.front() == ' ' || S.front() == '\t')) S.remove_prefix(1);
  while (!S.empty() && (S.back() == ' ' || S.back() == '\t')) S.remove_suffix(1);
  return S;
}

}  // namespace

namespace {
std::string CodeText(std::uint16_t Code) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string T = "0x";
  // Takes the four hex digits from the highest down, so leading zeros stay: 0xCA01 gives C, A, 0,
  // 1 and the text "0xCA01 (51713)".
  for (int Shift = 12; Shift >= 0; Shift -= 4) T += Hex[(Code >> Shift) & 0xF];
  return T + " (" + std::to_string(Code) + ")";
}

// The member pointer picks the column, Texto or What, so both languages share one loop and list
// the same codes in the same order.
std::string Unconfirmed(const char* TCommandCode::*Name) {
  std::string List;
  for (const TCommandCode& C : CommandCodes) {
    if (C.Confirmed) continue;
    List += (List.empty() ? "" : ", ") + std::string(C.*Name) + " " + CodeText(C.Code);
  }
  return List;
}
}  // namespace

std::string UnconfirmedCodesNote() {
  const std::string List = Unconfirmed(&TCommandCode::Texto);
  if (List.empty()) return {};
  return "Códigos de comando ainda a confirmar com o conjunto de comandos do controlador: " + List +
         ".";
}

std::string UnconfirmedCodesHelp() {
  const std::string List = Unconfirmed(&TCommandCode::What);
  if (List.empty()) return {};
  return "The codes the service buttons send are still to be confirmed against the "
         "controller's command set: " +
         List + ".";
}

std::optional<std::uint16_t> BoxValue(std::string_view Text) {
  std::string Number(Trim(Text));
  for (char& C : Number) {
    if (C == ',') C = '.';
  }
  if (Number.empty()) return std::nullopt;
  double Value = 0;
  const char* End = Number.data() + Number.size();
  const auto [Stop, Error] = std::from_chars(Number.data(), End, Value);
  // from_chars stops at the first character it cannot use, so the Stop test refuses "12abc", and
  // "1.234,5", which has become "1.234.5". It also accepts "inf" and "nan", which isfinite keeps
  // away from the cast below.
  if (Error != std::errc() || Stop != End || !std::isfinite(Value)) return std::nullopt;
  // Halves go to the even neighbour, as the boxes have always rounded.
  const double Rounded = std::nearbyint(Value);
  // The range is tested after rounding: 0.5 becomes 0 and is refused, 0.6 becomes 1 and passes,
  // 65535.4 passes as 65535, and 65535.5 becomes 65536 and is refused.
  if (Rounded < 1 || Rounded > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(Rounded);
}

std::span<const TNumberBox> NumberBoxes() {
  return BoxTable;
}

const TNumberBox* FindNumberBox(std::string_view Box) {
  for (const TNumberBox& B : BoxTable) {
    if (Box == B.Box) return &B;
  }
  return nullptr;
}

TServiceCommands::TServiceCommands(app::TFormModel& Model, params::TControllerRequests& Requests)
    : FModel(Model), FRequests(Requests) {
  FModel.Declare("iniCal", app::Captioned("Iniciar Calibração do Teclado"));
  FModel.Declare("Label39",
                 app::Captioned("Siga as orientações no display do controlador para concluir."));
  FModel.Declare("Button5", app::Captioned("Enviar"));
  FModel.Declare("Button3", app::Captioned("Enviar"));
  FModel.Declare("Button22", app::Captioned("Teste de Entradas e Saìdas"));
  FModel.Declare("Button25", app::Captioned("Reset Geral"));
  FModel.Declare("Tab25");
  FModel.Declare("code", app::Captioned("Enviar código ao controlador"));
  const std::string Note = UnconfirmedCodesNote();
  for (const char* Line : {CalibrationCodesNote, ScriptCodesNote}) {
    auto& C = FModel.Declare(Line);
    C.Text = Note;
    C.Visible = !Note.empty();
  }
  for (const TNumberBox& B : BoxTable) {
    FModel.Declare(B.Box, app::Captioned(B.Start));
    FModel.Declare(B.Button, app::Captioned("Enviar"));
  }
}

bool TServiceCommands::SendCode(std::uint16_t Key) {
  return FRequests.WriteSingle(reg::Command, Key);
}

void TServiceCommands::iniCalClick() {
  SendCode(cmd::KeyboardCalibration);
  // The button is disabled whatever SendCode returned; EnterCalibrationPage enables it again.
  FModel["iniCal"].Enabled = false;
}

void TServiceCommands::Button5Click() {
  SendCode(cmd::BatteryCalibration13V);
}

void TServiceCommands::Button3Click() {
  SendCode(cmd::BatteryCalibration26V);
}

void TServiceCommands::Button22Click() {
  FModel["Form1"].Text = "Teste de Entradas e Saídas";
  SendCode(cmd::InputOutputTest);
}

void TServiceCommands::Button25Click() {
  FModel["Form1"].Text = "Reset Geral";
  SendCode(cmd::GeneralReset);
}

void TServiceCommands::codeClick() {
  FModel["tabcontrol2"].ActivePage = "Tab25";
}

void TServiceCommands::EnterCalibrationPage() {
  FModel["iniCal"].Enabled = true;
}

TServiceCommands::TBoxResult TServiceCommands::SendBox(std::string_view Name) {
  const TNumberBox* B = FindNumberBox(Name);
  if (!B) return {};
  const auto Value = BoxValue(FModel[B->Box].Text);
  if (!Value) {
    FModel[B->Box].Text = B->Reset;
    return {};
  }
  TBoxResult R;
  R.InRange = true;
  // Register and Value are filled in even when the write fails, so a caller can tell what was
  // attempted; InRange without Sent marks that case.
  R.Register = B->Register;
  R.Value = *Value;
  R.Sent = FRequests.WriteSingle(B->Register, *Value);
  return R;
}

}  // namespace factory
