#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/form_model.h"
#include "app/platform.h"
#include "modbus/modbus_types.h"

namespace app {

// The packed manufacturing date of identification word 3 as the caption reads it
// ("2025-07-03"), and what makes it no calendar date ("month 0 and day 0"; empty when
// nothing does).
std::string PackedDate(std::uint16_t Word);
std::string DateProblem(std::uint16_t Word);

// What the suite knows of the connected controller from its identification block, and how
// the window adapts to its model.
class TIdentification {
 public:
  TIdentification(TFormModel& Model, TPlatform& Platform);

  // A normal reply of the identification read: keeps the block and applies the model.
  void Identified(const modbus::TRegValues& Words);
  // Applies the model of Hold[0] and builds the caption of the tree item "Controlador".
  void moduloID();

  // The caption of an identification block under a model name, e.g. TorvanB12-240703-00345.
  static std::string Caption(const std::string& Model, std::uint16_t Variant, std::uint16_t Serial,
                             std::uint16_t PackedDate);

  std::uint32_t Identifications = 0;  // how many identification replies were taken
  std::array<std::uint16_t, 26> Hold{};
  std::uint16_t moduloConectado = 0;
  // Model code (word 0) of the connected controller: Hold is replaced by an opened file's
  // block, this is not.
  std::uint16_t modeloConectado = 0;
  std::uint16_t moduloAberto = 0;
  std::string contrModel;
  std::string caminho;
  bool ats = false;
  bool showmanut = false;
  // Inputs that are sensor switches, from words 23 and 24.
  std::uint8_t posTto = 0, posPto = 0, posBoia = 0;

 private:
  TFormModel& FModel;
  TPlatform& FPlatform;
};

// One row of the model table.
struct TModelInfo {
  std::uint16_t Code;
  const char* Name;
  bool HasFolder;        // the four main models; Halden and HaldenM change only the name
  double PictureOffset;  // Y of Image11
  const char* FolderSuffix;
  const char* StatusPage;  // page of TabControl3
  bool TransferSwitch;
};
const TModelInfo* FindModel(std::uint16_t Code);

}  // namespace app
