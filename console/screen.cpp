// The screen model's writing, wrapping and scrolling.
#include "console/screen.h"

#include <algorithm>
#include <cstring>

namespace tarnvell {

// Bytes go in at a 1-based cursor, and newRow() moves it down or scrolls. Each write also raises
// lowestUsedRow_ and rowUsedEnd_, upper bounds past which the cells are blank; clear() and
// appendPageText() look no further than these. The cells must therefore start out blank here,
// since clear() on a new screen would touch none.
Screen::Screen() {
  for (auto& row : cells_) row.fill(' ');
}

void Screen::clear() {
  for (int r = 0; r < lowestUsedRow_; ++r) {
    std::memset(cells_[r].data(), ' ', static_cast<std::size_t>(rowUsedEnd_[r]));
    rowUsedEnd_[r] = 0;
  }
  lowestUsedRow_ = 0;
  column_ = 1;
  row_ = 1;
}

void Screen::place(long long column, long long row) {
  // A position off the screen is ignored whole: place(81, 5) changes neither the column nor the
  // row.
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
  // The ranges overlap, hence memmove. The row ends move along with their rows; lowestUsedRow_
  // stays, at worst too high, which costs clear() only a little work.
  std::memmove(&cells_[0], &cells_[1], sizeof(cells_[0]) * (kRows - 1));
  std::memmove(&rowUsedEnd_[0], &rowUsedEnd_[1], sizeof(rowUsedEnd_[0]) * (kRows - 1));
  cells_[kRows - 1].fill(' ');
  rowUsedEnd_[kRows - 1] = 0;
}

void Screen::write(unsigned char byte) {
  if (byte == '\n') {
    newRow();
    return;
  }
  cells_[row_ - 1][column_ - 1] = byte;
  if (row_ > lowestUsedRow_) lowestUsedRow_ = row_;
  if (column_ > rowUsedEnd_[row_ - 1]) rowUsedEnd_[row_ - 1] = column_;
  // The 80th byte moves the cursor to the next row at once, so a newline right after it leaves an
  // empty row.
  if (column_ < kColumns) {
    ++column_;
  } else {
    newRow();
  }
}

void Screen::write(std::string_view bytes) {
  while (!bytes.empty()) {
    if (bytes.front() == '\n') {
      newRow();
      bytes.remove_prefix(1);
      continue;
    }
    // The run up to the end of the row or the next newline goes in at once.
    std::size_t room = static_cast<std::size_t>(kColumns - column_ + 1);
    // At column 78 there is room for 3: of 5 bytes, 3 go in, column_ becomes 81, newRow() follows
    // and 2 start the next row. The run is never empty, since room is at least 1 and the first
    // byte is no newline.
    std::size_t run = std::min(room, bytes.size());
    const void* newline = std::memchr(bytes.data(), '\n', run);
    if (newline != nullptr) run = static_cast<std::size_t>(static_cast<const char*>(newline) - bytes.data());
    std::memcpy(&cells_[row_ - 1][column_ - 1], bytes.data(), run);
    if (row_ > lowestUsedRow_) lowestUsedRow_ = row_;
    column_ += static_cast<int>(run);
    if (column_ - 1 > rowUsedEnd_[row_ - 1]) rowUsedEnd_[row_ - 1] = column_ - 1;
    bytes.remove_prefix(run);
    if (column_ > kColumns) newRow();
  }
}

std::string Screen::pageText() const {
  std::string text;
  appendPageText(text);
  return text;
}

void Screen::appendPageText(std::string& into) const {
  into.push_back('\n');
  int last = lowestUsedRow_;
  // Blanks that were written count in rowUsedEnd_, so the end is searched backwards from there.
  auto rowEnd = [this](int r) {
    int end = rowUsedEnd_[r - 1];
    while (end > 0 && cell(end, r) == ' ') --end;
    return end;
  };
  while (last > 0 && rowEnd(last) == 0) --last;
  for (int r = 1; r <= last; ++r) {
    into.append(reinterpret_cast<const char*>(cells_[r - 1].data()),
                static_cast<std::size_t>(rowEnd(r)));
    into.push_back('\n');
  }
}

}  // namespace tarnvell
