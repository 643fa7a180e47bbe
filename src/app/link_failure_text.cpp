/*
 * Turns the English reason a link gives for failing into the window's Portuguese by searching it
 * for known phrases. OpenFailureText wraps a sentence around the cause found by OpenFailureCause,
 * which first splits on the form of the port: serial names go to SerialCause, network addresses
 * through a ladder of gateway reasons. Nothing is kept between calls. Matching is by substring
 * against the constants of the link classes, so a reason worded without them is not recognised.
 */
#include "app/link_failure_text.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "app/com_port.h"
#include "modbus/network_address.h"
#include "modbus/posix_serial_device.h"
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
// A serial port's cause in the window's words: the device's own reasons, and the system's
// (its words from strerror, in this process's language) for the errors a port gives.
std::string SerialCause(const std::string& Reason) {
  if (Has(Reason, modbus::InUseReason)) return "em uso por outro programa";
  if (Has(Reason, modbus::NotATerminalReason)) return "não é uma porta serial";
  static const std::pair<int, const char*> Known[] = {
      {EBUSY, "em uso por outro programa"},
      {EACCES, "sem permissão"},
      {EPERM, "sem permissão"},
      {ENOENT, "a porta não existe"},
      {ENODEV, "o dispositivo não está presente"},
      {ENXIO, "o dispositivo não está presente"},
      {EIO, "erro de entrada/saída no dispositivo"},
  };
  // The first match wins. Each strerror text is compared before the next call, which may overwrite
  // the buffer it returned.
  for (const auto& [Errno, Words] : Known)
    if (Has(Reason, std::strerror(Errno))) return Words;
  return "";
}
}  // namespace

std::string OpenFailureCause(const std::string& Port, const std::string& Reason) {
  if (!modbus::IsNetworkAddress(Port)) return SerialCause(Reason);
  if (Has(Reason, TComPort::ModbusTcpReason))
    return "um gateway Modbus TCP não leva o firmware: use RTU sobre TCP";
  if (Has(Reason, modbus::UnknownHostReason)) {
    // Everything after the phrase is taken as the host, so the reason has to end with it.
    return "endereço desconhecido: o nome " + After(Reason, modbus::UnknownHostReason) +
           " não foi encontrado";
  }
  if (Has(Reason, modbus::RefusedReason)) return "conexão recusada: nada escuta nessa porta";
  if (Has(Reason, modbus::NoAnswerReason)) return "o gateway não respondeu à conexão a tempo";
  // Tried only once no known reason matched. The fallback after it means that a network address,
  // unlike a serial port, always gets a cause.
  if (!modbus::ParseNetworkAddress(Port)) return "endereço de rede inválido";
  return "falha de rede";
}

std::string OpenFailureText(const std::string& Port, const std::string& Reason) {
  const std::string Why = OpenFailureCause(Port, Reason);
  const std::string Opening =
      modbus::IsNetworkAddress(Port) ? "não foi possível conectar a " : "não foi possível abrir ";
  return Opening + Port + (Why.empty() ? "" : " (" + Why + ")");
}

std::string Sentence(std::string Text) {
  // Only plain a to z is raised; an accented first letter takes several bytes in UTF-8 and stays
  // as it is.
  if (!Text.empty() && Text[0] >= 'a' && Text[0] <= 'z')
    Text[0] = static_cast<char>(Text[0] - 'a' + 'A');
  return Text;
}

std::string LostReasonText(const std::string& Reason) {
  if (Has(Reason, modbus::ClosedReason)) return "o gateway fechou a conexão";
  return "";
}

// TStatusLine::RequestFailed raises the first letter by plain arithmetic, so each non-empty text
// here has to begin with an unaccented small letter.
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
