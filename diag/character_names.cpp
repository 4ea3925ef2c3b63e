// The names of the characters that are easily taken for others: blanks that are no blanks,
// quotes that are no quotes, dashes that are no minus, and the characters that show nothing.
#include "diag/character_names.h"

#include <algorithm>
#include <cstdio>

#include "console/utf8_text.h"

namespace tarnvell {

namespace {

// Puts the character at an index of a line into words for a message. characterAt tests the end of
// the line first, then the ASCII cases, and only then decodes a UTF-8 sequence and looks its code
// point up in the table. namedByCodePoint and invisibleAt do without the table: one judges by a
// single byte, the other compares bytes with its own short list.
struct CharacterName {
  char32_t code;
  std::string_view name;
};

constexpr CharacterName kNames[] = {
    {0x00A0, "NO-BREAK SPACE"},
    {0x00AD, "SOFT HYPHEN"},
    {0x00AB, "LEFT-POINTING DOUBLE ANGLE QUOTATION MARK"},
    {0x00BB, "RIGHT-POINTING DOUBLE ANGLE QUOTATION MARK"},
    {0x00B4, "ACUTE ACCENT"},
    {0x2002, "EN SPACE"},
    {0x2003, "EM SPACE"},
    {0x2009, "THIN SPACE"},
    {0x200B, "ZERO WIDTH SPACE"},
    {0x200C, "ZERO WIDTH NON-JOINER"},
    {0x200D, "ZERO WIDTH JOINER"},
    {0x2010, "HYPHEN"},
    {0x2013, "EN DASH"},
    {0x2014, "EM DASH"},
    {0x2018, "LEFT SINGLE QUOTATION MARK"},
    {0x2019, "RIGHT SINGLE QUOTATION MARK"},
    {0x201C, "LEFT DOUBLE QUOTATION MARK"},
    {0x201D, "RIGHT DOUBLE QUOTATION MARK"},
    {0x201E, "DOUBLE LOW-9 QUOTATION MARK"},
    {0x2032, "PRIME"},
    {0x2033, "DOUBLE PRIME"},
    {0x202F, "NARROW NO-BREAK SPACE"},
    {0x2060, "WORD JOINER"},
    {0x2212, "MINUS SIGN"},
    {0x3000, "IDEOGRAPHIC SPACE"},
    {0xFEFF, "BYTE ORDER MARK"},
    {0xFF1D, "FULLWIDTH EQUALS SIGN"},
};

// Pads with zeros to at least `digits` and cuts nothing off: 0xA with 2 gives "0A", 0x1F600 with 4
// gives "1F600".
std::string hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

}  // namespace

bool namedByCodePoint(std::string_view line, std::size_t index) {
  if (index >= line.size()) return false;
  // Unsigned, since where char is signed a byte from 0x80 up would be negative and fail the first
  // test below.
  auto byte = static_cast<unsigned char>(line[index]);
  return byte >= 0x80 || (byte < 0x20 && byte != '\t') || byte == 0x7F;
}

std::size_t invisibleAt(std::string_view text, std::size_t index) {
  static constexpr std::string_view kInvisible[] = {"\u00A0", "\u200B", "\u2060", "\u3000", "\u202F"};
  for (std::string_view invisible : kInvisible) {
    // The clamp keeps substr from throwing when the index is past the end; the piece is then empty
    // and matches nothing.
    if (text.substr(std::min(index, text.size()), invisible.size()) == invisible) return invisible.size();
  }
  return 0;
}

std::string characterAt(std::string_view line, std::size_t index) {
  if (index >= line.size()) return "the end of the line";
  auto byte = static_cast<unsigned char>(line[index]);
  if (byte == ' ') return "a blank";
  if (byte == '\t') return "a tab";
  // Must come before the control range below, which also holds 0x1A.
  if (byte == 0x1A) return "Ctrl-Z (0x1A)";
  if (byte < 0x20 || byte == 0x7F) return "the control character 0x" + hex(byte, 2);
  if (byte == '\'') return "\"'\"";
  if (byte < 0x80) return std::string("'") + static_cast<char>(byte) + "'";
  std::size_t length = utf8SequenceLength(line, index);
  // An index inside a sequence ends here too: at the second byte of U+00E9 (C3 A9) the result
  // names the byte 0xA9.
  if (length == 0) return "the byte 0x" + hex(byte, 2) + ", which is no UTF-8";
  char32_t code = utf8CodePoint(line, index, length);
  std::string named = "U+" + hex(static_cast<unsigned>(code), 4);
  for (const CharacterName& entry : kNames) {
    if (entry.code == code) return named + " " + std::string(entry.name);
  }
  // Not in the table, so the character itself is shown as well: U+00E9 gives 'é' (U+00E9).
  return "'" + std::string(line.substr(index, length)) + "' (" + named + ")";
}

}  // namespace tarnvell
