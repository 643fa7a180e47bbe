#pragma once

#include <cstdint>
#include <string>

namespace editor {

// The small text and bit routines that the editor pages, the status views and the logs share.

// "mm:ss" of a count of seconds, or "hh:mm" of a time of day in minutes; the first field
// grows beyond two digits (6000 gives "100:00").
std::string mmss(std::uint32_t v);
// Tenths with a decimal point and no unit: 605 gives "60.5".
std::string float1(std::uint32_t v);
// Tenths as the window shows every decimal number, with a decimal comma: 605 gives "60,5".
// Decimal '.' gives the point that files and the command line keep ("60.5", as float1).
std::string tenths(std::uint32_t v, char Decimal = ',');
// Tenths (casas 1) or hundredths (casas 2) with a decimal comma, as the status views show
// measurements: (125, 1) gives "12,5", (1205, 2) gives "12,05"; any other casas gives "".
std::string floattostr(std::uint32_t val, int casas);

// Bit bitNum (0..15) of a 16-bit word.
bool bitTest(std::uint16_t valor, int bitNum);
// valor with bit bitNum set or cleared, the other bits unchanged.
std::uint16_t bitSet(std::uint16_t valor, int bitNum, bool status);

}  // namespace editor
