#pragma once

#include <string>

namespace cli {

// A UTF-8 text as a JSON string, quotes included.
std::string JsonText(const std::string& S);

}  // namespace cli
