// Code page 437 glyphs: what a terminal receives for bytes from outside, in plain lines and in
// screen cells, and that the output sink uses them on a terminal only.
#include <gtest/gtest.h>

#include <string>

#include "console/glyphs.h"
#include "console/output_sink.h"

namespace tarnvell {
namespace {

std::string plain(std::string_view text) {
  std::string shown;
  appendPlainLineGlyphs(text, shown);
  return shown;
}

std::string cell(unsigned char byte) {
  std::string shown;
  appendCellGlyph(byte, shown);
  return shown;
}

TEST(Glyphs, PlainLinesKeepLineEndsAndTabsAndShowOtherControlsAsGlyphs) {
  struct Case {
    std::string_view text;
    std::string_view shown;
  } cases[] = {
      {"name.def", "name.def"},
      {"a\tb\nc", "a\tb\nc"},
      {std::string_view("x\0y", 3), "x y"},
      {"\x1b[2J", "\u2190[2J"},
      {"\r\n", "\u266a\n"},
      {"\x01\x07\x10\x1f", "\u263a\u2022\u25ba\u25bc"},
      {"\x7f", "\u2302"},
      {"\x80\xe9\xb3\xff", "\u00c7\u0398\u2502\u00a0"},
  };
  for (const Case& c : cases) EXPECT_EQ(plain(c.text), c.shown) << c.text;
}

TEST(Glyphs, CellsShowEveryControlByteAsAGlyphAndZeroAsABlank) {
  EXPECT_EQ(cell(0), " ");
  EXPECT_EQ(cell('A'), "A");
  EXPECT_EQ(cell(16), "\u25ba");  // the link mark
  EXPECT_EQ(cell('\t'), "\u25cb");
  EXPECT_EQ(cell('\n'), "\u25d9");
  EXPECT_EQ(cell(0xdb), "\u2588");
}

// A wrong table entry would let a control character through or break the UTF-8.
TEST(Glyphs, EveryCellIsOnePrintableCharacterInUtf8) {
  for (int byte = 0; byte < 256; ++byte) {
    std::string shown = cell(static_cast<unsigned char>(byte));
    ASSERT_FALSE(shown.empty()) << byte;
    unsigned char lead = static_cast<unsigned char>(shown[0]);
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xe0 ? 3 : 2;
    ASSERT_EQ(shown.size(), length) << byte;
    for (std::size_t i = 1; i < length; ++i)
      EXPECT_EQ(static_cast<unsigned char>(shown[i]) & 0xc0, 0x80) << byte;
    unsigned code = length == 1   ? lead
                    : length == 2 ? ((lead & 0x1fu) << 6) | (shown[1] & 0x3fu)
                                  : ((lead & 0x0fu) << 12) | ((shown[1] & 0x3fu) << 6) |
                                        (shown[2] & 0x3fu);
    EXPECT_FALSE(code < 0x20 || (code >= 0x7f && code < 0xa0)) << byte << " -> " << code;
    if (byte >= 32 && byte < 127) {
      EXPECT_EQ(code, static_cast<unsigned>(byte));
    }
  }
}

TEST(Glyphs, ForeignTextIsShownThroughGlyphsOnATerminalAndUnchangedIntoAPipe) {
  for (bool terminal : {true, false}) {
    std::string written;
    OutputSink sink(-1);
    sink.captureInto(&written);
    sink.setTerminal(terminal);
    sink.write("own\x1b");
    sink.writeForeign("x\x1b\x10");
    sink.flush();
    sink.captureInto(nullptr);
    EXPECT_EQ(written, terminal ? "own\x1bx\u2190\u25ba" : "own\x1bx\x1b\x10");
  }
}

// Standard error on a terminal: the gnu report's source line keeps its UTF-8 and its tabs,
// and only control bytes become glyphs, one character each, so the caret still lines up.
TEST(Glyphs, ControlGlyphsLeaveUtf8AndTabsAlone) {
  std::string written;
  OutputSink sink(-1);
  sink.captureInto(&written);
  sink.setControlGlyphs(true);
  sink.writeForeign("\t\xc3\xa4\x1b[2J\x7f\r\xff\xc2\x9b" "1m\xc2\xa0\n");
  sink.flush();
  // A C1 control in UTF-8 form (here CSI) shows as the glyphs of its two bytes.
  EXPECT_EQ(written, "\t\xc3\xa4\u2190[2J\u2302\u266a\xff\u252c\u00a2" "1m\xc2\xa0\n");
}

}  // namespace
}  // namespace tarnvell
