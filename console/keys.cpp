// Decoding key presses: the escape sequences that terminals send for the named keys, in both
// the CSI (Esc [) and the SS3 (Esc O) forms.
#include "console/keys.h"

#include <algorithm>

namespace tarnvell {

namespace {

struct Sequence {
  std::string_view bytes;
  KeyKind kind;
};

constexpr Sequence kSequences[] = {
    {"\x1b[A", KeyKind::Up},      {"\x1bOA", KeyKind::Up},      {"\x1b[B", KeyKind::Down},
    {"\x1bOB", KeyKind::Down},    {"\x1b[C", KeyKind::Right},   {"\x1bOC", KeyKind::Right},
    {"\x1b[D", KeyKind::Left},    {"\x1bOD", KeyKind::Left},    {"\x1b[H", KeyKind::Home},
    {"\x1bOH", KeyKind::Home},    {"\x1b[1~", KeyKind::Home},   {"\x1b[7~", KeyKind::Home},
    {"\x1b[F", KeyKind::End},     {"\x1bOF", KeyKind::End},     {"\x1b[4~", KeyKind::End},
    {"\x1b[8~", KeyKind::End},    {"\x1b[5~", KeyKind::PageUp}, {"\x1b[6~", KeyKind::PageDown},
};

// The bytes of a UTF-8 sequence that begins with this lead byte.
std::size_t utf8Length(unsigned char lead) {
  if (lead >= 0xf0) return 4;
  if (lead >= 0xe0) return 3;
  return 2;
}

// The length of the first key in the bytes: an escape sequence (Esc [ parameters and a final
// byte, Esc O and one byte, Esc and one byte for an Alt key), a UTF-8 letter, or one byte.
std::size_t keyLength(std::string_view bytes) {
  unsigned char first = static_cast<unsigned char>(bytes[0]);
  if (first == 0x1b && bytes.size() > 1) {
    if (bytes[1] == '[') {
      std::size_t end = 2;
      while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7e)) ++end;
      return std::min(end + 1, bytes.size());
    }
    return std::min<std::size_t>(bytes[1] == 'O' ? 3 : 2, bytes.size());
  }
  if (first >= 0xc0) {
    std::size_t end = 1;
    while (end < bytes.size() && end < utf8Length(first) &&
           (static_cast<unsigned char>(bytes[end]) & 0xc0) == 0x80) {
      ++end;
    }
    return end;
  }
  return 1;
}

}  // namespace

Key decodeKey(std::string_view bytes) {
  Key key;
  if (bytes.empty()) return key;
  for (const Sequence& sequence : kSequences) {
    if (bytes == sequence.bytes) {
      key.kind = sequence.kind;
      return key;
    }
  }
  unsigned char first = static_cast<unsigned char>(bytes[0]);
  if (bytes.size() == 1) {
    if (first == '\r' || first == '\n') key.kind = KeyKind::Enter;
    else if (first == 0x7f || first == 0x08) key.kind = KeyKind::Backspace;
    else if (first == 0x1b) key.kind = KeyKind::Escape;
    else if (first >= 0x20 && first < 0x7f) key.kind = KeyKind::Text;
    if (key.kind == KeyKind::Text) key.text = std::string(bytes);
    return key;
  }
  // Several bytes that are no known sequence: a UTF-8 letter is text, the rest other keys.
  if (first >= 0xc0 && utf8Length(first) == bytes.size()) {
    key.kind = KeyKind::Text;
    key.text = std::string(bytes);
  }
  return key;
}

std::vector<Key> decodeKeys(std::string_view bytes) {
  std::vector<Key> keys;
  while (!bytes.empty()) {
    std::size_t length = keyLength(bytes);
    keys.push_back(decodeKey(bytes.substr(0, length)));
    bytes.remove_prefix(length);
  }
  return keys;
}

}  // namespace tarnvell
