#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace factory {

// The controller's access password travels only as the CRC-16/MODBUS of its five digits, so
// the password itself never crosses the link.
//
// The password box holds a number 0..65535; only a five-character one is a password, so
// 10000..65535. The CRC of the five characters, or nothing for any other text.
std::optional<std::uint16_t> PasswordCrc(std::string_view Text);

// The value of a number box 0..65535, rounded to an integer; nothing for a text that is no
// such number.
std::optional<std::uint16_t> NumberBoxWord(std::string_view Text);

}  // namespace factory
