#include "factory/access_password.h"

#include <cmath>
#include <cstdlib>

#include "firmware/crc16_text.h"

namespace factory {

std::optional<std::uint16_t> NumberBoxWord(std::string_view Text) {
  const std::string S(Text);
  if (S.empty()) return std::nullopt;
  char* End = nullptr;
  const double V = std::strtod(S.c_str(), &End);
  if (End != S.c_str() + S.size() || !std::isfinite(V)) return std::nullopt;
  const double R = std::round(V);
  if (R < 0 || R > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(R);
}

std::optional<std::uint16_t> PasswordCrc(std::string_view Text) {
  if (Text.size() != 5) return std::nullopt;
  // What a number box can show: its digits, without a sign or a leading zero.
  for (const char C : Text)
    if (C < '0' || C > '9') return std::nullopt;
  if (Text[0] == '0' || !NumberBoxWord(Text)) return std::nullopt;
  std::uint8_t Bytes[5];
  for (std::size_t K = 0; K < 5; ++K) Bytes[K] = static_cast<std::uint8_t>(Text[K]);
  // The text gives the low byte first.
  const std::string Crc = firmware::CRC16(Bytes, sizeof Bytes);
  const auto Low = std::strtoul(Crc.substr(0, 2).c_str(), nullptr, 16);
  const auto High = std::strtoul(Crc.substr(2, 2).c_str(), nullptr, 16);
  return static_cast<std::uint16_t>(High << 8 | Low);
}

}  // namespace factory
