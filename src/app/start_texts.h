#pragma once

#include <array>
#include <string>
#include <vector>

namespace app {

// The window's text tables and unit texts, filled on every start-up.
struct TStartTexts {
  std::vector<std::string> txtTitulo;  // page titles
  std::vector<std::string> txtPar;     // parameter captions
  std::array<std::string, 12> meses;   // month names
  std::string ohm, grau, pct;          // unit texts of the sensor curves

  void Fill();
};

}  // namespace app
