/*
 * Translates the controller's numeric codes into the Portuguese texts shown to the user. A name's
 * position in its table is its code, and each lookup separates three cases: a named code, a code
 * in range without a name, and a code out of range. The lookups return references to strings that
 * live as long as the program, so callers may keep them. The tables are filled during static
 * initialization, so the lookups should not be called from another file's static initializers.
 */
#include "monitor/log_names.h"

namespace monitor {

namespace {
// Failures 0..19, then warnings 32..49; the codes between and after are not yet named.
const std::string Failures[] = {
    "CGR não Fecha",
    "Parada de Emergência",
    "CRD não Abre",
    "Erro no Sensor de Pressão",
    "Sequência de Fases GMG",
    "Sem Sensor de Partida",
    "Alta Tensão Gerador",
    "Baixa Tensão Gerador",
    "Sobrecarga",
    "Sub Frequência",
    "Falha na Partida",
    "Nível Combustível Crítico",
    "Baixa Pressão do Óleo",
    "Erro no Sensor Temperatura",
    "Falha na Refrigeração",
    "Sobre-Velocidade",
    "Falha no Pick-up",
    "Alta Temperatura",
    "Baixo Nível de Água",
    "Falha na Conexão CAN",
};
// The first entry is code 32, so "Defeito no Carregador" at position 3 is code 35. A new warning
// goes at the end: an insertion would shift the name of each code after it.
const std::string Warnings[] = {
    "CGR não Abre",
    "Manutenção Periódica Vencida",
    "Erro no Pick-up",
    "Defeito no Carregador",
    "Bateria Descarregada",
    "Nível de Combustível Baixo",
    "Motor Frio. Aquecendo...",
    "Sem Sensor de Pressão",
    "Erro no Sensor de Pressão",
    "Erro no Pressostato",
    "Sem Sensor Temperatura",
    "Erro no Sensor Temperatura",
    "Baixo Nível de Água",
    "Fora do Horário de Serviço",
    "CRD não Fecha",
    "Partida Inibida (Feriado)",
    "Sequência de Fases Rede",
    "Erro no Sensor Combustível",
};
// The position is the event code itself: "Modo alterado para MANUAL" is 12. Order matters more
// than wording here, since moving an entry renames events already logged.
const std::string Events[] = {
    "Erro no registro",
    "Hora / data alterado",
    "Controlador reparametrizado",
    "Horário de ponta alterado",
    "Partida periódica alterada",
    "Horário de serviço alterado",
    "Senha alterada",
    "Solicitação de senha ativada",
    "Solicitação de senha desativada",
    "Configuração de feriados alterada",
    "Configuração serial alterada",
    "Proteções alteradas",
    "Modo alterado para MANUAL",
    "Modo alterado para INIBIDO",
    "Modo alterado para AUTO",
    "Modo alterado para TESTE",
    "Chave de grupo desligada(Remoto)",
    "Hora / data alterado(Remoto)",
    "Rede em carga",
    "Chave de rede desligada",
    "Grupo em carga",
    "Chave de grupo desligada",
    "Chave de rede ligada(Manual)",
    "Chave de rede desligada(Manual)",
    "Chave de grupo ligada(Manual)",
    "Chave de grupo desligada(Manual)",
    "Manualut. periódica realizada",
    "Partida Manual",
    "Parada Manual",
    "Partida do grupo gerador",
    "Modo alterado para MANUAL(Remoto)",
    "Modo alterado para INIBIDO(Remoto)",
    "Modo alterado para AUTO(Remoto)",
    "Modo alterado para TESTE(Remoto)",
    "Partida (Remoto)",
    "Parada (Remoto)",
    "Parada por Falha",
    "Parada do grupo gerador",
    "Controlador reparametrizado(Remoto)",
    "Falha(s) Liberada(s)",
    "Falha na Rede",
    "Retorno da Rede",
    "Falha(s) Liberada(s)(Remoto)",
    "Parada de emergência Liberada",
    "Rede em carga (Remoto)",
    "Chave de rede desligada(Remoto)",
    "Grupo em carga (Remoto)",
};
// Runs parallel to Events, entry for entry, with the wording used beside the check boxes: position
// 22 is "Chave de rede ligada(Manual)" there and "Rede em carga (manual)" here. The position is
// also the box number, and so decides which bit of the parameter words the text describes. An
// event added to one table belongs at the same position in the other.
const std::string Selection[] = {
    "Erro de registro",
    "Hora e/ou data modificados",
    "Controlador parametrizado",
    "Horário de ponta alterado",
    "Partida periódica alterada",
    "Horário de serviço alterado",
    "Senha alterada",
    "Solicitação de senha ativada",
    "Solicitação de senha desativada",
    "Configuração feriados alterada",
    "Configuração serial alterada",
    "Proteções alteradas",
    "Modo alterado para ‘Manual’",
    "Modo alterado para ‘Inibido’",
    "Modo alterado para ‘Automático’",
    "Modo alterado para ‘Teste’",
    "Chave de grupo desligada (Remoto)",
    "Hora e/ou data modificados (Remoto)",
    "Rede em carga",
    "Chave de rede desligada",
    "Grupo em carga",
    "Chave de grupo desligada",
    "Rede em carga (manual)",
    "Chave de rede desligada (manual)",
    "Grupo em carga (manual)",
    "Chave de grupo desligada (manual)",
    "Manutenção periódica realizada",
    "Partida manual",
    "Parada manual",
    "Partida do grupo gerador",
    "Modo alterado para ‘Manual’ (Remoto)",
    "Modo alterado para ‘Inibido’ (Remoto)",
    "Modo alterado para ‘Automático’ (Remoto)",
    "Modo alterado para ‘Teste’ (Remoto)",
    "Partida (Remoto)",
    "Parada (Remoto)",
    "Parada por Falha",
    "Parada do grupo gerador",
    "Controlador parametrizado (Remoto)",
    "Falha(s) Liberada(s)",
    "Falha na Rede",
    "Retorno da Rede",
    "Falha(s) Liberada(s) (Remoto)",
    "Parada de emergência Liberada",
    "Rede em carga (Remoto)",
    "Chave de rede desligada (Remoto)",
    "Grupo em carga (Remoto)",
};
// These stand in for codes that are in range but have no entry, so the user still sees that
// something was logged.
const std::string UnnamedFailure = "Falha não cadastrada (Atualizar)";
const std::string UnnamedWarning = "Aviso não cadastrado (Atualizar)";
const std::string UnnamedEvent = "Evento não cadastrado (Atualizar)";
const std::string Reserved = "Reservado";
// A named object rather than a temporary, because the lookups return by reference.
const std::string Unknown;

// N is deduced from the table, so the limit follows when entries are added. A null result means no
// entry, and each caller picks its own fallback.
template <std::size_t N>
const std::string* Entry(const std::string (&Table)[N], int Index) {
  return Index >= 0 && Index < static_cast<int>(N) ? &Table[Index] : nullptr;
}
}  // namespace

const std::string& FailureName(int Code) {
  if (Code < 0 || Code >= 60) return Unknown;
  // Failures and warnings share one code range, split at 32. Code 25 is past the 20 failures and
  // gives UnnamedFailure.
  if (Code < 32) {
    const auto* Name = Entry(Failures, Code);
    return Name ? *Name : UnnamedFailure;
  }
  // Warnings count from 32: code 49 reaches the last entry, while 52 becomes index 20, beyond the
  // 18 entries, and gives UnnamedWarning.
  const auto* Name = Entry(Warnings, Code - 32);
  return Name ? *Name : UnnamedWarning;
}

const std::string& EventName(int Code) {
  if (Code < 0 || Code >= 60) return Unknown;
  // Codes 47 to 59 have no entry and give UnnamedEvent; from 60 up the check above has already
  // returned Unknown.
  const auto* Name = Entry(Events, Code);
  return Name ? *Name : UnnamedEvent;
}

const std::string& EventSelectionText(int Box) {
  // The limit is 64, not 60 as for the codes above, because loadEventos asks for a text for every
  // bit of the four words. Boxes 47 to 63 come back as Reserved.
  if (Box < 0 || Box >= 64) return Unknown;
  const auto* Name = Entry(Selection, Box);
  return Name ? *Name : Reserved;
}

}  // namespace monitor
