// Decoding key presses: the escape sequences that terminals send for the named keys, in both
// the CSI (Esc [) and the SS3 (Esc O) forms.
#include "console/keys.h"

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
  // Several bytes that are no known sequence: printable ones (a UTF-8 letter, text pasted at
  // once) are text; anything with an Esc or a control byte in it is some other key.
  for (char c : bytes) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return key;
  }
  key.kind = KeyKind::Text;
  key.text = std::string(bytes);
  return key;
}

}  // namespace tarnvell
