// Well-formed UTF-8: the byte ranges of each lead byte's second byte keep out overlong forms,
// surrogates and code points past U+10FFFF; every later byte is a plain continuation byte.
// Widths come from libutf8proc's tables, which follow the Unicode version it was built with.
#include "console/utf8_text.h"

#include <utf8proc.h>

namespace tarnvell {

namespace {

// Checks, decodes and measures UTF-8 text held in a string_view, keeping no state between calls.
// leadByte turns a first byte into a length and a range for the second byte, and
// utf8SequenceLength tests the bytes present against these. utf8CodePoint tests nothing itself, so
// its length must come from utf8SequenceLength and be nonzero. bytesWithinColumns runs both over
// the text and adds up what displayWidth gives.
struct LeadByte {
  std::size_t length;
  unsigned char secondLow;
  unsigned char secondHigh;
};

// E0, ED, F0 and F4 narrow the second byte's range, so each is tested before the wider comparison
// that would also accept it.
LeadByte leadByte(unsigned char byte) {
  if (byte < 0x80) return {1, 0, 0};
  if (byte < 0xC2) return {0, 0, 0};
  if (byte < 0xE0) return {2, 0x80, 0xBF};
  if (byte == 0xE0) return {3, 0xA0, 0xBF};
  if (byte == 0xED) return {3, 0x80, 0x9F};
  if (byte < 0xF0) return {3, 0x80, 0xBF};
  if (byte == 0xF0) return {4, 0x90, 0xBF};
  if (byte < 0xF4) return {4, 0x80, 0xBF};
  if (byte == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

bool continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

std::size_t utf8SequenceLength(std::string_view text, std::size_t at) {
  if (at >= text.size()) return 0;
  LeadByte lead = leadByte(static_cast<unsigned char>(text[at]));
  if (lead.length <= 1) return lead.length;
  // Subtracting from the size cannot wrap, since at is already known to be below it.
  if (text.size() - at < lead.length) return 0;
  auto second = static_cast<unsigned char>(text[at + 1]);
  if (second < lead.secondLow || second > lead.secondHigh) return 0;
  for (std::size_t i = 2; i < lead.length; ++i) {
    if (!continuation(static_cast<unsigned char>(text[at + i]))) return 0;
  }
  return lead.length;
}

char32_t utf8CodePoint(std::string_view text, std::size_t at, std::size_t length) {
  // Indexed by sequence length: the bits of the lead byte that carry data. For C3 A9, 0xC3 & 0x1F
  // is 3, and (3 << 6) | 0x29 gives U+00E9.
  static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t code = static_cast<unsigned char>(text[at]) & kLeadBits[length];
  for (std::size_t i = 1; i < length; ++i) {
    code = (code << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3Fu);
  }
  return code;
}

int displayWidth(char32_t code) {
  auto point = static_cast<utf8proc_int32_t>(code);
  utf8proc_category_t category = utf8proc_category(point);
  if (category == UTF8PROC_CATEGORY_MN || category == UTF8PROC_CATEGORY_ME) return 0;
  int width = utf8proc_charwidth(point);
  if (category == UTF8PROC_CATEGORY_CF && width == 0) return 0;
  return width == 2 ? 2 : 1;
}

namespace {

struct CodeRange {
  char32_t first;
  char32_t last;
};

// The invisible characters, in order of their code points.
constexpr CodeRange kInvisible[] = {
    {0x00AD, 0x00AD},    // soft hyphen
    {0x061C, 0x061C},    // Arabic letter mark
    {0x180E, 0x180E},    // Mongolian vowel separator
    {0x200B, 0x200F},    // zero width space, non-joiner, joiner; left-to-right, right-to-left marks
    {0x2028, 0x202E},    // line and paragraph separators; the embeddings, overrides and their pop
    {0x2060, 0x2064},    // word joiner and the invisible operators
    {0x2066, 0x2069},    // the isolates and their pop
    {0xFEFF, 0xFEFF},    // zero width no-break space (byte order mark)
    {0xE0000, 0xE007F},  // tag characters
};

}  // namespace

bool isInvisibleCharacter(char32_t code) {
  if (code < kInvisible[0].first) return false;
  for (const CodeRange& range : kInvisible) {
    if (code < range.first) return false;
    if (code <= range.last) return true;
  }
  return false;
}

std::string invisibleMark(char32_t code) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string digits;
  for (char32_t rest = code; rest != 0 || digits.size() < 4; rest >>= 4) digits.insert(digits.begin(), kHex[rest & 15]);
  return "<U+" + digits + ">";
}

std::size_t bytesWithinColumns(std::string_view text, std::size_t columns) {
  std::size_t used = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t length = utf8SequenceLength(text, at);
    int width = length == 0 ? 1 : displayWidth(utf8CodePoint(text, at, length));
    // A zero-width mark passes this test even when the columns are full: "e" followed by U+0301 in
    // one column returns 3 bytes.
    if (used + static_cast<std::size_t>(width) > columns) break;
    used += static_cast<std::size_t>(width);
    at += length == 0 ? 1 : length;
  }
  return at;
}

}  // namespace tarnvell
