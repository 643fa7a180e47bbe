/*
 * Keeps the one-line status of the controller link and derives the connection text and the start
 * page's advice from the same state. A scan runs from ScanStarted through Scanning, PortFailed,
 * PortDenied and PassSilent to ScanEnded, ScanStopped or Connected, gathering failures that the
 * closing text then explains. Requests and uploads replace the text but leave the state alone.
 * Line changes go through Set, which counts them in FChanges so that a reader can tell when
 * something is new.
 */
#include "app/status_line.h"

#include <algorithm>

#include "app/link_failure_text.h"
#include "modbus/network_address.h"

namespace app {

namespace {
// The block that SentText reports as the holiday table and not by its number.
constexpr int HolidayBlock = 4;

// Completes "não respondeu": function 3 on register 10 gives "ao registro 10", any other function
// "à escrita no registro 10".
std::string Target(std::uint8_t Function, std::uint16_t Start) {
  const std::string Register = "registro " + std::to_string(Start);
  return Function == 3 ? "ao " + Register : "à escrita no " + Register;
}

// Where the link is: a serial port with its speed, or a gateway's address alone (the speed of
// its serial side is set on the gateway, not by us).
std::string Place(const std::string& Port, const std::string& SpeedText) {
  if (modbus::IsNetworkAddress(Port)) return Port;
  return Port + ", " + SpeedText;
}
}  // namespace

void TStatusLine::Set(TState State, const std::string& Text) {
  // Repeating the same state and text is no change, so FChanges stays put.
  if (State == FState && Text == FText) return;
  FState = State;
  FText = Text;
  ++FChanges;
}

void TStatusLine::Notice(const std::string& Text) {
  Set(FState, Text);
}

std::string TStatusLine::Speed(std::uint32_t Bps) {
  return std::to_string(Bps) + " bps";
}

std::string TStatusLine::JoinedList(const std::vector<std::string>& Items) {
  std::string Out;
  for (std::size_t I = 0; I < Items.size(); ++I) {
    // The last separator is " e ": three items read "1, 2 e 3", two read "1 e 2".
    if (I > 0) Out += I + 1 == Items.size() ? " e " : ", ";
    Out += Items[I];
  }
  return Out;
}

std::string TStatusLine::SentText(const std::vector<int>& Blocks) {
  std::vector<std::string> Numbers;
  bool Holidays = false;
  for (int B : Blocks) {
    if (B == HolidayBlock) {
      Holidays = true;
    } else {
      Numbers.push_back(std::to_string(B));
    }
  }
  std::string Text;
  if (!Numbers.empty()) {
    // Blocks 1, 2 and 4 give "Blocos 1 e 2 enviados, e a tabela de feriados"; block 4 alone gives
    // "Tabela de feriados enviada".
    Text = Numbers.size() == 1 ? "Bloco " + Numbers[0] + " enviado"
                               : "Blocos " + JoinedList(Numbers) + " enviados";
  }
  if (Holidays) {
    Text += Text.empty() ? "Tabela de feriados enviada" : ", e a tabela de feriados";
  }
  return Text;
}

void TStatusLine::ScanStarted() {
  // A new scan forgets the findings of the one before and also the lost port, so StartPage stops
  // advising about that loss.
  FSilentSpeed = 0;
  FFailedPorts.clear();
  FFailedGateways.clear();
  FDeniedPorts.clear();
  FLostPort.clear();
  FScanPort.clear();
  Set(TState::Scanning, "Procurando controlador…");
}

void TStatusLine::Scanning(const std::string& Port, std::uint32_t Bps) {
  std::string Text;
  // Zero means that no pass has ended in silence yet, so there is no earlier speed to mention.
  if (FSilentSpeed != 0) Text = "Nenhum controlador respondeu a " + Speed(FSilentSpeed) + ". ";
  FScanPort = Port;
  Set(TState::Scanning, Text + "Procurando controlador: " + Place(Port, Speed(Bps)) + "…");
}

void TStatusLine::PortFailed(const std::string& Port, const std::string& Reason) {
  if (modbus::IsNetworkAddress(Port)) {
    // A gateway is kept as its whole sentence because the reason is known only now; a serial port
    // is kept by name and its reason dropped. Both lists skip duplicates, since a scan may try the
    // same port again at another speed.
    const std::string Why = OpenFailureText(Port, Reason);
    if (std::find(FFailedGateways.begin(), FFailedGateways.end(), Why) == FFailedGateways.end())
      FFailedGateways.push_back(Why);
    return;
  }
  if (std::find(FFailedPorts.begin(), FFailedPorts.end(), Port) == FFailedPorts.end())
    FFailedPorts.push_back(Port);
}

void TStatusLine::PortDenied(const std::string& Port, const std::string& Group) {
  // The port is also listed as failed, but ScanEnded mentions the denied list first and then
  // leaves the failed one out.
  PortFailed(Port);
  if (std::find(FDeniedPorts.begin(), FDeniedPorts.end(), Port) == FDeniedPorts.end()) {
    FDeniedPorts.push_back(Port);
    // One group serves all denied ports in the texts: that of the port added last.
    FDeniedGroup = Group;
    ++FChanges;  // the start page changes, though the line itself may not
  }
}

void TStatusLine::PassSilent(std::uint32_t Bps) {
  // The failure lists start over with each pass, so ScanEnded tells only those since the last
  // silent pass. Denied ports are kept for the whole scan.
  FSilentSpeed = Bps;
  FFailedPorts.clear();
  FFailedGateways.clear();
}

void TStatusLine::ScanEnded() {
  std::string Text = "Nenhum controlador encontrado";
  // Missing permission outranks other failures because the user can act on it.
  if (!FDeniedPorts.empty()) {
    Text += ": sem permissão para abrir " + JoinedList(FDeniedPorts) +
            " (o usuário precisa estar no grupo " + FDeniedGroup + ")";
  } else if (!FFailedPorts.empty() || !FFailedGateways.empty()) {
    std::vector<std::string> Parts = FFailedGateways;
    if (!FFailedPorts.empty())
      Parts.push_back("não foi possível abrir " + JoinedList(FFailedPorts));
    // The first part follows a colon and the others a semicolon, gateways before the joined serial
    // ports.
    for (std::size_t I = 0; I < Parts.size(); ++I) Text += (I == 0 ? ": " : "; ") + Parts[I];
  }
  // FDeniedPorts is left filled, as StartPage still needs it while idle.
  FFailedPorts.clear();
  FFailedGateways.clear();
  Set(TState::Idle, Text);
}

void TStatusLine::ScanStopped() {
  // Outside a scan this does nothing, so stopping cannot overwrite a connected state.
  if (FState == TState::Scanning) Set(TState::Idle, "Procura interrompida");
}

void TStatusLine::NoPorts() {
  Set(TState::Idle, "Nenhuma porta serial encontrada");
}

void TStatusLine::Connected(const std::string& Port, std::uint32_t Bps, const std::string& Model) {
  FPort = Port;
  FSpeed = Bps;
  FModel = Model;
  // Clearing the denied and lost ports keeps their advice from coming back on the start page once
  // this connection closes.
  FSilentSpeed = 0;
  FFailedPorts.clear();
  FDeniedPorts.clear();
  FLostPort.clear();
  const std::string Who = Model.empty() ? "Controlador" : "Controlador " + Model;
  Set(TState::Connected, Who + " conectado em " + Place(Port, Speed(Bps)));
}

void TStatusLine::LinkClosed(const std::string& Port, bool Lost, const std::string& Reason) {
  // The scan opens and closes every port it probes; only the controller's port counts.
  if (FState != TState::Connected) return;
  if (Lost) {
    // Remembered only for a loss; after an ordinary disconnect StartPage falls back to its general
    // advice.
    FLostPort = Port;
    const std::string Why = LostReasonText(Reason);
    Set(TState::Idle, "Conexão perdida: " + Port + (Why.empty() ? "" : " (" + Why + ")"));
  } else {
    Set(TState::Idle, "Desconectado de " + Port);
  }
}

void TStatusLine::BadAddress(const std::string& Typed) {
  // The state is kept, so a mistyped address does not disturb a running scan or an open
  // connection.
  Set(FState, "Endereço de rede inválido: \"" + Typed +
                  "\". Escreva host:porta, por exemplo 192.168.0.10:502");
}

void TStatusLine::Downloaded() {
  Set(FState, FModel.empty() ? "Parâmetros lidos do controlador"
                             : "Parâmetros lidos do controlador " + FModel);
}

void TStatusLine::UploadStarted() {
  // Has to come before the upload's first BlockSent, or the text would go on listing the blocks of
  // the previous upload.
  FSent.clear();
  Set(FState, "Enviando parâmetros…");
}

void TStatusLine::BlockSent(int Number) {
  FSent.push_back(Number);
  // The text is rebuilt from all blocks so far: "Bloco 1 enviado" becomes "Blocos 1 e 2 enviados"
  // after the second.
  Set(FState, SentText(FSent));
}

void TStatusLine::RequestFailed(std::uint8_t Function, std::uint16_t Start,
                                modbus::TServerReply Reply, std::uint8_t ExceptionCode) {
  switch (Reply) {
    case modbus::srNormalReply:
      return;
    case modbus::srExceptionReply:
      // Codes with gateway words are told as the gateway's own; any other exception is put down to
      // the controller.
      if (const std::string Words = GatewayExceptionWords(ExceptionCode); !Words.empty()) {
        Set(FState, static_cast<char>(Words[0] - 'a' + 'A') + Words.substr(1) + " (exceção " +
                        std::to_string(ExceptionCode) + ", " +
                        (Function == 3 ? "leitura do" : "escrita no") + " registro " +
                        std::to_string(Start) + ")");
        return;
      }
      Set(FState, std::string("O controlador recusou a ") +
                      (Function == 3 ? "leitura do" : "escrita no") + " registro " +
                      std::to_string(Start) + " (exceção " + std::to_string(ExceptionCode) + ")");
      return;
    case modbus::srNone:
      // Behind a gateway, the silence is the gateway's: a controller that does not answer
      // it gets its exception 0x0B instead.
      Set(FState, (FState == TState::Connected && modbus::IsNetworkAddress(FPort)
                       ? "O gateway " + FPort + " não respondeu "
                       : std::string("O controlador não respondeu ")) +
                      Target(Function, Start));
      return;
    default:
      Set(FState, "Resposta inválida do controlador " + Target(Function, Start));
      return;
  }
}

std::string TStatusLine::Connection() const {
  return FState == TState::Connected ? Place(FPort, Speed(FSpeed)) : "Desconectado";
}

std::string TStatusLine::StartPage() const {
  // Permission advice comes before all else except a live connection, so it shows even while a
  // scan is running.
  if (FState != TState::Connected && !FDeniedPorts.empty()) {
    return "Sem permissão para abrir " +
           std::string(FDeniedPorts.size() == 1 ? "a porta " : "as portas ") +
           JoinedList(FDeniedPorts) + ". O usuário precisa estar no grupo " + FDeniedGroup +
           ": execute sudo usermod -aG " + FDeniedGroup +
           " $USER em um terminal e entre de novo na sessão (saia e entre outra vez).";
  }
  switch (FState) {
    case TState::Scanning:
      if (modbus::IsNetworkAddress(FScanPort))
        return "Procurando o controlador através do gateway " + FScanPort + "…";
      return "Procurando o controlador nas portas seriais… Mantenha-o ligado à porta USB.";
    case TState::Connected:
      return (FModel.empty() ? std::string("Controlador") : "Controlador " + FModel) +
             " conectado em " + Place(FPort, Speed(FSpeed)) +
             ". Pressione Baixar parâmetros (F5) para ler a configuração dele.";
    case TState::Idle:
      break;
  }
  // Reached only when idle, since the other two states have returned above.
  if (!FLostPort.empty()) {
    return "A conexão com o controlador em " + FLostPort + " foi perdida. Verifique " +
           (modbus::IsNetworkAddress(FLostPort) ? "a rede e o gateway" : "o cabo") +
           " e pressione Conectar.";
  }
  return "Ligue o controlador à porta USB e pressione Conectar.";
}

}  // namespace app
