/*
 * Turns message texts and their decimal values into finished strings or thrown EModbusError
 * exceptions, with one substitution loop behind each variant that takes values.
 */
#include "modbus/modbus_error.h"

#include <initializer_list>

namespace modbus {

namespace {
std::string Fill(const char* Text, std::initializer_list<long long> Values) {
  std::string Out;
  auto Next = Values.begin();
  for (const char* P = Text; *P != '\0'; ++P) {
    // Once the values run out, a further %d is copied unchanged; "(%d)" with 7 gives "(7)".
    if (P[0] == '%' && P[1] == 'd' && Next != Values.end()) {
      Out += std::to_string(*Next++);
      ++P;
    } else {
      Out += *P;
    }
  }
  return Out;
}
}  // namespace

std::string FormatMessage(const char* Text, long long A) {
  return Fill(Text, {A});
}
std::string FormatMessage(const char* Text, long long A, long long B) {
  return Fill(Text, {A, B});
}

void Raise(const char* Text) {
  throw EModbusError(Text);
}
void Raise(const char* Text, long long A) {
  throw EModbusError(Fill(Text, {A}));
}
void Raise(const char* Text, long long A, long long B) {
  throw EModbusError(Fill(Text, {A, B}));
}

}  // namespace modbus
