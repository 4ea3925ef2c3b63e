// The screen model's writing, wrapping and scrolling.
#include "console/screen.h"

#include <cstring>

namespace tarnvell {

Screen::Screen() {
  for (auto& row : cells_) row.fill(' ');
}

void Screen::clear() {
  for (int r = 0; r < lowestUsedRow_; ++r) cells_[r].fill(' ');
  lowestUsedRow_ = 0;
  column_ = 1;
  row_ = 1;
}

void Screen::place(long long column, long long row) {
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return;
  column_ = static_cast<int>(column);
  row_ = static_cast<int>(row);
}

void Screen::newRow() {
  column_ = 1;
  if (row_ < kRows) {
    ++row_;
    return;
  }
  std::memmove(&cells_[0], &cells_[1], sizeof(cells_[0]) * (kRows - 1));
  cells_[kRows - 1].fill(' ');
}

void Screen::write(unsigned char byte) {
  if (byte == '\n') {
    newRow();
    return;
  }
  cells_[row_ - 1][column_ - 1] = byte;
  if (row_ > lowestUsedRow_) lowestUsedRow_ = row_;
  if (column_ < kColumns) {
    ++column_;
  } else {
    newRow();
  }
}

std::string Screen::pageText() const {
  int last = 0;
  for (int r = 1; r <= lowestUsedRow_; ++r) {
    for (int c = 1; c <= kColumns; ++c) {
      if (cell(c, r) != ' ') last = r;
    }
  }
  std::string text = "\n";
  for (int r = 1; r <= last; ++r) {
    int end = kColumns;
    while (end > 0 && cell(end, r) == ' ') --end;
    text.append(reinterpret_cast<const char*>(cells_[r - 1].data()), static_cast<size_t>(end));
    text.push_back('\n');
  }
  return text;
}

}  // namespace tarnvell
