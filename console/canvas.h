// The surface a keyword statement is drawn on: as wide and as tall as the drawing needs.
// Text never wraps and nothing scrolls; columns and rows are 1-based and open-ended, and a
// placement at column or row 0 or below leaves the cursor where it is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarnvell {

class Canvas {
 public:
  // Blanks every cell and puts the cursor at column 1, row 1; the rows' storage is kept.
  void clear();
  // Puts the cursor at (column, row); below 1 on either axis nothing moves.
  void place(long long column, long long row);
  long long column() const { return column_; }
  long long row() const { return row_; }
  // Writes one byte at the cursor and moves right; a newline goes to column 1 of the next row.
  void write(unsigned char byte);
  // Writes the bytes one after the other, as write(byte) would.
  void write(std::string_view bytes);

  // The byte in the cell at (column, row); a blank outside what was written.
  unsigned char cell(long long column, long long row) const;
  // The cells of a row as written, from column 1 (trailing blanks may be among them).
  std::string_view rowCells(long long row) const;
  // The last column and the last row that hold a non-blank; 0 on a blank canvas.
  long long width() const;
  long long height() const;

  // Rows 1 .. the last one holding a non-blank, each without its trailing blanks and ended by
  // a newline, after one empty line: the page as written into a pipe.
  std::string pageText() const;
  // The same, appended to `into`.
  void appendPageText(std::string& into) const;

 private:
  std::string& rowAt(long long row);
  // Writes `run` bytes, none of them a newline, at the cursor and moves right.
  void putRun(const char* bytes, std::size_t run);

  std::vector<std::string> rows_;  // rows_[r - 1] holds row r's cells up to its last write
  std::size_t usedRows_ = 0;       // rows from here on are empty, so clear() stops here
  long long column_ = 1;
  long long row_ = 1;
};

}  // namespace tarnvell
