// The painter's bytes for a screen model: rows placed one by one, wrapping off, the part that
// fits on the terminal, and the cursor where the model has it.
#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"
#include "console/screen_painter.h"

namespace tarnvell {
namespace {

void writeAt(Screen& screen, int column, int row, std::string_view text) {
  screen.place(column, row);
  for (char c : text) screen.write(static_cast<unsigned char>(c));
}

TEST(ScreenPainter, SmallTerminalShowsTheTopLeftPartWithGlyphs) {
  Screen screen;
  writeAt(screen, 1, 1, "0123456789ABC");
  writeAt(screen, 1, 2, std::string_view("a\x10\0b", 4));
  writeAt(screen, 3, 5, "hidden");
  EXPECT_EQ(paintScreen(screen, {10, 3}),
            "\x1b[?7l"
            "\x1b[1;1H0123456789"  // up to the last column: no erase, it would wipe the 9
            "\x1b[2;1Ha\u25ba b\x1b[K"
            "\x1b[3;1H\x1b[K"
            "\x1b[?7h"
            "\x1b[3;9H");  // the model's cursor (9, 5), kept on the terminal
}

// Writing the last cell of the terminal's bottom row scrolls a terminal that wraps there.
TEST(ScreenPainter, BottomRightCellIsWrittenWithWrappingOff) {
  Screen screen;
  writeAt(screen, 1, 5, std::string(19, 'z') + "\xb3" + "cut");
  std::string paint = paintScreen(screen, {20, 5});
  EXPECT_EQ(paint.substr(0, 5), "\x1b[?7l");
  EXPECT_NE(paint.find("\x1b[5;1H" + std::string(19, 'z') + "\u2502\x1b[?7h"), std::string::npos)
      << paint;
}

TEST(ScreenPainter, LargerTerminalShowsThePageInItsTopLeftCornerAndBlanksTheRest) {
  Screen screen;
  writeAt(screen, 1, 1, std::string(80, 'w'));
  writeAt(screen, 3, 16, "\n\nHit");
  std::string paint = paintScreen(screen, {120, 40});
  EXPECT_NE(paint.find("\x1b[1;1H" + std::string(80, 'w') + "\x1b[K\x1b[2;1H"),
            std::string::npos);
  EXPECT_NE(paint.find("\x1b[18;1HHit\x1b[K"), std::string::npos);
  EXPECT_NE(paint.find("\x1b[25;1H\x1b[K\x1b[26;1H\x1b[J\x1b[?7h\x1b[18;4H"), std::string::npos);
}

}  // namespace
}  // namespace tarnvell
