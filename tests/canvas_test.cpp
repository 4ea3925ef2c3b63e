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

// The UTF-8 layout: columns count cells as a UTF-8 terminal shows them.
TEST(Utf8Canvas, ColumnsCountDisplayCellsAndRowsAreCutWithoutHalvingACharacter) {
  Canvas canvas;
  canvas.setLayout(CellLayout::Utf8);
  canvas.write("\xe6\x97\xa5\xe6\x9c\xac" "e\xcc\x81\x10");  // two wide, one with a mark, the link mark
  EXPECT_EQ(canvas.column(), 7);
  canvas.place(10, 1);
  canvas.write("x");
  EXPECT_EQ(canvas.width(), 10);
  EXPECT_EQ(canvas.pageText(), "\n\xe6\x97\xa5\xe6\x9c\xac" "e\xcc\x81\u25ba   x\n");
  const struct {
    long long from;
    long long count;
    std::string text;
  } cuts[] = {
      {1, 80, "\xe6\x97\xa5\xe6\x9c\xac" "e\xcc\x81\u25ba   x"},
      {2, 3, " \xe6\x9c\xac"},       // the right half of the first is a blank
      {1, 3, "\xe6\x97\xa5 "},       // and so is the left half of the second
      {5, 2, "e\xcc\x81\u25ba"},    // a mark stays with its character
      {11, 5, ""},
  };
  for (const auto& cut : cuts) EXPECT_EQ(canvas.rowText(1, cut.from, cut.count), cut.text) << cut.from;
}

TEST(Utf8Canvas, WritingOverCellsKeepsTheOthersAndNeverHalvesACharacter) {
  Canvas canvas;
  canvas.setLayout(CellLayout::Utf8);
  canvas.write("a\xe6\x97\xa5" "bc");
  canvas.place(3, 1);  // the right half of the wide character
  canvas.write("X");
  EXPECT_EQ(canvas.rewrites(), 1u);
  EXPECT_EQ(canvas.pageText(), "\na Xbc\n");
  canvas.place(5, 1);
  canvas.write("\xef\xbc\xa1\xef\xbc\xa1");  // two fullwidth letters, over c and past the end
  EXPECT_EQ(canvas.pageText(), "\na Xb\xef\xbc\xa1\xef\xbc\xa1\n");
  EXPECT_EQ(canvas.width(), 8);
  canvas.setLayout(CellLayout::Bytes);
  EXPECT_EQ(canvas.pageText(), "\n");
}

// A row begun far right in the UTF-8 layout: its blanks before it are counted as columns.
TEST(Utf8Canvas, ARowBegunFarRightCountsItsBlanks) {
  Canvas canvas;
  canvas.setLayout(CellLayout::Utf8);
  canvas.place(200, 1);
  canvas.write("\xe6\x97\xa5");
  EXPECT_EQ(canvas.width(), 201);
  EXPECT_EQ(canvas.rowText(1, 199, 3), " \xe6\x97\xa5");
  canvas.place(2, 1);
  canvas.write("\xc3\xa4");
  EXPECT_EQ(canvas.pageText(), "\n \xc3\xa4" + std::string(197, ' ') + "\xe6\x97\xa5\n");
}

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
