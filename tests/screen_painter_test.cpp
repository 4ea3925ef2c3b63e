// The painter's bytes for a frame: rows placed one by one, wrapping off, the part that fits
// on the terminal, and the cursor where the frame has it.
#include <gtest/gtest.h>

#include <string>

#include "console/screen_painter.h"

namespace tarnvell {
namespace {

TEST(ScreenPainter, SmallTerminalShowsTheTopLeftPartWithGlyphs) {
  Frame frame;
  frame.rows = {"0123456789ABC", std::string("a\x10\0b", 4), "", "", "  hidden"};
  frame.cursorColumn = 9;
  frame.cursorRow = 5;
  EXPECT_EQ(paintFrame(frame, {10, 3}),
            "\x1b[?7l"
            "\x1b[1;1H0123456789"  // up to the last column: no erase, it would wipe the 9
            "\x1b[2;1Ha\u25ba b\x1b[K"
            "\x1b[3;1H\x1b[K"
            "\x1b[?7h"
            "\x1b[3;9H");  // the frame's cursor (9, 5), kept on the terminal
}

// Writing the last cell of the terminal's bottom row scrolls a terminal that wraps there.
TEST(ScreenPainter, BottomRightCellIsWrittenWithWrappingOff) {
  Frame frame;
  frame.rows.assign(5, "");
  frame.rows[4] = std::string(19, 'z') + "\xb3" + "cut";
  std::string paint = paintFrame(frame, {20, 5});
  EXPECT_EQ(paint.substr(0, 5), "\x1b[?7l");
  EXPECT_NE(paint.find("\x1b[5;1H" + std::string(19, 'z') + "\u2502\x1b[?7h"), std::string::npos)
      << paint;
}

TEST(ScreenPainter, RowsBelowTheFrameAreBlanked) {
  Frame frame;
  frame.rows = {std::string(80, 'w'), "Hit"};
  frame.cursorColumn = 4;
  frame.cursorRow = 2;
  EXPECT_EQ(paintFrame(frame, {120, 40}),
            "\x1b[?7l\x1b[1;1H" + std::string(80, 'w') +
                "\x1b[K\x1b[2;1HHit\x1b[K\x1b[3;1H\x1b[J\x1b[?7h\x1b[2;4H");
}

// A UTF-8 frame's rows are sent as they are, cut to the width by columns: a wide character
// that would not fit whole is left out.
TEST(ScreenPainter, Utf8RowsAreCutByColumns) {
  Frame frame;
  frame.utf8 = true;
  frame.rows = {"\xe6\x97\xa5\xe6\x9c\xac\xe6\x97\xa5", "gr\xc3\xb6\xc3\x9f" "e \u25ba  ", "\xe6\x97\xa5" "abc"};
  EXPECT_EQ(paintFrame(frame, {5, 3}),
            "\x1b[?7l"
            "\x1b[1;1H\xe6\x97\xa5\xe6\x9c\xac\x1b[K"  // the third would need columns 5 and 6
            "\x1b[2;1Hgr\xc3\xb6\xc3\x9f" "e"          // the whole width: no erase
            "\x1b[3;1H\xe6\x97\xa5" "abc"
            "\x1b[?7h\x1b[1;1H");
}

}  // namespace
}  // namespace tarnvell
