// The canvas's rows: each a string that grows (geometrically, as strings do) to its last
// written cell, with blanks filling any gap before it. Clearing empties only the rows used.
#include "console/canvas.h"

#include <algorithm>
#include <cstring>

namespace tarnvell {

namespace {

std::size_t trimmedLength(std::string_view cells) {
  std::size_t end = cells.size();
  while (end > 0 && cells[end - 1] == ' ') --end;
  return end;
}

}  // namespace

void Canvas::clear() {
  for (std::size_t r = 0; r < usedRows_; ++r) rows_[r].clear();
  usedRows_ = 0;
  column_ = 1;
  row_ = 1;
}

void Canvas::place(long long column, long long row) {
  if (column < 1 || row < 1) return;
  column_ = column;
  row_ = row;
}

std::string& Canvas::rowAt(long long row) {
  std::size_t index = static_cast<std::size_t>(row - 1);
  if (index >= rows_.size()) rows_.resize(index + 1);
  if (index >= usedRows_) usedRows_ = index + 1;
  return rows_[index];
}

void Canvas::write(unsigned char byte) {
  if (byte == '\n') {
    column_ = 1;
    ++row_;
    return;
  }
  putRun(reinterpret_cast<const char*>(&byte), 1);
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

// Most runs go on where the row's cells end, so they are appended; the others overwrite.
void Canvas::putRun(const char* bytes, std::size_t run) {
  std::string& cells = rowAt(row_);
  auto from = static_cast<std::size_t>(column_ - 1);
  column_ += static_cast<long long>(run);
  if (cells.size() < from) cells.append(from - cells.size(), ' ');
  if (cells.size() == from) {
    cells.append(bytes, run);
    return;
  }
  std::size_t overwritten = std::min(run, cells.size() - from);
  std::memcpy(&cells[from], bytes, overwritten);
  if (overwritten < run) cells.append(bytes + overwritten, run - overwritten);
}

unsigned char Canvas::cell(long long column, long long row) const {
  std::string_view cells = rowCells(row);
  if (column < 1 || static_cast<unsigned long long>(column) > cells.size()) return ' ';
  return static_cast<unsigned char>(cells[static_cast<std::size_t>(column - 1)]);
}

std::string_view Canvas::rowCells(long long row) const {
  if (row < 1 || static_cast<unsigned long long>(row) > usedRows_) return {};
  return rows_[static_cast<std::size_t>(row - 1)];
}

long long Canvas::width() const {
  std::size_t widest = 0;
  for (std::size_t r = 0; r < usedRows_; ++r) widest = std::max(widest, trimmedLength(rows_[r]));
  return static_cast<long long>(widest);
}

long long Canvas::height() const {
  std::size_t last = usedRows_;
  while (last > 0 && trimmedLength(rows_[last - 1]) == 0) --last;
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
    into.append(rows_[r], 0, trimmedLength(rows_[r]));
    into.push_back('\n');
  }
}

}  // namespace tarnvell
