// The canvas's rows: each grows to its last written cell, with blanks filling any gap before
// it. Clearing empties only the rows used, and keeps their storage for the next drawing.
#include "console/canvas.h"

#include <algorithm>

namespace tarnvell {

namespace {

std::size_t trimmedLength(std::string_view cells) {
  std::size_t end = cells.size();
  while (end > 0 && cells[end - 1] == ' ') --end;
  return end;
}

}  // namespace

void Canvas::clear() {
  for (std::size_t r = 0; r < usedRows_; ++r) rows_[r].size = 0;
  usedRows_ = 0;
  rewrites_ = 0;
  column_ = 1;
  row_ = 1;
}

void Canvas::useRows(std::size_t count) {
  if (count > rows_.size()) rows_.resize(count);
  usedRows_ = count;
}

void Canvas::grow(Row& row, std::size_t capacity) {
  std::size_t grown = std::max<std::size_t>({capacity, row.capacity * 2, 64});
  auto cells = std::make_unique<char[]>(grown);
  if (row.size > 0) std::memcpy(cells.get(), row.cells.get(), row.size);
  row.cells = std::move(cells);
  row.capacity = grown;
}

void Canvas::write(std::string_view bytes) {
  while (!bytes.empty()) {
    if (bytes.front() == '\n') {
      column_ = 1;
      ++row_;
      bytes.remove_prefix(1);
      continue;
    }
    const void* newline = std::memchr(bytes.data(), '\n', bytes.size());
    std::size_t run = newline == nullptr
                          ? bytes.size()
                          : static_cast<std::size_t>(static_cast<const char*>(newline) - bytes.data());
    putRun(bytes.data(), run);
    bytes.remove_prefix(run);
  }
}

unsigned char Canvas::cell(long long column, long long row) const {
  std::string_view cells = rowCells(row);
  if (column < 1 || static_cast<unsigned long long>(column) > cells.size()) return ' ';
  return static_cast<unsigned char>(cells[static_cast<std::size_t>(column - 1)]);
}

std::string_view Canvas::rowCells(long long row) const {
  if (row < 1 || static_cast<unsigned long long>(row) > usedRows_) return {};
  return rows_[static_cast<std::size_t>(row - 1)].view();
}

long long Canvas::width() const {
  std::size_t widest = 0;
  for (std::size_t r = 0; r < usedRows_; ++r) widest = std::max(widest, trimmedLength(rows_[r].view()));
  return static_cast<long long>(widest);
}

long long Canvas::height() const {
  std::size_t last = usedRows_;
  while (last > 0 && trimmedLength(rows_[last - 1].view()) == 0) --last;
  return static_cast<long long>(last);
}

std::string Canvas::pageText() const {
  std::string text;
  appendPageText(text);
  return text;
}

void Canvas::appendPageText(std::string& into) const {
  into.push_back('\n');
  std::size_t last = static_cast<std::size_t>(height());
  for (std::size_t r = 0; r < last; ++r) {
    std::string_view cells = rows_[r].view();
    into.append(cells.data(), trimmedLength(cells));
    into.push_back('\n');
  }
}

}  // namespace tarnvell
