// Byte offsets to the protocol's positions and back: lines end at LF, CR LF or CR, characters are
// UTF-16 code units (a four-byte sequence is two), a byte that is not UTF-8 is one.
#include <gtest/gtest.h>

#include <string>

#include "lsp/positions.h"

namespace tarnvell::lsp {
namespace {

struct PositionCase {
  const char* text;
  std::uint64_t offset;
  Position position;
};

TEST(LspPositions, OffsetsBecomeUtf16Positions) {
  const PositionCase cases[] = {
      {"abc", 2, {0, 2}},
      {"ab\ncd", 3, {1, 0}},
      {"ab\ncd", 2, {0, 2}},
      {"\xC3\xA9x", 2, {0, 1}},           // é: two bytes, one unit
      {"\xE2\x82\xACx", 3, {0, 1}},       // €: three bytes, one unit
      {"\xF0\x9F\x98\x80x", 4, {0, 2}},   // an emoji: four bytes, two units
      {"\xFFx", 1, {0, 1}},               // not UTF-8: one unit
      {"\xE2\x82x", 2, {0, 2}},           // a cut sequence: each byte one unit
      {"a\r\nb", 1, {0, 1}},              // CR LF: the line ends at the LF
      {"a\r\nb", 3, {1, 0}},
      {"a\rb", 2, {1, 0}},                // a lone CR ends a line too
      {"a\rb", 1, {0, 1}},
      {"a\r\rb", 2, {1, 0}},              // CR CR: two line ends
      {"\tx", 1, {0, 1}},                 // a tab is one unit, whatever its column
      {"ab", 9, {0, 2}},                  // past the end: the end
  };
  for (const PositionCase& c : cases) {
    LineIndex lines(c.text);
    Position got = lines.position(c.offset);
    EXPECT_EQ(got.line, c.position.line) << c.text << " @" << c.offset;
    EXPECT_EQ(got.character, c.position.character) << c.text << " @" << c.offset;
    if (c.offset <= std::string(c.text).size()) {
      EXPECT_EQ(lines.offset(got), c.offset) << c.text;
    }
  }
}

TEST(LspPositions, PositionsOutsideTheTextAreClamped) {
  LineIndex lines("ab\ncd\n");
  EXPECT_EQ(lines.offset({0, 99}), 2u);   // past a line's end: that line's end
  EXPECT_EQ(lines.offset({9, 0}), 6u);    // past the last line: the end
  EXPECT_EQ(lines.offset({2, 0}), 6u);    // the empty line after the last line feed
  EXPECT_EQ(lines.offset({-1, 5}), 0u);
}

TEST(LspPositions, ALineEndsBeforeItsBreak) {
  LineIndex lines("a\r\nb\rc\n");
  EXPECT_EQ(lines.lineEnd(0), 1u);
  EXPECT_EQ(lines.lineEnd(1), 4u);
  EXPECT_EQ(lines.lineEnd(2), 6u);
  EXPECT_EQ(lines.offset({0, 9}), 1u);           // past the line's end: before its CR LF
  EXPECT_EQ(lines.offset({1, 9}), 4u);           // before its CR
  EXPECT_EQ(lines.position(2), (Position{0, 1}));  // the LF of a CR LF: the line's end
  EXPECT_EQ(lines.position(5), (Position{2, 0}));
}

TEST(LspPositions, AnOffsetInsideASequenceIsItsStart) {
  LineIndex lines("x\xF0\x9F\x98\x80y");
  EXPECT_EQ(lines.position(3), (Position{0, 1}));
  EXPECT_EQ(lines.position(5), (Position{0, 3}));
}

}  // namespace
}  // namespace tarnvell::lsp
