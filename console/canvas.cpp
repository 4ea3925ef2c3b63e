// The canvas's rows: each grows to its last written cell, with blanks filling any gap before
// it but the first; those are counted, and written only into the page text. Clearing empties
// only the rows used, and keeps their storage for the next drawing.
#include "console/canvas.h"

#include <algorithm>

#include "console/out_of_memory.h"

namespace tarnvell {

namespace {

std::size_t trimmedLength(std::string_view cells) {
  std::size_t end = cells.size();
  while (end > 0 && cells[end - 1] == ' ') --end;
  return end;
}

}  // namespace

namespace {

// The row storage a canvas keeps from one drawing to the next.
constexpr std::size_t kKeptStorage = 1 << 20;

}  // namespace

void Canvas::clear() {
  if (storedBytes_ > kKeptStorage) {
    rows_.clear();
    storedBytes_ = 0;
  } else {
    for (std::size_t r = 0; r < usedRows_; ++r) {
      rows_[r].size = 0;
      rows_[r].lead = 0;
    }
  }
  usedRows_ = 0;
  rewrites_ = 0;
  column_ = 1;
  row_ = 1;
}

void Canvas::useRows(std::size_t count) {
  if (count > rows_.size()) rows_.resize(count);
  usedRows_ = count;
}

void Canvas::grow(Row& row, std::size_t capacity) const {
  std::size_t grown = std::max<std::size_t>({capacity, row.capacity * 2, 64});
  // Not cleared: only the cells up to size are ever read.
  auto* cells = static_cast<char*>(reallocateOrEnd(row.cells.get(), grown));
  (void)row.cells.release();
  row.cells.reset(cells);
  storedBytes_ += grown - row.capacity;
  row.capacity = grown;
}

void Canvas::fillLead(Row& row, std::size_t from) const {
  std::size_t more = row.lead - from;
  if (row.size + more > row.capacity) grow(row, row.size + more);
  char* cells = row.cells.get();
  std::memmove(cells + more, cells, row.size);
  std::memset(cells, ' ', more);
  row.size += more;
  row.lead = from;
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
  if (row < 1 || static_cast<unsigned long long>(row) > usedRows_ || column < 1) return ' ';
  const Row& cells = rows_[static_cast<std::size_t>(row - 1)];
  auto at = static_cast<unsigned long long>(column - 1);
  if (at < cells.lead || at - cells.lead >= cells.size) return ' ';
  return static_cast<unsigned char>(cells.cells.get()[at - cells.lead]);
}

std::string_view Canvas::rowCells(long long row) const {
  if (row < 1 || static_cast<unsigned long long>(row) > usedRows_) return {};
  Row& cells = rows_[static_cast<std::size_t>(row - 1)];
  if (cells.size > 0 && cells.lead > 0) fillLead(cells, 0);
  return cells.size > 0 ? cells.stored() : std::string_view();
}

namespace {

// The columns of a row up to its last non-blank; 0 for a blank row.
std::size_t trimmedWidth(std::size_t lead, std::string_view stored) {
  std::size_t end = trimmedLength(stored);
  return end == 0 ? 0 : lead + end;
}

}  // namespace

long long Canvas::width() const {
  std::size_t widest = 0;
  for (std::size_t r = 0; r < usedRows_; ++r) {
    widest = std::max(widest, trimmedWidth(rows_[r].lead, rows_[r].stored()));
  }
  return static_cast<long long>(widest);
}

long long Canvas::height() const {
  std::size_t last = usedRows_;
  while (last > 0 && trimmedLength(rows_[last - 1].stored()) == 0) --last;
  return static_cast<long long>(last);
}

std::string Canvas::pageText() const {
  std::string text;
  appendPageText(text);
  return text;
}

void Canvas::appendPageText(SpacedText& into) const {
  // Fewer blanks than this are cheaper stored than counted.
  constexpr std::size_t kCountedFrom = 64;
  into.bytes.push_back('\n');
  std::size_t last = static_cast<std::size_t>(height());
  for (std::size_t r = 0; r < last; ++r) {
    const Row& row = rows_[r];
    std::string_view cells = row.stored();
    std::size_t end = trimmedLength(cells);
    if (end > 0) {
      if (row.lead >= kCountedFrom) {
        into.blanks.push_back({into.bytes.size(), row.lead});
      } else {
        into.bytes.append(row.lead, ' ');
      }
      into.bytes.append(cells.data(), end);
    }
    into.bytes.push_back('\n');
  }
}

void Canvas::appendPageText(std::string& into) const {
  into.push_back('\n');
  std::size_t last = static_cast<std::size_t>(height());
  for (std::size_t r = 0; r < last; ++r) {
    const Row& row = rows_[r];
    std::string_view cells = row.stored();
    std::size_t end = trimmedLength(cells);
    if (end > 0) {
      into.append(row.lead, ' ');
      into.append(cells.data(), end);
    }
    into.push_back('\n');
  }
}

}  // namespace tarnvell
