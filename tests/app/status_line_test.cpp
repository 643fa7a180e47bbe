// The status line's wording where it has logic: lists, the upload's blocks, the scan's
// passes, and which closes of the link count.
#include "app/status_line.h"

#include <gtest/gtest.h>

using app::TStatusLine;
using State = TStatusLine::TState;

namespace {

// One upload as the test plays it: the block numbers in the order they are reported sent, and the
// whole line expected once the last of them is in.
struct TSentCase {
  std::vector<int> Blocks;
  const char* Text;
};

}  // namespace

TEST(StatusLine, TheUploadNamesTheBlocksItSent) {
  // Block 4 is worded as the holiday table and stays out of the numbered list, so {3, 4} keeps the
  // singular "Bloco 3 enviado" and adds the table after it.
  const TSentCase Cases[] = {
      {{2}, "Bloco 2 enviado"},
      {{1, 3}, "Blocos 1 e 3 enviados"},
      {{1, 2, 3}, "Blocos 1, 2 e 3 enviados"},
      {{4}, "Tabela de feriados enviada"},
      {{3, 4}, "Bloco 3 enviado, e a tabela de feriados"},
  };
  for (const auto& C : Cases) {
    TStatusLine S;
    S.UploadStarted();
    for (int B : C.Blocks) S.BlockSent(B);
    EXPECT_EQ(S.Text(), C.Text);
  }
}

TEST(StatusLine, EachUploadStartsItsOwnList) {
  TStatusLine S;
  S.UploadStarted();
  S.BlockSent(1);
  // Starting again must drop block 1; if the list carried over, the text would be "Blocos 1 e 3
  // enviados".
  S.UploadStarted();
  S.BlockSent(3);
  EXPECT_EQ(S.Text(), "Bloco 3 enviado");
}

TEST(StatusLine, ARequestWithoutANormalReplyIsNamedByItsRegister) {
  struct TCase {
    std::uint8_t Function;
    modbus::TServerReply Reply;
    const char* Text;
  };
  // Modbus function 3 reads registers and 16 writes them, which decides between the "leitura" and
  // "escrita" wordings.
  const TCase Cases[] = {
      {3, modbus::srNone, "O controlador não respondeu ao registro 3201"},
      {16, modbus::srNone, "O controlador não respondeu à escrita no registro 3201"},
      {3, modbus::srExceptionReply, "O controlador recusou a leitura do registro 3201 (exceção 2)"},
      {16, modbus::srExceptionReply,
       "O controlador recusou a escrita no registro 3201 (exceção 2)"},
      {3, modbus::srInvalidFrame, "Resposta inválida do controlador ao registro 3201"},
  };
  for (const auto& C : Cases) {
    TStatusLine S;
    // The exception code 2 is passed for every reply, but only the srExceptionReply texts may show
    // it.
    S.RequestFailed(C.Function, 3201, C.Reply, 2);
    EXPECT_EQ(S.Text(), C.Text);
  }
}

TEST(StatusLine, AScanSaysWhatItTriesAndWhenAPassFoundNothing) {
  TStatusLine S;
  S.ScanStarted();
  S.Scanning("ttyUSB0", 115200);
  EXPECT_EQ(S.Text(), "Procurando controlador: ttyUSB0, 115200 bps…");
  S.PassSilent(115200);
  S.Scanning("ttyUSB0", 512000);
  // The silent pass's speed, 115200, stays in front while the next pass is tried at 512000.
  EXPECT_EQ(S.Text(),
            "Nenhum controlador respondeu a 115200 bps. Procurando controlador: ttyUSB0, 512000 "
            "bps…");
  // The probes open and close each port; none of that is a connection lost.
  S.LinkClosed("ttyUSB0", true);
  EXPECT_EQ(S.State(), State::Scanning);
  EXPECT_EQ(S.Connection(), "Desconectado");
  // A port that fails to open is named only if the scan ends on it.
  S.PortFailed("ttyS0");
  // The same port fails twice, yet the closing text names ttyS0 once.
  S.PortFailed("ttyS0");
  S.ScanEnded();
  EXPECT_EQ(S.Text(), "Nenhum controlador encontrado: não foi possível abrir ttyS0");
  EXPECT_EQ(S.State(), State::Idle);
}

// A gateway's serial speed is set on the gateway: the line names its address alone.
TEST(StatusLine, AGatewayIsNamedByItsAddressAlone) {
  // Port is a std::string, not a const char*, so that the expected texts below can be joined with
  // +.
  for (const std::string Port : {"tcp://192.168.0.7", "rtu+tcp://[::1]:4001"}) {
    TStatusLine S;
    S.ScanStarted();
    S.Scanning(Port, 115200);
    EXPECT_EQ(S.Text(), "Procurando controlador: " + Port + "…");
    // The speed is still passed for a gateway; the checks below hold that it is not shown.
    S.Connected(Port, 115200, "TorvanD");
    EXPECT_EQ(S.Text(), "Controlador TorvanD conectado em " + Port);
    EXPECT_EQ(S.Connection(), Port);
    EXPECT_EQ(S.StartPage().find("bps"), std::string::npos) << S.StartPage();
  }
}

TEST(StatusLine, ALostConnectionStaysOnTheStartPageUntilTheNextScan) {
  TStatusLine S;
  S.ScanStarted();
  S.Connected("/tmp/torvan0", 512000, "TorvanD");
  EXPECT_EQ(S.Connection(), "/tmp/torvan0, 512000 bps");
  EXPECT_NE(S.StartPage().find("Baixar parâmetros"), std::string::npos);
  // The same call during a scan changes nothing; here it follows Connected, so it counts as a
  // loss.
  S.LinkClosed("/tmp/torvan0", true);
  EXPECT_EQ(S.Text(), "Conexão perdida: /tmp/torvan0");
  EXPECT_EQ(S.Connection(), "Desconectado");
  EXPECT_NE(S.StartPage().find("/tmp/torvan0 foi perdida"), std::string::npos);
  S.Notice("Parâmetros salvos em a.par");
  EXPECT_NE(S.StartPage().find("foi perdida"), std::string::npos) << "a notice changes no state";
  S.ScanStarted();
  EXPECT_EQ(S.StartPage().find("foi perdida"), std::string::npos);
}

TEST(StatusLine, OnlyARealChangeMovesTheCounter) {
  TStatusLine S;
  // Counts are compared with this starting value, so the test does not depend on where the counter
  // begins.
  const auto Start = S.Changes();
  S.Notice("a");
  S.Notice("a");
  EXPECT_EQ(S.Changes(), Start + 1);
  S.Scanning("p", 115200);
  S.Scanning("p", 115200);  // the scan's timer ticks on an open port
  EXPECT_EQ(S.Changes(), Start + 2);
}
