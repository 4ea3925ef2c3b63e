// The 80x25 screen model: cells, a cursor, wrapping after column 80 and scrolling below
// row 25. The pipe pages and the terminal painter both show this one model.
#pragma once

#include <array>
#include <string>

#include "console/console.h"

namespace tarnvell {

class Screen : public Console {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  Screen();
  void clear() override;
  void place(long long column, long long row) override;
  long long column() const override { return column_; }
  long long row() const override { return row_; }
  void write(unsigned char byte) override;
  void write(std::string_view bytes) override;
  // The model has no keyboard; a waitKey on it returns at once.
  void waitKey() override {}

  // The byte in the cell at (column, row), both 1-based.
  unsigned char cell(int column, int row) const { return cells_[row - 1][column - 1]; }
  // Rows 1 .. the last one holding a non-blank, each without its trailing blanks and ended by
  // a newline, after one empty line: the page as written into a pipe.
  std::string pageText() const;
  // The same, appended to `into`.
  void appendPageText(std::string& into) const;

 private:
  void newRow();

  std::array<std::array<unsigned char, kColumns>, kRows> cells_;
  int column_ = 1;
  int row_ = 1;
  int lowestUsedRow_ = 0;  // rows below it are known blank, so clear() touches only these
  // Per row, a column at or after which the row is known blank.
  std::array<int, kRows> rowUsedEnd_{};
};

}  // namespace tarnvell
