#pragma once

#include <string>

namespace firmware {

// Why the loader's byte stream cannot go to Port, or empty when it can. A Modbus TCP
// gateway only carries Modbus requests, so the stream is refused before anything is sent.
std::string GatewayRefusal(const std::string& Port);

// What the technician must know before sending through Port, or empty: a transparent
// gateway passes the bytes, but its serial side runs at its own configured speed.
std::string GatewayNote(const std::string& Port);

}  // namespace firmware
