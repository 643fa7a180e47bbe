/*
 * Turns one image of the status words into ready texts: measurements, engine readings and lit
 * lamps. StatusSummary takes the rows and their word indexes from the model's measurement table,
 * while the readings and lamps come from fixed words whatever the model. Texts are first built
 * with a decimal comma and converted at the end if another separator is wanted. InPortuguese is a
 * separate step for the caller, since the summary itself carries the English names.
 */
#include "monitor/status_summary.h"

#include <algorithm>

#include <cstdio>

#include "editor/formatters.h"
#include "monitor/measurements.h"

namespace monitor {

namespace {

// The first two words form a count of seconds, high word first, and the seconds left over are
// dropped. Words 1 and 0 make 65536 s, which is 1092 whole minutes and prints "00018:12".
std::string HourMeterText(const params::TParameterImage& I) {
  const std::uint32_t Minutes = ((std::uint32_t{I.Registro[0]} << 16) | I.Registro[1]) / 60;
  char B[32];
  std::snprintf(B, sizeof B, "%05u:%02u", Minutes / 60, Minutes % 60);
  return B;
}

}  // namespace

// Bit 13 has no entry, so it adds nothing to the summary when set. The order here is the order of
// the lamps in the summary.
const std::vector<TLampName>& LampNames() {
  static const std::vector<TLampName> Names = {
      {0, "AUTO"},
      {1, "MANUAL"},
      {2, "INIBIDO"},
      {3, "mains switch closed"},
      {4, "generator switch closed"},
      {5, "warning"},
      {6, "failure"},
      {7, "engine starting"},
      {8, "engine running"},
      {9, "generator coming up"},
      {10, "generator ready"},
      {11, "mains coming up"},
      {12, "mains present"},
      {14, "busbar live"},
  };
  return Names;
}

std::string InPortuguese(const std::string& Name) {
  static const std::pair<const char*, const char*> Names[] = {
      {"speed", "rotação"},
      {"temperature", "temperatura"},
      {"oil pressure", "pressão do óleo"},
      {"fuel level", "nível de combustível"},
      {"battery", "bateria"},
      {"hour meter", "horímetro"},
      {"mains switch closed", "contator da rede fechado"},
      {"generator switch closed", "contator do gerador fechado"},
      {"warning", "aviso"},
      {"failure", "falha"},
      {"engine starting", "motor em partida"},
      {"engine running", "motor funcionando"},
      {"generator coming up", "gerador estabilizando"},
      {"generator ready", "gerador pronto"},
      {"mains coming up", "rede estabilizando"},
      {"mains present", "rede presente"},
      {"busbar live", "barramento energizado"},
  };
  for (const auto& [English, Portuguese] : Names)
    if (Name == English) return Portuguese;
  // AUTO, MANUAL and INIBIDO take this way out, being Portuguese already.
  return Name;
}

TStatusSummary StatusSummary(const params::TParameterImage& Image, std::uint16_t ModelCode,
                             char Decimal) {
  TStatusSummary S;
  const auto& R = Image.Registro;
  const auto* Table = ModelTable(ModelCode);
  const auto Rows = MeasureRows();
  // A model without a table skips the whole loop and leaves Measurements empty.
  for (std::size_t Row = 0; Table && Row < Rows.size(); ++Row) {
    TStatusSummary::TMeasurement M{Rows[Row].Caption, {}};
    for (int C = 0; C < Rows[Row].Columns; ++C) {
      const int Word = (*Table)[Row][static_cast<std::size_t>(C)];
      // A row may have three columns and still show one value: CargaA on model 0x6805 has an index
      // for phase 1 and -1 for the others.
      if (Word >= 0) M.Values.push_back(MeasureText(R[static_cast<std::size_t>(Word)], Rows[Row]));
    }
    if (!M.Values.empty()) S.Measurements.push_back(std::move(M));
  }
  // Readings past the sensors' ranges are how the controller says a sensor is broken.
  S.Readings = {
      {"speed", std::to_string(R[26]) + " Rpm"},
      {"temperature", R[27] > 120 ? std::string("Erro") : std::to_string(R[27]) + " ºC"},
      {"oil pressure", R[28] > 1200 ? std::string("Erro") : editor::floattostr(R[28], 2) + " Bar"},
      {"fuel level", std::to_string(R[29]) + " %"},
      {"battery", editor::floattostr(R[32], 1) + " V"},
      {"hour meter", HourMeterText(Image)},
  };
  // Word 6 holds the lamps, one bit each.
  for (const TLampName& L : LampNames()) {
    if (editor::bitTest(R[6], L.Bit)) S.Lamps.emplace_back(L.Name);
  }
  // Done once over the finished texts, so that no formatter needs to know the separator. Lamp
  // names carry no numbers and are left out.
  if (Decimal != ',') {
    for (auto& M : S.Measurements)
      for (auto& V : M.Values) std::replace(V.begin(), V.end(), ',', Decimal);
    for (auto& [Name, Value] : S.Readings) std::replace(Value.begin(), Value.end(), ',', Decimal);
  }
  return S;
}

}  // namespace monitor
