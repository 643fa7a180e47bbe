/*
 * Holds the fixed data behind the preset, weekday and idle buttons in constant arrays, and hands
 * it out as read-only views plus one lookup by button name. TProductionPresets walks the views in
 * its constructor to declare a control with its text for each row. A preset click goes through
 * FindPreset to one row: File is joined to the model's folder, Section picks the message line, and
 * Caption and Clock take effect once the file has loaded. Weekday and idle clicks search their own
 * views for a day or a mode. Nothing here changes at run time, so the functions need no order of
 * calls.
 */
#include "factory/preset_table.h"

namespace factory {

namespace {

using S = TPresetSection;

// The file names keep the folder separator in front, as the preset folder is joined to them.
// "Quarta" loads P15: its caption names P15 like its file (the caption of P17 belongs to
// "Sexta"), so the caption always says which file was sent.
constexpr TPreset PresetTable[] = {
    {S::Starts, "Testes de partidas bem sucedidas  -  Pré-condições", "SpeedButton41",
     "Partida MANUAL c/Pressostato", "/P2.par",
     "P2 Motor convencional, sem pickup, com pressostato e termostato", false},
    {S::Starts, "Testes de partidas bem sucedidas  -  Pré-condições", "SpeedButton42",
     "Partida MANUAL Motor Eletrônico", "/P1.par", "P1 Motor Eletrônico", false},
    {S::Starts, "Testes de partidas bem sucedidas  -  Pré-condições", "SpeedButton43",
     "Partida Remota com Carga", "/P5.par",
     "P5 Motor convencional, com pickup, com pressostato e termostato - Pt Remota c/carga - EA3",
     false},
    {S::Starts, "Testes de partidas bem sucedidas  -  Pré-condições", "SpeedButton44",
     "Partida Remota sem Carga", "/P6.par",
     "P6 Motor convencional, com pickup, com pressostato e termostato - Pt Remota s/carga - EA3",
     false},
    {S::Starts, "Testes de partidas bem sucedidas  -  Pré-condições", "SpeedButton45",
     "Partida AUTO por Falta de Rede", "/P4.par",
     "P4 Motor convencional, sem pickup, com pressostato e termostato", false},
    {S::Starts, "Testes de partidas bem sucedidas  -  Pré-condições", "SpeedButton36",
     "Partida MANUAL c/PickUp", "/P3.par",
     "P3 Motor convencional, com pickup, com pressostato e termostato", false},
    {S::Starts, "Testes de partidas bem sucedidas  -  Pré-condições", "SpeedButton48",
     "Partida Condicionada", "/P7.par",
     "P7 Motor convencional, sem pickup, com pressostato e termostato - Partida Condicionada - EA3",
     false},
    {S::Starts, "Testes de partidas bem sucedidas  -  Pré-condições", "SpeedButton50",
     "Partida Remota modo Slave", "/P27.par",
     "P27 Motor convencional, sem pickup, com pressostato e termostato - Partida modo Slave - EA3",
     false},
    {S::Starts, "Horário de Ponta", "SpeedButton46", "Desativado", "/P12.par",
     "P12 Motor convencional, com pickup, com pressostato e termostato - Partida Períodica - "
     "Desativado",
     true},
    {S::Starts, "Horário de Ponta", "SpeedButton47", "Segunda a Sexta", "/P9.par",
     "P9 Motor convencional, com pickup, com pressostato e termostato - H. Ponta - Seg. a Sexta - "
     "Assume",
     true},
    {S::Starts, "Horário de Ponta", "SpeedButton52", "Segunda a Sábado", "/P10.par",
     "P10 Motor convencional, com pickup, com pressostato e termostato - H. Ponta - Seg a Sáb. - "
     "Não assume",
     true},
    {S::Starts, "Horário de Ponta", "SpeedButton53", "Diariamente", "/P11.par",
     "P11 Motor convencional, com pickup, com pressostato e termostato - H. Ponta - Diariamente - "
     "Assume",
     true},
    {S::Starts, "Partida Periódica", "SpeedButton54", "Desativada", "/P12.par",
     "P12 Motor convencional, com pickup, com pressostato e termostato - Partida Períodica - "
     "Desativado",
     true},
    {S::Starts, "Partida Periódica", "SpeedButton55", "Segunda", "/P13.par",
     "P13 Motor convencional, com pickup, com pressostato e termostato - Partida Períodica - "
     "Segunda, com Carga",
     true},
    {S::Starts, "Partida Periódica", "SpeedButton56", "Terça", "/P14.par",
     "P14 Motor convencional, com pickup, com pressostato e termostato - Partida Períodica - "
     "Terça, sem Carga",
     true},
    {S::Starts, "Partida Periódica", "SpeedButton57", "Quinta", "/P16.par",
     "P16 Motor convencional, com pickup, com pressostato e termostato - Partida Períodica - "
     "Quinta, sem Carga",
     true},
    {S::Starts, "Partida Periódica", "SpeedButton58", "Quarta", "/P15.par",
     "P15 Motor convencional, com pickup, com pressostato e termostato - Partida Períodica - "
     "Quarta, com Carga",
     true},
    {S::Starts, "Partida Periódica", "SpeedButton59", "Seg Qua Sex", "/P20.par",
     "P20 Motor convencional, com pickup, com pressostato e termostato - Partida Períodica - Seg "
     "Qua Sex, com Carga",
     true},
    {S::Starts, "Partida Periódica", "SpeedButton60", "Ter Qui Sab", "/P21.par",
     "P21 Motor convencional, com pickup, com pressostato e termostato - Partida Períodica - Ter "
     "Qui Sab, sem Carga",
     true},
    {S::Starts, "Partida Periódica", "SpeedButton61", "Sexta", "/P17.par",
     "P17 Motor convencional, com pickup, com pressostato e termostato - Partida Períodica - "
     "Sexta, com Carga",
     true},
    {S::Starts, "Partida Periódica", "SpeedButton62", "Sábado", "/P18.par",
     "P18 Motor convencional, com pickup, com pressostato e termostato - Partida Períodica - "
     "Sábado, sem Carga",
     true},
    {S::Starts, "Partida Periódica", "SpeedButton63", "Diariamente", "/P22.par",
     "P22 Motor convencional, com pickup, com pressostato e termostato - Partida Períodica - "
     "Diariamente, sem Carga",
     true},
    {S::Starts, "Partida Periódica", "SpeedButton64", "Domingo", "/P19.par",
     "P19 Motor convencional, com pickup, com pressostato e termostato - Partida Períodica - "
     "Domingo, sem Carga",
     true},
    {S::Starts, "Horário de Serviço", "SpeedButton65", "Desativado", "/P23.par",
     "P23 Motor convencional, com pickup, com pressostato e termostato - Horário de Serviço - "
     "Desativado",
     true},
    {S::Starts, "Horário de Serviço", "SpeedButton66", "Segunda a Sexta", "/P24.par",
     "P24 Motor convencional, com pickup, com pressostato e termostato - Horário de Serviço - "
     "Segunda a Sexta",
     true},
    {S::Starts, "Horário de Serviço", "SpeedButton67", "Segunda a Sábado", "/P25.par",
     "P25 Motor convencional, com pickup, com pressostato e termostato - Horário de Serviço - "
     "Segunda a Sábado",
     true},
    {S::Starts, "Horário de Serviço", "SpeedButton68", "Diariamente", "/P26.par",
     "P26 Motor convencional, com pickup, com pressostato e termostato - Horário de Serviço - "
     "Diariamente",
     true},
    {S::Warnings, "Chave de Rede não Fecha", "SpeedButton105", "Contato NF", "/F34.par",
     "F34 Motor Convencional, Falha CRD não Fecha - Contato NF", false},
    {S::Warnings, "Chave de Rede não Fecha", "SpeedButton106", "Contato NA", "/F35.par",
     "F35 Motor Convencional, Falha CRD não Fecha - Contato NA", false},
    {S::Warnings, "Chave de Grupo não Abre", "SpeedButton109", "Contato NF", "/F36.par",
     "F36 Motor Convencional, Falha CGR não Abre - Contato NF", false},
    {S::Warnings, "Chave de Grupo não Abre", "SpeedButton110", "Contato NA", "/F37.par",
     "F37 Motor Convencional, Falha CGR não Abre - Contato NA", false},
    {S::Warnings, "Sem Sensor de Temperatura", "SpeedButton49", "Enviar", "/F31.par",
     "F31 Motor Convencional, Sem Sensores de Partida", false},
    {S::Warnings, "Sem Sensor de Pressão", "SpeedButton117", "Enviar", "/F31.par",
     "F31 Motor Convencional, Sem Sensores de Partida", false},
    {S::Warnings, "Falha no Pressostato", "SpeedButton118", "Enviar", "/F31.par",
     "F31 Motor Convencional, Sem Sensores de Partida", false},
    {S::Warnings, "Nível de Combustível Baixo", "SpeedButton119", "Boia Resistiva", "/F42.par",
     "F42 Nível de Combustível Crítico - Boia Resistiva", false},
    {S::Warnings, "Nível de Combustível Baixo", "SpeedButton120", "Boia J1939", "/F43.par",
     "F43 Nível de Combustível Crítico - Boia J1939", false},
    {S::Warnings, "Erro no Sensor de Combustível", "SpeedButton121", "Enviar", "/F31.par",
     "F31 Motor Convencional, Sem Sensores de Partida", false},
    {S::Warnings, "Erro na Sequência de Fases Rede", "SpeedButton122", "Enviar", "/F31.par",
     "F31 Motor Convencional, Sem Sensores de Partida", false},
    {S::Warnings, "Motor Frio", "SpeedButton123", "Enviar", "/F31.par",
     "F31 Motor Convencional, Sem Sensores de Partida", false},
    {S::Warnings, "Falha no Carregador de Baterias", "SpeedButton124", "Enviar", "/F31.par",
     "F31 Motor Convencional, Sem Sensores de Partida", false},
    {S::Failures, "Baixa Pressão (Resfriar e Parar)", "SpeedButton74", "VDO", "/F10.par",
     "F10 Motor convencional, Baixa Pressão, 1.00 Bar - Resfriar e Parar", false},
    {S::Failures, "Baixa Pressão (Resfriar e Parar)", "SpeedButton75", "CAN", "/F11.par",
     "F11 Motor eletrônico, Baixa Pressão, 1.00 Bar - Resfriar e Parar", false},
    {S::Failures, "Baixa Pressão (Resfriar e Parar)", "SpeedButton76", "PTO", "/F12.par",
     "F12 Motor convencional, Baixa pressão, pressostato - Resfriar e Parar", false},
    {S::Failures, "SubFrequência", "SpeedButton70", "Resfriar e Parar", "/F4.par",
     "F4 Motor convencional, SubFrequência, Resfriar e Parar", false},
    {S::Failures, "SubFrequência", "SpeedButton71", "Parar", "/F3.par",
     "F3 Motor convencional, SubFrequência, Parar", false},
    {S::Failures, "SobreCarga", "SpeedButton51", "Resfriar e Parar", "/F2.par",
     "F2 Motor convencional, Sobregarga, Resfriar e Parar", false},
    {S::Failures, "SobreCarga", "SpeedButton69", "Parar", "/F1.par",
     "F1 Motor convencional, Sobregarga, Parar", false},
    {S::Failures, "Baixa Pressão (Parar)", "SpeedButton77", "PTO", "/F9.par",
     "F9 Motor convencional, Baixa pressão, pressostato - Parar", false},
    {S::Failures, "Baixa Pressão (Parar)", "SpeedButton78", "CAN", "/F8.par",
     "F8 Motor eletrônico, Baixa Pressão, 1.00 Bar - Parar", false},
    {S::Failures, "Baixa Pressão (Parar)", "SpeedButton79", "VDO", "/F7.par",
     "F7 Motor convencional, Baixa Pressão, 1.00 Bar - Parar", false},
    {S::Failures, "Alta Temperatura (Resfriar e Parar)", "SpeedButton80", "PT100", "/F13.par",
     "F13 Motor convencional, Alta Temperatura, 95 Graus - Resfriar e Parar", false},
    {S::Failures, "Alta Temperatura (Resfriar e Parar)", "SpeedButton81", "CAN", "/F14.par",
     "F14 Motor eletrônico, Alta Temperatura, 95 Graus - Resfriar e Parar", false},
    {S::Failures, "Alta Temperatura (Resfriar e Parar)", "SpeedButton82", "TTO", "/F15.par",
     "F15 Motor convencional, Alta Temperatura, Termostato - Resfriar e Parar", false},
    {S::Failures, "Alta Temperatura (Parar)", "SpeedButton83", "TTO", "/F18.par",
     "F18 Motor convencional, Alta Temperatura, Termostato - Parar", false},
    {S::Failures, "Alta Temperatura (Parar)", "SpeedButton84", "CAN", "/F17.par",
     "F17 Motor eletrônico, Alta Temperatura, 95 Graus - Parar", false},
    {S::Failures, "Alta Temperatura (Parar)", "SpeedButton85", "PT100", "/F16.par",
     "F16 Motor convencional, Alta Temperatura, 95 Graus - Parar", false},
    {S::Failures, "SobreVelocidade (Parar)", "SpeedButton86", "PickUp", "/F21.par",
     "F21 Motor Eletrônico, SobreVelocidade, Parar", false},
    {S::Failures, "SobreVelocidade (Parar)", "SpeedButton87", "CAN", "/F22.par",
     "F22 Motor Convencional, SobreVelocidade - PickUp, Parar", false},
    {S::Failures, "SobreVelocidade (Parar)", "SpeedButton88", "Hz", "/F5.par",
     "F5 Motor convencional, SobreVelocidade, Parar", false},
    {S::Failures, "SobreVelocidade (Resfriar e Parar)", "SpeedButton89", "Hz", "/F6.par",
     "F6 Motor convencional, SobreVelocidade, Resfriar e Parar", false},
    {S::Failures, "SobreVelocidade (Resfriar e Parar)", "SpeedButton90", "CAN", "/F19.par",
     "F19 Motor Eletrônico, SobreVelocidade, Resfriar e Parar", false},
    {S::Failures, "SobreVelocidade (Resfriar e Parar)", "SpeedButton91", "PickUp", "/F20.par",
     "F20 Motor Convencional, SobreVelocidade - PickUp, Resfriar e Parar", false},
    {S::Failures, "SubTensão", "SpeedButton92", "Resfriar e Parar", "/F23.par",
     "F23 Motor convencional, SubTensão, Resfriar e Parar", false},
    {S::Failures, "SubTensão", "SpeedButton93", "Parar", "/F24.par",
     "F24 Motor convencional, SubTensão, Parar", false},
    {S::Failures, "SobreTensão", "SpeedButton94", "Resfriar e Parar", "/F23.par",
     "F23 Motor convencional, SobreTensão, Resfriar e Parar", false},
    {S::Failures, "SobreTensão", "SpeedButton95", "Parar", "/F24.par",
     "F24 Motor convencional, SobreTensão, Parar", false},
    {S::Failures, "Erro Sensor de Temperatura", "SpeedButton72", "Aviso", "/F25.par",
     "F25 Motor convencional, Erro Sensor Temperatura, Aviso", false},
    {S::Failures, "Erro Sensor de Temperatura", "SpeedButton73", "Falha", "/F26.par",
     "F26 Motor convencional, Erro Sensor Temperatura, Falha", false},
    {S::Failures, "Erro Sensor de Pressão", "SpeedButton96", "Aviso", "/F27.par",
     "F27 Motor convencional, Erro Sensor Pressão, Aviso", false},
    {S::Failures, "Erro Sensor de Pressão", "SpeedButton97", "Falha", "/F28.par",
     "F28 Motor convencional, Erro Sensor Pressão, Falha", false},
    {S::Failures, "Perda do Sinal de PickUp", "SpeedButton98", "Aviso", "/F50.par",
     "F50 Motor convencional, Perda do Sinal do PickUp, Aviso", false},
    {S::Failures, "Perda do Sinal de PickUp", "SpeedButton99", "Falha", "/F30.par",
     "F30 Motor convencional, Perda do Sinal do PickUp, Falha", false},
    {S::Failures, "Falha CAN", "SpeedButton100", "Enviar", "/F50.par",
     "F50 Motor convencional, Perda do Sinal do PickUp, Aviso", false},
    {S::Failures, "Falha na Partida", "SpeedButton101", "Enviar", "/P4.par",
     "P4 Motor Convencional, Falha na Partida", false},
    {S::Failures, "Sem Sensores de Partida", "SpeedButton102", "Enviar", "/F31.par",
     "F31 Motor Convencional, Sem Sensores de Partida", false},
    {S::Failures, "Chave de Rede não Abre", "SpeedButton103", "Contato NF", "/F34.par",
     "F34 Motor Convencional, Falha CRD não Abre - Contato NF", false},
    {S::Failures, "Chave de Rede não Abre", "SpeedButton104", "Contato NA", "/F35.par",
     "F35 Motor Convencional, Falha CRD não Abre - Contato NA", false},
    {S::Failures, "Chave de Grupo não Fecha", "SpeedButton107", "Contato NF", "/F36.par",
     "F36 Motor Convencional, Falha CGR não Fecha - Contato NF", false},
    {S::Failures, "Chave de Grupo não Fecha", "SpeedButton108", "Contato NA", "/F37.par",
     "F37 Motor Convencional, Falha CGR não Fecha - Contato NA", false},
    {S::Failures, "Baixo Nível de Água", "SpeedButton111", "Enviar", "/F38.par",
     "F38 Motor Convencional, Baixo Nivel de Água - Entrada 6", false},
    {S::Failures, "Falha na Refrigeração", "SpeedButton112", "Enviar", "/F39.par",
     "F39 Motor convencional, Falha na Refrigeração - Entrada 3", false},
    {S::Failures, "Parada de Emergência", "SpeedButton113", "Fechar p/Ativar", "/F40.par",
     "F40 Parada de Emergência - Fechar p/ Ativar", false},
    {S::Failures, "Parada de Emergência", "SpeedButton114", "Abrir p/Ativar", "/F41.par",
     "F41 Parada de Emergência - Abrir p/ Ativar", false},
    {S::Failures, "Nível de Combustível Crítico", "SpeedButton115", "Boia Resistiva", "/F42.par",
     "F42 Nível de Combustível Crítico - Boia Resistiva", false},
    {S::Failures, "Nível de Combustível Crítico", "SpeedButton116", "Boia J1939", "/F43.par",
     "F43 Nível de Combustível Crítico - Boia J1939", false},
    {S::Script, "Script de testes - Produção e CQ", "Button24",
     "Parâmetros Padrão - Motor Convencional", "/T1.par", "Padrâo - Motor Convencional", false},
    {S::Script, "Script de testes - Produção e CQ", "btnMotorEl",
     "Habilita Entradas Analógicas - Motor Convencional", "/T2.par",
     "Habilita Entradas Analógicas - Motor Convencional", false},
    {S::Script, "Script de testes - Produção e CQ", "Z", "Parâmetros Padrão - Motor Eletrônico",
     "/T3.par", "Padrâo - Motor Eletrônico", false},
    {S::Script, "Script de testes - Produção e CQ", "Button23",
     "Habilita confirmação CRD e CGR - Contato NF", "/T4.par",
     "Habilita Confirmação CRD e CGR contato NF - Motor Convencional", false},
    {S::Script, "Script de testes - Produção e CQ", "Button26", "Cremalheira 114 Dentes", "/T5.par",
     "Cremalheira 114 dentes - Motor Convencional", false},
};

// Day is a day of the month, not a weekday index counted from Sunday or Monday, which is why the
// rows begin with Saturday. A click on "Qua" finds Day 5, and 5 October 2022 is a Wednesday, so
// OnWeekday gets 5. The clock callback takes no argument, so the day has to be handed over before
// the click on a schedule preset that relies on it. Button names are compared exactly, including
// case: "seg" is lower case here, and "Seg" would match no row and leave the choice as it was.
constexpr TWeekday WeekdayTable[] = {
    {"Sab", "Sábado", 1}, {"Dom", "Domingo", 2}, {"seg", "Segunda", 3}, {"Ter", "Terça", 4},
    {"Qua", "Quarta", 5}, {"Qui", "Quinta", 6},  {"Sex", "Sexta", 7},
};

// Mode is the raw value that ends up in the controller's word, so the numbers matter and the order
// of the rows does not. A click on "RadioButton3" sets mlMode to 2, and when the upload timer
// fires, Parametro[34] becomes 2 whatever the image held there. The modes must differ from each
// other, because ShowIdleMode checks each button whose Mode equals mlMode, and two equal ones
// would both appear chosen. The row with 0 must stay: mlMode starts at 0 and returns to it when a
// page opens, and without that row no button would be checked.
constexpr TIdleMode IdleTable[] = {
    {"RadioButton1", "Desativada", 0},
    {"RadioButton2", "Na Partida", 1},
    {"RadioButton3", "Na Parada", 2},
    {"RadioButton4", "Partida e Parada", 3},
};

}  // namespace

// The constructor of TProductionPresets declares one control per row of this view, in table order,
// with Text as its caption. A new row therefore gets its control without a change there, but its
// Button must differ from the names in all three tables, since presets, weekdays and idle modes
// are declared in the same form model.
std::span<const TPreset> Presets() {
  // The array converts to a span that takes its length from the array type, so no count has to be
  // kept in step when rows are added or removed. The span owns nothing and copies no row; it stays
  // valid because the table has static storage. The table is also initialized at compile time, so
  // a caller running during static initialization already sees it filled.
  return PresetTable;
}

// Button is the key because the other columns repeat. "/P4.par" belongs to both SpeedButton45 and
// SpeedButton101, with different captions, and "/F34.par" serves a warning and a failure, so a
// search by file could return the wrong section and caption. The search runs from the top and
// stops at the first match: if a name were entered twice, the later row could never be reached.
// For "SpeedButton58" it returns the "Quarta" row, with "/P15.par" and Clock true, so PresetClick
// loads that file and then sends the clock if the callback is set.
const TPreset* FindPreset(std::string_view Button) {
  for (const TPreset& P : PresetTable) {
    // Button is a string_view, so this compares lengths and characters, not pointers, and the
    // caller's name need not be the table's own literal or end in a null character. Case counts,
    // and a prefix is no match: "SpeedButton10" does not find "SpeedButton105". P.Button is
    // converted to a view for each comparison, so it must not be null in any row. P has to remain
    // a reference: the address returned is that of the table row, whereas a copy would be gone
    // after the return.
    if (Button == P.Button) return &P;
  }
  // An unknown or empty name is an ordinary result, not an error. PresetClick tests for it first
  // and returns false before it touches a message line, because without a row there is no Section
  // to tell which page's line to use. A new caller must make the same test before reading any
  // field.
  return nullptr;
}

// Each call must give a view of the same array. WeekdayClick keeps the address of the chosen row
// from one call and, in a second loop over a new call, checks the button whose row has that
// address. If this returned fresh copies of the rows, the addresses would no longer agree, and the
// kept pointer could outlive its row.
std::span<const TWeekday> Weekdays() {
  return WeekdayTable;
}

// Three methods read this view: the constructor declares the buttons, IdleClick turns a name into
// a mode, and ShowIdleMode turns the mode back into the checked button. Since all of them use the
// same rows, a mode added to the table is declared, selectable and shown without further code. A
// name that matches no row leaves mlMode unchanged.
std::span<const TIdleMode> IdleModes() {
  return IdleTable;
}

}  // namespace factory
