/*
 * Holds the texts of the input, output and engine codes and turns one of them into the register
 * words of its block. NameWords takes the text from the table that Names returns, converts it from
 * UTF-8 to Latin-1 and packs it to the length NameBlockOf gives for that kind. A text's place in
 * its table is its code, so entries may be appended but not reordered.
 */
#include "sim/name_tables.h"

#include "sim/text_codec.h"

namespace sim {

// The reference points into the constant NameBlocks array, so callers may keep it. A kind without
// a row gets the input block.
const TNameBlock& NameBlockOf(TNameKind Kind) {
  for (const auto& B : NameBlocks)
    if (B.Kind == Kind) return B;
  return NameBlocks[0];
}

const std::vector<std::string>& Names(TNameKind Kind) {
  // Codes 4, 5 and 6 of the inputs are the sensor switches that identification words 23
  // and 24 point at; keep them in step.
  static const std::vector<std::string> Inputs = {
      "Não Utilizada",           // 0
      "Parada de Emergência",    // 1
      "Baixo Nível de Água",     // 2
      "Falha na Refrigeração",   // 3
      "Pressostato de Óleo",     // 4
      "Termostato do Motor",     // 5
      "Bóia de Combustível",     // 6
      "Partida Remota",          // 7
      "Partida Remota c/Carga",  // 8
      "Status CRD",              // 9
      "Status CGR",              // 10
      "Inibir Partida",          // 11
      "Falha no Carregador",     // 12
      "Alarme Externo",          // 13
      "Liberar Falhas",          // 14
      "Modo Slave",              // 15
      "Partida Condicionada",    // 16
      "Nível de Combustível",    // 17
      "Sobrecarga Externa",      // 18
      "Vazamento de Óleo",       // 19
  };
  // The last codes of the tables (19 for inputs, 15 here, 10 for engines) equal the highest limits
  // ModelOf hands out, so raising a limit needs new entries too.
  static const std::vector<std::string> Outputs = {
      "Não Utilizada",           // 0
      "Alarme Geral",            // 1
      "Falha",                   // 2
      "Aviso",                   // 3
      "Motor em Funcionamento",  // 4
      "Pré-aquecimento",         // 5
      "Marcha-Lenta",            // 6
      "Solenóide de Parada",     // 7
      "Modo Automático",         // 8
      "Modo Manual",             // 9
      "Rede Normal",             // 10
      "Gerador Pronto",          // 11
      "Bomba de Combustível",    // 12
      "Buzina",                  // 13
      "Ventilação",              // 14
      "Manutenção Vencida",      // 15
  };
  static const std::vector<std::string> Engines = {
      "Convencional",      // 0
      "Eletrônico J1939",  // 1
      "Scania S6",         // 2
      "Volvo EMS2",        // 3
      "MWM ECU",           // 4
      "Perkins ECM",       // 5
      "Cummins PGI",       // 6
      "Deutz EMR",         // 7
      "John Deere",        // 8
      "Iveco NEF",         // 9
      "Mercedes MR",       // 10
  };
  switch (Kind) {
    case TNameKind::InputFunction:
      return Inputs;
    case TNameKind::OutputFunction:
      return Outputs;
    default:
      return Engines;
  }
}

std::vector<std::uint16_t> NameWords(TNameKind Kind, unsigned N) {
  const auto& Table = Names(Kind);
  // A code past the end, such as input 20, gives an empty text instead of an out-of-range access.
  // Latin-1 stores the ô of "Eletrônico" in one byte where UTF-8 takes two.
  const std::string Text = N < Table.size() ? Utf8ToLatin1(Table[N]) : std::string();
  return PackBytes(Text, NameBlockOf(Kind).Registers);
}

}  // namespace sim
