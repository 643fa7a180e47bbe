/*
 * Fills the window's Portuguese text tables. Each table is assigned afresh before anything is
 * appended, so Fill can run again without the lists growing.
 */
#include "app/start_texts.h"

namespace app {

void TStartTexts::Fill() {
  meses = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
           "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
  txtTitulo = {"Parâmetros da Rede", "Parâmetros do Gerador", "Parâmetros do Motor",
               "Entradas Auxiliares", "Saídas Auxiliares"};
  // Captions repeat, as "Tensão Mínima" does at indexes 0 and 8, so only the position tells them
  // apart. An entry inserted here shifts all the later ones.
  txtPar = {"Tensão Mínima",
            "Tempo SubTensão",
            "Tensão Máxima",
            "Tempo SobreTensão",
            "Tempo de Estabilização da Rede",
            "Confirma Status CRD",
            "Tipo de Chaveamento",
            "Retransferência GMG >>> Rede",
            "Tensão Mínima",
            "Tempo SubTensão",
            "Ação SubTensão",
            "Tensão Máxima",
            "Tempo SobreTensão",
            "Ação SobreTensão",
            "Tempo Liga CGR",
            "Confirma Status CGR",
            "Tipo de Chaveamento",
            "Frequência Mínima",
            "Tempo SubFrequência",
            "Ação SubFrequência",
            "Frequência Máxima",
            "Tempo SobreFrequência",
            "Ação SobreFrequência",
            "Supervisão AC",
            "Relação de TC",
            "SobreCarga",
            "Tempo SobreCarga",
            "Ação SobreCarga",
            "Espera para Partir",
            "Tentativas de Partida",
            "Tempo de Partida",
            "Intervalo entre Partidas",
            "Tempo de Resfriamento"};
  // The 33 captions above take indexes 0 to 32, so input N starts at 33 + 3 * (N - 1): input 1 at
  // 33, input 2 at 36, and input 6 ends at 50.
  for (int N = 1; N <= 6; ++N) {
    const std::string D = std::to_string(N);
    txtPar.push_back("Entrada Auxiliar " + D);
    txtPar.push_back("Lógica EA" + D);
    txtPar.push_back("Tempo para Ativação");
  }
  // The 51 captions so far are padded with 72 empty ones, which keeps indexes up to 122 valid.
  txtPar.resize(123);  // the captions of the later words are empty
  ohm = "Ω = ";
  grau = "ºC";
  pct = "%";
}

}  // namespace app
