/*
 * Describes the parameter words 1 to 140 and turns their raw values into the text a user reads.
 * Build expands a compact list of rows into one entry per word, once, on the first call of Table.
 * WordTable, WordInfo, CodeText and FormatWord all draw on that array, so a word's caption,
 * encoding, unit and codes are set in one place. FormatWord chooses the conversion by encoding and
 * asks CodeText for the text of coded words.
 */
#include "params/word_table.h"

#include <array>
#include <cstdio>
#include <stdexcept>

namespace params {

namespace {

using E = TEncoding;

// Each entry carries its value because the lists do not all start at 0. The arrays have static
// storage, which the table relies on: it keeps spans over them, not copies.
constexpr TCode Feedback[] = {{0, "Sem Confirmação"}, {1, "Contato NF"}, {2, "Contato NA"}};
constexpr TCode SwitchType[] = {{0, "Contator Magnético"},
                                {1, "Disjuntor pulsoOn/pulsoOff"},
                                {2, "Disjuntor pulsoOn/Relé de mínima"}};
// There is no entry for 0, so CodeText gives nullptr for it and FormatWord shows a bare "0".
constexpr TCode Action[] = {{1, "Resfriar e Parar"}, {2, "Parar Imediatamente"}};
constexpr TCode Phases[] = {{0, "Monofásica"}, {1, "Trifásica"}};
constexpr TCode Idle[] = {{0, "Sem Marcha-lenta"},
                          {1, "Marcha-Lenta na Partida"},
                          {2, "Marcha-Lenta na Parada"},
                          {3, "Marcha-Lenta na Partida e na Parada"}};
constexpr TCode InputLogic[] = {{0, "Fechar para Ativar"}, {1, "Abrir para Ativar"}};
// The page has always spelt it this way; the text is the controller owner's, so it stays.
constexpr TCode Water[] = {{1, "Resfriar e Parar"}, {2, "Parar Imediadamente"}};
constexpr TCode YesNo[] = {{0, "Não"}, {1, "Sim"}};
constexpr TCode LowFuel[] = {{1, "Aviso na Tela"}, {2, "Transferir Diesel"}};
constexpr TCode CriticalFuel[] = {{0, "Nenhuma Ação"}, {1, "Resfriar e Parar"}};
constexpr TCode SpeedSensor[] = {{0, "Frequência do Gerador"}, {1, "PickUp Magnético"}};
constexpr TCode MaintenanceKind[] = {{0, "Semestral"}, {1, "Anual"}, {2, "Por Horas Trabalhadas"}};
constexpr TCode MaintenanceAction[] = {{0, "Nenhuma Ação"}, {1, "Aviso na Tela"}};
constexpr TCode AnalogType[] = {{0, "Desativada"},
                                {1, "Sensor de Temperatura PT100"},
                                {2, "Sensor de Temperatura Custom"},
                                {3, "Sensor de Pressão 0-10 Bar"},
                                {4, "Sensor de Pressão Custom"},
                                {5, "Sensor de Nível MeridLSR"},
                                {6, "Sensor de Nível Custom"}};
// Shared by words 121 and 129. Word 125 needs the separate list below, since the same number means
// other days there: 1 is "Segunda a Sexta" here and "Domingo" there.
constexpr TCode WeekDays[] = {
    {0, "Desativado"}, {1, "Segunda a Sexta"}, {2, "Segunda a Sábado"}, {3, "Diariamente"}};
constexpr TCode PeriodicDays[] = {{0, "Desativado"},
                                  {1, "Domingo"},
                                  {2, "Segunda-feira"},
                                  {3, "Terça-feira"},
                                  {4, "Quarta-feira"},
                                  {5, "Quinta-feira"},
                                  {6, "Sexta-feira"},
                                  {7, "Sábado"},
                                  {8, "Segunda,Quarta e Sexta"},
                                  {9, "Terça, quinta e Sábado"},
                                  {10, "Diariamente"}};
// FormatWord does not use the bit texts; it prints such words in hexadecimal. Callers reach the
// texts through the BitTexts of the word's entry.
constexpr TBitText PeakOptions[] = {{0, "Rede assume se GMG falhar."}};
constexpr TBitText PeriodicOptions[] = {{0, "Assumir a carga."}};
constexpr TBitText SensorErrorStops[] = {{0, "stop on loss of the pick-up signal"},
                                         {1, "Erro no Sensor de Pressão"},
                                         {2, "stop on temperature sensor error"}};

// One row covers the words First, First + Step, ... up to Last; "%d" in the meaning becomes
// the row's ordinal (1 for First).
struct TRow {
  // Step serves groups that are interleaved: the function, logic and delay of one auxiliary input
  // are neighbours, so each of the three rows visits every third word.
  int First, Last, Step;
  const char* Caption;
  const char* Meaning;
  TEncoding Encoding;
  const char* Unit;
  std::span<const TCode> Codes;
  std::span<const TBitText> Bits;
  TNameList Names;
  unsigned Pages;
};

// The pages are bit masks and can be joined with |, as for word 29, which is on both the parameter
// and the auxiliary page.
constexpr unsigned P = pgParameters, A = pgAuxiliary, An = pgAnalogInputs, S = pgSchedules,
                   Pr = pgProtections;
constexpr auto NoName = TNameList::None;

// The range form, and the only one that takes a name list or a step. A single word that needs a
// name list repeats its number, as word 29 does.
TRow R(int First, int Last, const char* Caption, const char* Meaning, TEncoding Enc,
       const char* Unit, unsigned Pages, std::span<const TCode> Codes = {},
       std::span<const TBitText> Bits = {}, TNameList Names = NoName, int Step = 1) {
  return {First, Last, Step, Caption, Meaning, Enc, Unit, Codes, Bits, Names, Pages};
}
// The type of the second argument picks the overload: text selects this one, a second number the
// range form above.
TRow R(int Word, const char* Caption, const char* Meaning, TEncoding Enc, const char* Unit,
       unsigned Pages, std::span<const TCode> Codes = {}, std::span<const TBitText> Bits = {}) {
  return R(Word, Word, Caption, Meaning, Enc, Unit, Pages, Codes, Bits);
}
// Gives a gap an entry of its own with an empty caption. TUploadCheck::Caption then falls back to
// "palavra 62", and FormatWord shows the raw number.
TRow Unused(int First, int Last) {
  return R(First, Last, "", "not interpreted by the suite", E::Uninterpreted, "", pgNone);
}

// 141 entries let the word number be the index; entry 0 belongs to no word and keeps its defaults.
std::array<TWordInfo, 141> Build() {
  // Together the rows cover each word from 1 to 140 exactly once. Keep it so when adding a row:
  // where two overlap, the later one silently replaces the earlier, and a word left out would have
  // a blank entry. Captions repeat (words 1 and 9 are both "Tensão Mínima"), so only the number or
  // the meaning tells such words apart.
  const TRow Rows[] = {
      R(1, "Tensão Mínima", "mains undervoltage threshold", E::Volts, " V", P),
      R(2, "Tempo SubTensão", "mains undervoltage delay", E::Seconds, "", P),
      R(3, "Tensão Máxima", "mains overvoltage threshold", E::Volts, " V", P),
      R(4, "Tempo SobreTensão", "mains overvoltage delay", E::Seconds, "", P),
      R(5, "Tempo de Estabilização da Rede", "mains stabilisation time", E::Seconds, "", P),
      R(6, "Confirma Status CRD", "mains switch feedback", E::Code, "", P, Feedback),
      R(7, "Tipo de Chaveamento", "mains switch type", E::Code, "", P, SwitchType),
      R(8, "Retransferência GMG >>> Rede", "retransfer delay", E::Seconds, "", P),
      R(9, "Tensão Mínima", "generator undervoltage threshold", E::Volts, " V", P),
      R(10, "Tempo SubTensão", "generator undervoltage delay", E::Seconds, "", P),
      R(11, "Ação SubTensão", "action on generator undervoltage", E::Code, "", P, Action),
      R(12, "Tensão Máxima", "generator overvoltage threshold", E::Volts, " V", P),
      R(13, "Tempo SobreTensão", "generator overvoltage delay", E::Seconds, "", P),
      R(14, "Ação SobreTensão", "action on generator overvoltage", E::Code, "", P, Action),
      R(15, "Tempo Liga CGR", "generator switch closing delay", E::Seconds, "", P),
      R(16, "Confirma Status CGR", "generator switch feedback", E::Code, "", P, Feedback),
      R(17, "Tipo de Chaveamento", "generator switch type", E::Code, "", P, SwitchType),
      R(18, "Frequência Mínima", "underfrequency threshold", E::TenthsHz, " Hz", P),
      R(19, "Tempo SubFrequência", "underfrequency delay", E::Seconds, "", P),
      R(20, "Ação SubFrequência", "action on underfrequency", E::Code, "", P, Action),
      R(21, "Frequência Máxima", "overfrequency threshold", E::TenthsHz, " Hz", P),
      R(22, "Tempo SobreFrequência", "overfrequency delay", E::Seconds, "", P),
      R(23, "Ação SobreFrequência", "action on overfrequency", E::Code, "", P, Action),
      R(24, "Supervisão AC", "phase supervision", E::Code, "", P, Phases),
      R(25, "Relação de TC", "load CT ratio", E::Times5, "/5A", P),
      R(26, "SobreCarga", "overload threshold", E::Times5, " A", P),
      R(27, "Tempo SobreCarga", "overload delay", E::Seconds, "", P),
      R(28, "Ação SobreCarga", "action on overload", E::Code, "", P, Action),
      R(29, 29, "Tipo de Motor", "engine type", E::NameIndex, "", P | A, {}, {},
        TNameList::EngineTypes),
      R(30, "Tempo de Espera", "wait before starting", E::Seconds, "", P),
      R(31, "Tentativas de Partida", "start attempts", E::Count, "", P),
      R(32, "Tempo de Partida", "cranking time", E::Seconds, "", P),
      R(33, "Intervalo entre Partidas", "interval between starts", E::Seconds, "", P),
      R(34, "", "idle mode", E::Code, "", P | pgProductionTest, Idle),
      R(35, "Pré-Resfriamento", "cool-down time", E::Seconds, "", P),
      R(36, 51, "", "function of auxiliary input %d", E::NameIndex, "", A, {}, {},
        TNameList::InputFunctions, 3),
      R(37, 52, "", "logic of auxiliary input %d", E::Code, "", A, InputLogic, {}, NoName, 3),
      R(38, 53, "Tempo para Ativar", "delay of auxiliary input %d", E::Seconds, "", A, {}, {},
        NoName, 3),
      R(54, "Proteção contra Baixo Nível de Água", "low water level protection", E::Code, "", P,
        Water),
      R(55, 60, "", "function of auxiliary output %d", E::NameIndex, "", A, {}, {},
        TNameList::OutputFunctions),
      R(61, "Tempo de Parada", "stop time", E::Seconds, "", P),
      Unused(62, 62),
      R(63, "Temperatura Pré-aquecedor", "preheater temperature", E::Degrees, " °C", Pr),
      R(64, "Alimentar com Motor Frio", "take the load with a cold engine", E::Code, "", Pr, YesNo),
      R(65, "Temperatura Máxima", "maximum engine temperature", E::Degrees, " °C", Pr),
      R(66, "Tempo para Alarme", "high temperature delay", E::Seconds, "", Pr),
      R(67, "Ação Alta Temperatura", "action on high temperature", E::Code, "", Pr, Action),
      Unused(68, 68),
      R(69, "Pressão Mínima", "minimum oil pressure", E::TenthsBar, " Bar", Pr),
      R(70, "Tempo para Alarme", "low oil pressure delay", E::Seconds, "", Pr),
      R(71, "", "action on low oil pressure", E::Code, "", Pr, Action),
      Unused(72, 72),
      R(73, "Nível Cheio", "full fuel level", E::Times5, "%", Pr),
      R(74, "Nível Baixo", "low fuel level", E::Times5, "%", Pr),
      R(75, "", "action on low fuel level", E::Code, "", Pr, LowFuel),
      R(76, "Nível Crítico", "critical fuel level", E::Times5, "%", Pr),
      R(77, "", "action on critical fuel level", E::Code, "", Pr, CriticalFuel),
      R(78, "Permitir Sensor de Nível J1939", "J1939 level sensor allowed", E::Flag, "", Pr),
      R(79, "Tipo de Sensor", "speed sensor type", E::Code, "", Pr, SpeedSensor),
      R(80, "Dentes Cremalheira", "flywheel teeth", E::Count, "", Pr),
      R(81, "Velocidade Máxima", "overspeed", E::Times5, " rpm", Pr),
      R(82, "", "cranking cut-out speed", E::Times5, " rpm", Pr),
      R(83, "", "maintenance interval kind", E::Code, "", S, MaintenanceKind),
      R(84, "", "maintenance interval in operating hours", E::TensOfHours, " h", S),
      R(85, "", "action when maintenance is due", E::Code, "", S, MaintenanceAction),
      R(86, "Tempo Supervisão", "start delay of the protections", E::Seconds, "", P),
      R(87, "Potência Nominal", "rated power", E::Times5, " kVA", P),
      Unused(88, 90),
      R(91, 93, "", "type of analog input %d", E::Code, "", An, AnalogType),
      Unused(94, 113),
      R(114, "Relação de TC", "mains CT ratio", E::Times5, "/5A", P),
      R(115, "Relação de TC", "generator CT ratio", E::Times5, "/5A", P),
      Unused(116, 118),
      R(119, "Horário de Ponta", "peak hours: start", E::MinutesOfDay, "", S),
      R(120, "Horário de Ponta", "peak hours: end", E::MinutesOfDay, "", S),
      R(121, "Horário de Ponta", "peak hours: days", E::Code, "", S, WeekDays),
      R(122, "Horário de Ponta", "peak hours: options", E::Bits, "", S, {}, PeakOptions),
      R(123, "Partida Periódica", "periodic start: start", E::MinutesOfDay, "", S),
      R(124, "Partida Periódica", "periodic start: stop", E::MinutesOfDay, "", S),
      R(125, "Partida Periódica", "periodic start: days", E::Code, "", S, PeriodicDays),
      R(126, "Partida Periódica", "periodic start: options", E::Bits, "", S, {}, PeriodicOptions),
      R(127, "Horário de Serviço do Gerador", "service hours: start", E::MinutesOfDay, "", S),
      R(128, "Horário de Serviço do Gerador", "service hours: end", E::MinutesOfDay, "", S),
      R(129, "Horário de Serviço do Gerador", "service hours: days", E::Code, "", S, WeekDays),
      R(130, "", "event selection, events 0-15", E::Bits, "", pgEventLog),
      R(131, "", "event selection, events 16-31", E::Bits, "", pgEventLog),
      R(132, "", "event selection, events 32-47", E::Bits, "", pgEventLog),
      R(133, "", "event selection, events 48-59", E::Bits, "", pgEventLog),
      R(134, "", "stop on sensor errors", E::Bits, "", Pr, {}, SensorErrorStops),
      Unused(135, 139),
      R(140, "", "kept in parameter files only", E::Uninterpreted, "", pgFileOnly),
  };
  std::array<TWordInfo, 141> Table{};
  for (const TRow& Row : Rows) {
    int Ordinal = 1;
    // The row 36..51 with step 3 visits 36, 39, 42, 45, 48 and 51 with ordinals 1 to 6. Word 42
    // thus becomes "function of auxiliary input 3", and words 43 and 44 get the same ordinal from
    // their own rows.
    for (int W = Row.First; W <= Row.Last; W += Row.Step, ++Ordinal) {
      TWordInfo& I = Table[W];
      I.Word = W;
      I.Caption = Row.Caption;
      char Text[96];
      // Meaning is used as the format string, so a literal percent sign in it must be written as
      // "%%". A meaning without "%d" ignores the ordinal, and text beyond 95 characters would be
      // cut.
      std::snprintf(Text, sizeof Text, Row.Meaning, Ordinal);
      I.Meaning = Text;
      I.Encoding = Row.Encoding;
      I.Unit = Row.Unit;
      I.Codes = Row.Codes;
      I.BitTexts = Row.Bits;
      I.Names = Row.Names;
      I.Pages = Row.Pages;
    }
  }
  return Table;
}

const std::array<TWordInfo, 141>& Table() {
  // Built on first use and then kept until the program ends, so references and spans into it stay
  // valid. Initialisation of a local static runs once even if several threads arrive together.
  static const std::array<TWordInfo, 141> T = Build();
  return T;
}

}  // namespace

std::span<const TWordInfo> WordTable() {
  // Skips the unused entry 0, so element 0 of the span is word 1 and the last of its 140 elements
  // is word 140. Index it with the word number minus one, or use WordInfo.
  return std::span<const TWordInfo>(Table()).subspan(1);
}

const TWordInfo& WordInfo(int Word) {
  // The check comes before the index: 0 would otherwise return the blank entry and 141 would read
  // past the array. CodeText and FormatWord pass their word through here, so they throw for the
  // same numbers.
  if (Word < 1 || Word > 140) throw std::out_of_range("no parameter word " + std::to_string(Word));
  return Table()[static_cast<std::size_t>(Word)];
}

// Looks the value up by comparison, not by position, so a list may start at 1 or have gaps. Word
// 11 with value 2 gives "Parar Imediatamente"; a value not listed, or a word without codes, gives
// nullptr, which the caller must test.
const char* CodeText(int Word, std::uint16_t Value) {
  for (const TCode& C : WordInfo(Word).Codes) {
    if (C.Value == Value) return C.Text;
  }
  return nullptr;
}

// Splits by 60, which serves seconds as mm:ss and minutes of the day as hh:mm alike: 90 gives
// "01:30" and 1110 gives "18:30". The first part has at least two digits and does not wrap, so
// 6000 gives "100:00".
std::string mmss(unsigned V) {
  char B[24];
  std::snprintf(B, sizeof B, "%2.2u:%2.2u", V / 60, V % 60);
  return B;
}

// Shows a value held in tenths using integer arithmetic alone, so no rounding enters: 605 gives
// "60.5" and 7 gives "0.7".
std::string float1(unsigned V) {
  char B[24];
  std::snprintf(B, sizeof B, "%u.%u", V / 10, V % 10);
  return B;
}

std::string FormatWord(int Word, std::uint16_t Raw) {
  const TWordInfo& I = WordInfo(Word);
  // Widened before the scaling below, whose results can exceed 16 bits: the largest raw value
  // times 5 is 327675.
  const unsigned V = Raw;
  char B[32];
  switch (I.Encoding) {
    case E::Volts:
    case E::Degrees:
    case E::Count:
      return std::to_string(V) + I.Unit;
    case E::Seconds:
    case E::MinutesOfDay:
      // No unit is appended, as the colon form stands for itself.
      return mmss(V);
    case E::TenthsHz:
    case E::TenthsBar:
      return float1(V) + I.Unit;
    case E::Times5:
      // The register holds a fifth of the value shown. Word 81 with 360 gives "1800 rpm"; word 25
      // with 40 gives "200/5A", its unit being the secondary side of the ratio.
      return std::to_string(V * 5) + I.Unit;
    case E::TensOfHours:
      // Word 84 with 25 gives "250 h".
      return std::to_string(V * 10) + I.Unit;
    case E::Code:
      // The number stays in front of the text, as in "2 (Parar Imediatamente)", and stands alone
      // when the code is not in the list.
      if (const char* T = CodeText(Word, Raw)) return std::to_string(V) + " (" + T + ")";
      return std::to_string(V);
    case E::Bits:
      // Four digits show all 16 bits, so 5 gives "0x0005".
      std::snprintf(B, sizeof B, "0x%04X", V);
      return B;
    // These fall through to the plain number. For a name index that is the index itself, since the
    // name list is not consulted here.
    case E::NameIndex:
    case E::Flag:
    case E::Uninterpreted:
      break;
  }
  return std::to_string(V);
}

}  // namespace params
