// The 80x25 screen model: where writing leaves the cursor, wrapping, scrolling, placements
// outside the screen, and the page text that a pipe receives.
#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"

namespace tarnvell {
namespace {

// Checks the screen model by placing the cursor and writing bytes, then reading back single cells,
// the cursor and the page text. Columns run from 1 to 80 and rows from 1 to 25, with the column
// given first. Bytes are written one at a time as unsigned values, so that 0xFF arrives as 255.
// The last test drives two screens in step, one by whole runs and one by single bytes, and stops
// at the first difference.
void writeAll(Screen& screen, const std::string& bytes) {
  for (char c : bytes) screen.write(static_cast<unsigned char>(c));
}

struct Cursor {
  long long column;
  long long row;
  bool operator==(const Cursor& other) const {
    return column == other.column && row == other.row;
  }
};

Cursor cursorOf(const Screen& screen) { return {screen.column(), screen.row()}; }

TEST(Screen, WritingMovesRightAndWrapsAfterColumnEighty) {
  Screen screen;
  // The 'a' goes to column 79 and the 'b' to column 80, after which the cursor is already on the
  // next row, before anything more is written.
  screen.place(79, 2);
  writeAll(screen, "ab");
  EXPECT_EQ(screen.cell(79, 2), 'a');
  EXPECT_EQ(screen.cell(80, 2), 'b');
  EXPECT_TRUE(cursorOf(screen) == (Cursor{1, 3}));
  writeAll(screen, "c\n");
  EXPECT_EQ(screen.cell(1, 3), 'c');
  EXPECT_TRUE(cursorOf(screen) == (Cursor{1, 4}));
}

TEST(Screen, ControlBytesTakeOneCellEach) {
  Screen screen;
  // The length is given because the zero byte would otherwise end the string after the first
  // character.
  writeAll(screen, std::string("\r\0\x10\t\xFF", 5));
  EXPECT_EQ(screen.cell(1, 1), '\r');
  EXPECT_EQ(screen.cell(2, 1), '\0');
  EXPECT_EQ(screen.cell(3, 1), 0x10);
  EXPECT_EQ(screen.cell(4, 1), '\t');
  EXPECT_EQ(screen.cell(5, 1), 0xFF);
  EXPECT_TRUE(cursorOf(screen) == (Cursor{6, 1}));
}

TEST(Screen, WritingTheLastCellScrollsAtOnce) {
  Screen screen;
  screen.place(1, 1);
  screen.write('t');
  screen.place(80, 25);
  screen.write('z');
  EXPECT_TRUE(cursorOf(screen) == (Cursor{1, 25}));
  // The 'z' was written on row 25 and moved up with the scroll, which leaves row 25 blank.
  EXPECT_EQ(screen.cell(80, 24), 'z');
  EXPECT_EQ(screen.cell(80, 25), ' ');
  EXPECT_EQ(screen.cell(1, 1), ' ');  // the 't' has scrolled off
}

TEST(Screen, ANewlineOnTheLastRowScrolls) {
  Screen screen;
  screen.place(5, 25);
  writeAll(screen, "x\ny");
  EXPECT_EQ(screen.cell(5, 24), 'x');
  EXPECT_EQ(screen.cell(1, 25), 'y');
  EXPECT_TRUE(cursorOf(screen) == (Cursor{2, 25}));
}

TEST(Screen, APlacementOutsideTheScreenLeavesTheCursor) {
  // Row 65537 would turn into the valid row 1 if it were cut to 16 bits.
  const Cursor outside[] = {{0, 1}, {81, 1}, {1, 0}, {1, 26}, {-1, -1},
                            {1, 65537}, {1LL << 40, 1}, {1, 1LL << 40}};
  for (const Cursor& place : outside) {
    Screen screen;
    screen.place(7, 9);
    screen.place(place.column, place.row);
    EXPECT_TRUE(cursorOf(screen) == (Cursor{7, 9})) << place.column << "," << place.row;
  }
  Screen screen;
  screen.place(80, 25);
  EXPECT_TRUE(cursorOf(screen) == (Cursor{80, 25}));
}

TEST(Screen, ClearBlanksEveryCellAndHomesTheCursor) {
  Screen screen;
  screen.place(3, 25);
  writeAll(screen, "abc\n");
  screen.place(10, 10);
  screen.write('q');
  screen.clear();
  EXPECT_TRUE(cursorOf(screen) == (Cursor{1, 1}));
  EXPECT_EQ(screen.pageText(), "\n");
}

TEST(Screen, PageTextRunsToTheLastRowInUseWithoutTrailingBlanks) {
  Screen screen;
  EXPECT_EQ(screen.pageText(), "\n");
  writeAll(screen, "a  ");
  screen.place(4, 3);
  writeAll(screen, "b \x10");
  screen.place(1, 5);
  writeAll(screen, "   ");  // blanks alone do not make a row count
  // The text opens with a newline, then gives rows 1 to 3: trailing blanks are dropped, the three
  // blanks before the 'b' stay, and rows 4 and 5 are left out.
  EXPECT_EQ(screen.pageText(), "\na\n\n   b \x10\n");
  Screen zero;
  zero.write('\0');
  // A zero byte is not a blank, so it makes its row count.
  EXPECT_EQ(zero.pageText(), std::string("\n\0\n", 3));
}

TEST(Screen, PageTextAfterScrollingShowsTheRowsMovedUp) {
  Screen screen;
  screen.place(1, 25);
  writeAll(screen, "a\n");
  // The 'a' has moved to row 24: one opening newline and 23 empty rows make the 24 newlines before
  // it.
  EXPECT_EQ(screen.pageText(), std::string(24, '\n') + "a\n");
}

TEST(Screen, WritingARunMatchesWritingItsBytesOneByOne) {
  // Runs that end mid-row, at the last column, at a newline and past the last row.
  const std::string runs[] = {std::string(79, 'a'), "bc", std::string(200, 'd') + "\nxy\n\n",
                              std::string(1500, 'e'), "\n", std::string(81, 'f') + "\ng"};
  Screen byRuns;
  Screen byBytes;
  for (int round = 0; round < 3; ++round) {
    for (const std::string& run : runs) {
      byRuns.write(std::string_view(run));
      for (char c : run) byBytes.write(static_cast<unsigned char>(c));
      ASSERT_EQ(byRuns.pageText(), byBytes.pageText());
      ASSERT_EQ(byRuns.column(), byBytes.column());
      ASSERT_EQ(byRuns.row(), byBytes.row());
    }
    byRuns.clear();
    byBytes.clear();
    // The second and third rounds start at column 7 of rows 20 and 21, so the same runs wrap and
    // scroll at other points than from the top left.
    byRuns.place(7, 20 + round);
    byBytes.place(7, 20 + round);
  }
}

}  // namespace
}  // namespace tarnvell
