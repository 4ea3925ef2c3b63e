// The four classes of characters that every parser tells apart, and two small text helpers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tarnvell {

enum class CharClass : std::uint8_t { Blank = 0, Word = 1, Symbol = 2, EndOfInput = 3 };

extern const CharClass kCharClasses[256];

// Blank: tab, newline, space. Word: letters, digits, '_'. EndOfInput: 255 (also how the end of
// the input shows). Symbol: everything else, 0, carriage return and Ctrl-Z included.
inline CharClass classify(unsigned char c) { return kCharClasses[c]; }
// Whether the byte is a letter, a digit or '_': a byte of a name.
inline bool isWordByte(unsigned char c) { return kCharClasses[c] == CharClass::Word; }

// low <= c <= high, all three compared as signed 8-bit values (so 128..255 are negative).
inline bool inRange(unsigned char c, unsigned char low, unsigned char high) {
  auto s = static_cast<std::int8_t>(c);
  return static_cast<std::int8_t>(low) <= s && s <= static_cast<std::int8_t>(high);
}

// The index of the first character at or after `from` that is not a newline, tab or space.
inline std::size_t skipBlanks(std::string_view text, std::size_t from) {
  while (from < text.size() && (text[from] == ' ' || text[from] == '\t' || text[from] == '\n')) {
    ++from;
  }
  return from;
}

}  // namespace tarnvell
