// The decimal number of setting values and outgoback, read as C's strtol reads one: white
// space skipped, one optional sign, then digits; the value keeps its low 16 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tarnvell {

// Reads the number at `p` and moves `p` past it; with no digits the value is 0 and `p` stays.
inline std::int16_t readDecimal16(std::string_view text, std::size_t& p) {
  std::size_t at = p;
  auto isSpace = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
  };
  while (at < text.size() && isSpace(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  if (at == text.size() || text[at] < '0' || text[at] > '9') return 0;
  std::uint16_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = static_cast<std::uint16_t>(value * 10u + static_cast<unsigned>(text[at] - '0'));
  }
  p = at;
  if (negative) value = static_cast<std::uint16_t>(0u - value);
  return static_cast<std::int16_t>(value);
}

}  // namespace tarnvell
