// Code page 437 glyphs: what a terminal receives for bytes from outside, in plain lines and in
// screen cells, and that the output sink uses them on a terminal only.
#include <gtest/gtest.h>

#include <string>

#include "console/glyphs.h"
#include "console/output_sink.h"
#include "console/utf8_text.h"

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
  sink.writeForeign("\t\xc3\xa4\x1b[2J\x7f\r\xff\xc2\x9b" "1m\xc2\xa0\x9b" "2m\xe2\x82\x9d\n");
  sink.flush();
  // A C1 control in UTF-8 form (here CSI) shows as the glyphs of its two bytes, and so does a
  // lone CSI byte (an 8-bit terminal's control); a sequence whose last byte is 0x9D stays.
  EXPECT_EQ(written, "\t\xc3\xa4\u2190[2J\u2302\u266a\xff\u252c\u00a2" "1m\xc2\xa0\u00a2" "2m\xe2\x82\x9d\n");
}

// A UTF-8 terminal: printable characters stay, every other byte shows as its glyph, and the
// columns returned are those the terminal will use.
TEST(Glyphs, Utf8TextKeepsItsPrintableCharacters) {
  struct Case {
    std::string_view text;
    bool plainLine;
    std::string_view shown;
    std::size_t columns;
  } cases[] = {
      {"f\xc3\xbcr gr\xc3\xb6\xc3\x9f" "e", true, "f\xc3\xbcr gr\xc3\xb6\xc3\x9f" "e", 9},
      {"\xe6\x97\xa5\xe6\x9c\xac", true, "\xe6\x97\xa5\xe6\x9c\xac", 4},
      {"e\xcc\x81", true, "e\xcc\x81", 1},
      {"a\tb\n", true, "a\tb\n", 2},
      {"a\tb\n", false, "a\u25cbb\u25d9", 4},
      {std::string_view("\x1b[2J\x7f\0", 6), true, "\u2190[2J\u2302 ", 6},
      {"\xc2\x9b" "1m\xc2\x9d", true, "\u252c\u00a2" "1m\u252c\u00a5", 6},  // CSI and OSC
      {"\xe9t\xe2\x82", true, "\u0398t\u0393\u00e9", 4},                   // stray and cut bytes
      {"\x10", false, "\u25ba", 1},
  };
  for (const Case& c : cases) {
    std::string shown;
    EXPECT_EQ(appendUtf8Glyphs(c.text, shown, c.plainLine), c.columns) << c.text;
    EXPECT_EQ(shown, c.shown) << c.text;
  }
  std::string written;
  OutputSink sink(-1);
  sink.captureInto(&written);
  sink.setUtf8(true);
  sink.writeForeign("\xc3\xa4\x1b\xc2\x9b\n");
  sink.flush();
  EXPECT_EQ(written, "\xc3\xa4\u2190\u252c\u00a2\n");
}

// Characters that a terminal shows as nothing or that reorder the text show as a mark, in as
// many columns as the mark has characters; their neighbours stay as they are.
TEST(Glyphs, InvisibleCharactersShowAsAMarkAsWideAsItsText) {
  struct Case {
    std::string_view text;
    std::string_view shown;
  } cases[] = {
      {"a\u202eb", "a<U+202E>b"},                             // right-to-left override
      {"\u202a\u202b\u202c\u202d", "<U+202A><U+202B><U+202C><U+202D>"},  // embeddings, pop
      {"\u2066\u2067\u2068\u2069", "<U+2066><U+2067><U+2068><U+2069>"},  // isolates
      {"\u061c\u200e\u200f", "<U+061C><U+200E><U+200F>"},  // marks
      {"\u200b\u200c\u200d\u2060\u2064", "<U+200B><U+200C><U+200D><U+2060><U+2064>"},
      {"\ufeff\u00ad\u180e", "<U+FEFF><U+00AD><U+180E>"},
      {"\u2028\u2029", "<U+2028><U+2029>"},                  // line and paragraph separators
      {"\U000e0041\U000e007f", "<U+E0041><U+E007F>"},       // tag characters
      {"\u2065\u2070\u202f\u00ac\U000e0080", "\u2065\u2070\u202f\u00ac\U000e0080"},  // neighbours
  };
  for (const Case& c : cases) {
    std::string shown;
    std::size_t columns = appendUtf8Glyphs(c.text, shown, true);
    EXPECT_EQ(shown, c.shown) << c.text;
    if (shown.find('<') != std::string::npos) {
      EXPECT_EQ(columns, shown.size()) << c.text;
    }
  }
}

// The UTF-8 layout measures what it shows: every glyph must be one column wide.
TEST(Glyphs, EveryGlyphIsOneColumnWide) {
  for (int byte = 0; byte < 256; ++byte) {
    std::string shown = cell(static_cast<unsigned char>(byte));
    std::size_t length = utf8SequenceLength(shown, 0);
    ASSERT_EQ(length, shown.size()) << byte;
    EXPECT_EQ(displayWidth(utf8CodePoint(shown, 0, length)), 1) << byte;
  }
}

}  // namespace
}  // namespace tarnvell
