#pragma once

#include <cstdint>
#include <string>

namespace app {

// The window's words for a link that could not be made or was lost, and for the exceptions
// a network gateway answers in the controller's place. The link tells its reasons in the
// command line's plain English; this is the one place that says them in Portuguese.

// Why Port could not be opened, from the link's Reason: for a gateway "não foi possível
// conectar a tcp://gw:502 (conexão recusada: nada escuta nessa porta)"; for a serial port
// "não foi possível abrir ttyUSB0 (em uso por outro programa)", or without the cause when it
// is none the window knows.
std::string OpenFailureText(const std::string& Port, const std::string& Reason);
// The cause alone: "em uso por outro programa", "conexão recusada: nada escuta nessa porta";
// empty for a serial port's cause the window does not know.
std::string OpenFailureCause(const std::string& Port, const std::string& Reason);

// Text begun as a sentence: its first letter a capital ("Não foi possível…").
std::string Sentence(std::string Text);

// Why the link on Port was lost, from the worker's Reason: "o gateway fechou a conexão", or
// empty when there is nothing to add to the loss itself (a serial port unplugged).
std::string LostReasonText(const std::string& Reason);

// "o controlador atrás do gateway não respondeu" for 0x0B, "o gateway não tem caminho até o
// controlador" for 0x0A; empty for the codes a controller answers itself.
std::string GatewayExceptionWords(std::uint8_t Code);

}  // namespace app
