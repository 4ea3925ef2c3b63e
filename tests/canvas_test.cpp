// The canvas: where writing leaves the cursor, no wrapping and no scrolling, placements at
// and beyond its edges, its extent, clearing, and the page text that a pipe receives.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/canvas.h"

namespace tarnvell {
namespace {

struct Cursor {
  long long column;
  long long row;
  bool operator==(const Cursor& other) const {
    return column == other.column && row == other.row;
  }
};

Cursor cursorOf(const Canvas& canvas) { return {canvas.column(), canvas.row()}; }

TEST(Canvas, WritingGoesRightPastColumnEightyAndANewlineStartsTheNextRow) {
  Canvas canvas;
  canvas.place(79, 2);
  canvas.write("abc");
  EXPECT_EQ(canvas.cell(79, 2), 'a');
  EXPECT_EQ(canvas.cell(81, 2), 'c');
  EXPECT_TRUE(cursorOf(canvas) == (Cursor{82, 2}));
  canvas.write("d\ne");
  EXPECT_EQ(canvas.cell(82, 2), 'd');
  EXPECT_EQ(canvas.cell(1, 3), 'e');
  EXPECT_TRUE(cursorOf(canvas) == (Cursor{2, 3}));
}

TEST(Canvas, NothingScrollsBelowRowTwentyFive) {
  Canvas canvas;
  canvas.write('t');
  canvas.place(80, 25);
  canvas.write("z\ny");
  EXPECT_EQ(canvas.cell(1, 1), 't');
  EXPECT_EQ(canvas.cell(80, 25), 'z');
  EXPECT_EQ(canvas.cell(1, 26), 'y');
  EXPECT_TRUE(cursorOf(canvas) == (Cursor{2, 26}));
  EXPECT_EQ(canvas.width(), 80);
  EXPECT_EQ(canvas.height(), 26);
}

TEST(Canvas, ControlBytesTakeOneCellEach) {
  Canvas canvas;
  for (char c : std::string("\r\0\x10\t\xFF", 5)) canvas.write(static_cast<unsigned char>(c));
  EXPECT_EQ(canvas.cell(1, 1), '\r');
  EXPECT_EQ(canvas.cell(2, 1), '\0');
  EXPECT_EQ(canvas.cell(3, 1), 0x10);
  EXPECT_EQ(canvas.cell(4, 1), '\t');
  EXPECT_EQ(canvas.cell(5, 1), 0xFF);
  EXPECT_TRUE(cursorOf(canvas) == (Cursor{6, 1}));
}

TEST(Canvas, APlacementBelowColumnOrRowOneLeavesTheCursorAndThereIsNoUpperBound) {
  const Cursor kept[] = {{0, 1}, {1, 0}, {-1, -1}, {-5, 30}, {200, 0}};
  for (const Cursor& place : kept) {
    Canvas canvas;
    canvas.place(7, 9);
    canvas.place(place.column, place.row);
    EXPECT_TRUE(cursorOf(canvas) == (Cursor{7, 9})) << place.column << "," << place.row;
  }
  const Cursor taken[] = {{1, 1}, {81, 1}, {1, 26}, {1, 65538}, {1LL << 40, 1LL << 40}};
  for (const Cursor& place : taken) {
    Canvas canvas;
    canvas.place(place.column, place.row);
    EXPECT_TRUE(cursorOf(canvas) == place) << place.column << "," << place.row;
    EXPECT_EQ(canvas.pageText(), "\n");  // a placement alone writes nothing
  }
}

TEST(Canvas, TheExtentAndThePageTextLeaveOutTrailingBlanks) {
  Canvas canvas;
  EXPECT_EQ(canvas.pageText(), "\n");
  EXPECT_EQ(canvas.width(), 0);
  EXPECT_EQ(canvas.height(), 0);
  canvas.write("a  ");
  canvas.place(4, 3);
  canvas.write("b \x10");
  canvas.place(1, 5);
  canvas.write("   ");  // blanks alone do not make a row count
  canvas.place(90, 4);
  canvas.write(' ');
  EXPECT_EQ(canvas.pageText(), "\na\n\n   b \x10\n");
  EXPECT_EQ(canvas.width(), 6);
  EXPECT_EQ(canvas.height(), 3);
  EXPECT_EQ(canvas.cell(2, 3), ' ');  // the gap before a write is blank
  Canvas zero;
  zero.write('\0');
  EXPECT_EQ(zero.pageText(), std::string("\n\0\n", 3));
}

TEST(Canvas, ClearingLeavesNothingOfTheLastDrawing) {
  Canvas canvas;
  canvas.place(3, 40);
  canvas.write(std::string(300, 'x'));
  canvas.place(1, 1);
  canvas.write("long row");
  canvas.clear();
  EXPECT_TRUE(cursorOf(canvas) == (Cursor{1, 1}));
  EXPECT_EQ(canvas.pageText(), "\n");
  canvas.write("ab");
  canvas.place(5, 40);
  canvas.write('y');
  EXPECT_EQ(canvas.pageText(), "\nab" + std::string(39, '\n') + "    y\n");
}

TEST(Canvas, OverwritingKeepsTheCellsAroundIt) {
  Canvas canvas;
  canvas.write("abcdef");
  canvas.place(3, 1);
  canvas.write("XY");
  canvas.place(6, 1);
  canvas.write("Zzz");
  EXPECT_EQ(canvas.pageText(), "\nabXYeZzz\n");
}

TEST(Canvas, WritingARunMatchesWritingItsBytesOneByOne) {
  const std::string runs[] = {std::string(79, 'a'), "bc", std::string(200, 'd') + "\nxy\n\n",
                              std::string(1500, 'e'), "\n", std::string(81, 'f') + "\ng"};
  Canvas byRuns;
  Canvas byBytes;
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
    byRuns.place(7, 20 + round);
    byBytes.place(7, 20 + round);
  }
}

}  // namespace
}  // namespace tarnvell

