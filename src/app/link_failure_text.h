#pragma once

#include <cstdint>
#include <string>

namespace app {

// The window's words for a link that could not be made or was lost, and for the exceptions
// a network gateway answers in the controller's place. The link tells its reasons in the
// command line's plain English; this is the one place that says them in Portuguese.

// Why Port could not be opened, from the link's Reason: for a gateway "não foi possível
// conectar a tcp://gw:502 (conexão recusada: nada escuta nessa porta)"; for a serial port
// "não foi possível abrir ttyUSB0".
std::string OpenFailureText(const std::string& Port, const std::string& Reason);

// Why the link on Port was lost, from the worker's Reason: "o gateway fechou a conexão", or
// empty when there is nothing to add to the loss itself (a serial port unplugged).
std::string LostReasonText(const std::string& Reason);

// "o controlador atrás do gateway não respondeu" for 0x0B, "o gateway não tem caminho até o
// controlador" for 0x0A; empty for the codes a controller answers itself.
std::string GatewayExceptionWords(std::uint8_t Code);

}  // namespace app
