#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/form_model.h"
#include "editor/page_area.h"
#include "editor/page_layout.h"
#include "editor/value_rows.h"
#include "params/controller_requests.h"
#include "params/parameter_image.h"

namespace editor {

// Periodic maintenance: how often it is due (word 83: half-yearly, yearly or by working
// hours, word 84 in tens of hours), what the controller does when it is due (word 85), and
// the confirmation that it was done, which the controller takes as a key code.
class TMaintenance {
 public:
  static constexpr std::uint16_t Confirmation = 1104;  // into the remote-key register

  TMaintenance(app::TFormModel& Model, params::TParameterImage& Image, TPageArea& PageArea,
               TValueRows& Rows, params::TControllerRequests& Requests);

  void manut1Click();  // "Preferências"
  void manut2Click();  // "Manutenção realizada"

  void rbMnt0Click();  // "Semestral"
  void rbMnt1Click();  // "Anual"
  void rbMnt2Click();  // "Por Horas Trabalhadas"
  void rbMnB0Click();  // "Nenhuma Ação"
  void rbMnB1Click();  // "Aviso na Tela"
  // "CONFIRMAR MANUTENÇÃO PERIÓDICA REALIZADA"
  void Button4Click();
  // The confirmation sent, from this page or another; false when the link is closed.
  bool Confirm();
  static constexpr const char* ConfirmedText = "Manutenção confirmada no controlador";
  // Once the controller took the confirmation.
  std::function<void(const std::string&)> OnNotice;

  // The words of the preferences page.
  static std::vector<TPageWord> Layout();

 private:
  static constexpr std::int32_t Kind = 83, Hours = 84, Action = 85;
  void SetKind(std::uint16_t Code);
  void SetAction(std::uint16_t Code);

  app::TFormModel& FModel;
  params::TParameterImage& FImage;
  TPageArea& FArea;
  TValueRows& FRows;
  params::TControllerRequests& FRequests;
};

}  // namespace editor
