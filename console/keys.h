// The keys the pager tells apart, decoded from key bytes: the usual sequences of arrows,
// Home, End and the page keys, Enter, Backspace, a lone Esc, and text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarnvell {

enum class KeyKind {
  Text,  // a printable key: `text` holds its bytes (one ASCII byte, or a UTF-8 letter)
  Enter,
  Backspace,
  Escape,
  Up,
  Down,
  Left,
  Right,
  PageUp,
  PageDown,
  Home,
  End,
  Other,    // any other key (a control key, a function key)
  Repaint,  // no key: the terminal was resized or resumed, and the screen must be shown again
  Closed,   // no key: none can ever be read
};

struct Key {
  KeyKind kind = KeyKind::Other;
  std::string text;

  bool is(char letter) const { return kind == KeyKind::Text && text.size() == 1 && text[0] == letter; }
};

// The key of the bytes of one key press.
Key decodeKey(std::string_view bytes);
// The keys in bytes that arrived together: keys typed faster than the key reader's window,
// or text pasted at once, are split into the keys they are.
std::vector<Key> decodeKeys(std::string_view bytes);

}  // namespace tarnvell