namespace tarnvell {
namespace {

// A row's blanks before its first write are only counted; writes left of them, over them and
// after a gap must still give the cells, the row and the page text as if every cell were kept.
TEST(Canvas, ARowBegunFarRightReadsAsIfEveryBlankWereKept) {
  struct Case {
    const char* name;
    std::vector<std::pair<long long, std::string>> writes;  // column, text on row 2
    std::string row;
  };
  const Case cases[] = {
      {"one write far right", {{9, "ab"}}, "        ab"},
      {"then left of it", {{9, "ab"}, {3, "x"}}, "  x     ab"},
      {"then left, up to it", {{5, "cd"}, {2, "xyz"}}, " xyzcd"},
      {"then over its start", {{5, "cd"}, {4, "wxy"}}, "   wxy"},
      {"then after a gap", {{3, "a"}, {7, "b"}}, "  a   b"},
      {"only blanks", {{4, "  "}}, "     "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas;
    canvas.write('t');
    for (const auto& [column, text] : c.writes) {
      canvas.place(column, 2);
      canvas.write(text);
    }
    for (long long column = 1; column <= 12; ++column) {
      char expected = column <= static_cast<long long>(c.row.size()) ? c.row[column - 1] : ' ';
      EXPECT_EQ(canvas.cell(column, 2), static_cast<unsigned char>(expected)) << column;
    }
    std::string trimmed = c.row.substr(0, c.row.find_last_not_of(' ') + 1);
    if (c.row.find_first_not_of(' ') == std::string::npos) trimmed.clear();
    EXPECT_EQ(canvas.pageText(), "\nt\n" + trimmed + (trimmed.empty() ? "" : "\n"));
    EXPECT_EQ(std::string(canvas.rowCells(2)), c.row);
    EXPECT_EQ(canvas.cell(2, 2), static_cast<unsigned char>(c.row[1]));  // after rowCells too
  }
}

}  // namespace
}  // namespace tarnvell
