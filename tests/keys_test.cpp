// Decoding the bytes of one key press into the keys the pager tells apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"

namespace tarnvell {
namespace {

// Checks the decoder at two levels: decodeKey takes the bytes of a single key press and yields a
// kind and a text, while decodeKeys takes a longer run and yields its keys in order. The tables
// pair raw terminal bytes with the expected result, including both the "[" and "O" forms of escape
// sequences and input that is cut short.
TEST(Keys, BytesOfOneKeyPressDecode) {
  struct Case {
    std::string bytes;
    KeyKind kind;
    // Filled only for Text; the other kinds are expected to leave it empty.
    std::string text;
  } cases[] = {
      {"q", KeyKind::Text, "q"},
      {"7", KeyKind::Text, "7"},
      {" ", KeyKind::Text, " "},
      {"\xc3\xa9", KeyKind::Text, "\xc3\xa9"},  // a UTF-8 letter
      {"\r", KeyKind::Enter, ""},
      {"\n", KeyKind::Enter, ""},
      {"\x7f", KeyKind::Backspace, ""},
      {"\x08", KeyKind::Backspace, ""},
      {"\x1b", KeyKind::Escape, ""},
      {"\x1b[A", KeyKind::Up, ""},
      {"\x1bOB", KeyKind::Down, ""},
      {"\x1b[C", KeyKind::Right, ""},
      {"\x1bOD", KeyKind::Left, ""},
      {"\x1b[5~", KeyKind::PageUp, ""},
      {"\x1b[6~", KeyKind::PageDown, ""},
      {"\x1b[H", KeyKind::Home, ""},
      {"\x1b[1~", KeyKind::Home, ""},
      {"\x1bOF", KeyKind::End, ""},
      {"\x1b[4~", KeyKind::End, ""},
      {"\x1bOP", KeyKind::Other, ""},    // F1
      {"\x1b[1;5C", KeyKind::Other, ""},  // Ctrl-Right
      {"\x01", KeyKind::Other, ""},
      {"\x1b\x1b", KeyKind::Other, ""},
      {"\xc3", KeyKind::Other, ""},  // a letter cut short
  };
  for (const Case& c : cases) {
    Key key = decodeKey(c.bytes);
    EXPECT_EQ(key.kind, c.kind) << c.bytes;
    EXPECT_EQ(key.text, c.text) << c.bytes;
  }
}

// Splitting must find where each key ends. A cut-short letter does not swallow what follows, so
// "\xc3x" gives Other and then Text, but Esc takes the next character with it, so "\x1bx" is a
// single Other.
TEST(Keys, BytesThatArriveTogetherSplitIntoTheirKeys) {
  struct Case {
    std::string bytes;
    std::vector<KeyKind> kinds;
  } cases[] = {
      {"500\r", {KeyKind::Text, KeyKind::Text, KeyKind::Text, KeyKind::Enter}},
      {"\x1b[A\x1b[6~x", {KeyKind::Up, KeyKind::PageDown, KeyKind::Text}},
      {"\x1bOB\x1b[1;5Cq", {KeyKind::Down, KeyKind::Other, KeyKind::Text}},
      {"\xc3\xa9\xe2\x82\xac/", {KeyKind::Text, KeyKind::Text, KeyKind::Text}},
      {"\x1bx", {KeyKind::Other}},      // Alt-x
      {"\x1b[", {KeyKind::Other}},      // a sequence cut short
      {"q\x1b", {KeyKind::Text, KeyKind::Escape}},
      {"\xc3x", {KeyKind::Other, KeyKind::Text}},
  };
  for (const Case& c : cases) {
    std::vector<KeyKind> kinds;
    for (const Key& key : decodeKeys(c.bytes)) kinds.push_back(key.kind);
    EXPECT_EQ(kinds, c.kinds) << c.bytes;
  }
  // The table compares kinds only; this shows that the second letter keeps all three of its bytes.
  EXPECT_EQ(decodeKeys("\xc3\xa9\xe2\x82\xac")[1].text, "\xe2\x82\xac");
}

}  // namespace
}  // namespace tarnvell
