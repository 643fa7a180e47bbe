#include "app/link_failure_text.h"

#include "modbus/network_address.h"
#include "modbus/tcp_device.h"

namespace app {

namespace {
bool Has(const std::string& Text, const char* Part) {
  return Text.find(Part) != std::string::npos;
}

// The host named after the reason's opening words, up to its end.
std::string After(const std::string& Text, const char* Opening) {
  const auto At = Text.find(Opening);
  return At == std::string::npos ? std::string()
                                 : Text.substr(At + std::char_traits<char>::length(Opening));
}
}  // namespace

std::string OpenFailureText(const std::string& Port, const std::string& Reason) {
  if (!modbus::IsNetworkAddress(Port)) return "não foi possível abrir " + Port;
  std::string Why;
  if (Has(Reason, modbus::UnknownHostReason)) {
    Why = "endereço desconhecido: o nome " + After(Reason, modbus::UnknownHostReason) +
          " não foi encontrado";
  } else if (Has(Reason, modbus::RefusedReason)) {
    Why = "conexão recusada: nada escuta nessa porta";
  } else if (Has(Reason, modbus::NoAnswerReason)) {
    Why = "o gateway não respondeu à conexão a tempo";
  } else if (!modbus::ParseNetworkAddress(Port)) {
    Why = "endereço de rede inválido";
  } else {
    Why = "falha de rede";
  }
  return "não foi possível conectar a " + Port + " (" + Why + ")";
}

std::string LostReasonText(const std::string& Reason) {
  if (Has(Reason, modbus::ClosedReason)) return "o gateway fechou a conexão";
  return "";
}

std::string GatewayExceptionWords(std::uint8_t Code) {
  switch (Code) {
    case 0x0A:
      return "o gateway não tem caminho até o controlador";
    case 0x0B:
      return "o controlador atrás do gateway não respondeu";
    default:
      return "";
  }
}

}  // namespace app
