#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace factory {

// The partner of a controller in redundant mode, as its information screen shows it: "SM"
// and 12 hexadecimal digits (a 48-bit number), written to the partner registers as three
// words, high part first. "0" writes three zeros, which turns the redundant mode off.
struct TPartnerId {
  enum TKind {
    Off,             // "0"
    Partner,         // Words hold the identifier
    NotAnId,         // not 14 characters, or not beginning with "SM": nothing is written
    NotHexadecimal,  // "SM" and 12 characters, but Group is not a hexadecimal number
  };
  TKind Kind = NotAnId;
  std::array<std::uint16_t, 3> Words{};
  std::string Group;  // the first group that is not hexadecimal
};

TPartnerId ParsePartnerId(std::string_view Text);
// "SM1A2B3C4D5E6F" of three words, or "0" for the three zeros.
std::string PartnerText(const std::array<std::uint16_t, 3>& Words);

}  // namespace factory
