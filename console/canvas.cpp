// The canvas's rows: each grows to its last written cell, with blanks filling any gap before
// it but the first; those are counted, and written only into the page text. Clearing empties
// only the rows used, and keeps their storage for the next drawing.
#include "console/canvas.h"

#include <algorithm>

#include "console/glyphs.h"
#include "console/out_of_memory.h"
#include "console/utf8_text.h"

namespace tarnvell {

namespace {

std::size_t trimmedLength(std::string_view cells) {
  std::size_t end = cells.size();
  while (end > 0 && cells[end - 1] == ' ') --end;
  return end;
}

// One column of a row's text in the UTF-8 layout: its character with the marks that combine
// with it, or the right half of a wide character (covered).
struct ShownCell {
  std::string text;
  bool covered = false;
};

// Appends the cells of well-formed text; marks before any cell go into `lead`.
void appendShownCells(std::string_view text, std::vector<ShownCell>& cells, std::string& lead) {
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = std::max<std::size_t>(1, utf8SequenceLength(text, at));
    int width = length == 1 ? 1 : displayWidth(utf8CodePoint(text, at, length));
    std::string_view character = text.substr(at, length);
    at += length;
    if (width == 0) {
      (cells.empty() ? lead : cells.back().text).append(character);
      continue;
    }
    cells.push_back({std::string(character), false});
    if (width == 2) cells.push_back({std::string(), true});
  }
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
      rows_[r].columns = 0;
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
  row.columns += more;
  row.lead = from;
}

void Canvas::putShownRun(std::string_view run) {
  shown_.clear();
  std::size_t width = appendUtf8Glyphs(run, shown_, false);
  auto index = static_cast<std::size_t>(row_ - 1);
  if (index >= usedRows_) useRows(index + 1);
  Row& row = rows_[index];
  auto from = static_cast<std::size_t>(column_ - 1);
  column_ += static_cast<long long>(width);
  if (row.size == 0) {
    row.lead = from;
    row.columns = 0;
  }
  std::size_t rowEnd = row.lead + row.columns;
  if (from >= rowEnd) {
    std::size_t gap = from - rowEnd;
    std::size_t end = row.size + gap + shown_.size();
    if (end > row.capacity) grow(row, end);
    std::memset(row.cells.get() + row.size, ' ', gap);
    std::memcpy(row.cells.get() + row.size + gap, shown_.data(), shown_.size());
    row.size = end;
    row.columns += gap + width;
    return;
  }
  // Over cells written before: the row is taken apart into its cells and put together again.
  ++rewrites_;
  if (row.lead > 0) fillLead(row, 0);
  std::vector<ShownCell> cells;
  std::string lead;
  appendShownCells(row.stored(), cells, lead);
  std::vector<ShownCell> written;
  std::string marks;
  appendShownCells(shown_, written, marks);
  if (from > 0 && from <= cells.size()) cells[from - 1].text += marks;
  std::size_t end = from + written.size();
  if (cells.size() < end) cells.resize(end, {" ", false});
  // A wide character of which only one half is written over leaves a blank in the other.
  if (!written.empty() && cells[from].covered) cells[from - 1] = {" ", false};
  if (end < cells.size() && cells[end].covered) cells[end] = {" ", false};
  std::copy(written.begin(), written.end(), cells.begin() + static_cast<std::ptrdiff_t>(from));
  std::string text = lead;
  for (const ShownCell& cell : cells) text += cell.text;
  if (text.size() > row.capacity) grow(row, text.size());
  std::memcpy(row.cells.get(), text.data(), text.size());
  row.size = text.size();
  row.columns = cells.size();
}

std::string Canvas::rowText(long long row, long long fromColumn, long long count) const {
  std::string_view cells = rowCells(row);
  if (fromColumn < 1 || count <= 0) return {};
  auto from = static_cast<std::size_t>(fromColumn - 1);
  auto wanted = static_cast<std::size_t>(count);
  if (layout_ == CellLayout::Bytes) {
    if (from >= cells.size()) return {};
    return std::string(cells.substr(from, wanted));
  }
  std::vector<ShownCell> shown;
  std::string lead;
  appendShownCells(cells, shown, lead);
  std::string text = from == 0 ? lead : std::string();
  for (std::size_t i = from; i < shown.size() && i < from + wanted; ++i) {
    bool cutLeft = shown[i].covered && i == from;
    bool cutRight = i + 1 == from + wanted && i + 1 < shown.size() && shown[i + 1].covered;
    if (shown[i].covered && !cutLeft) continue;
    text += cutLeft || cutRight ? std::string(" ") : shown[i].text;
  }
  return text;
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
    const Row& row = rows_[r];
    std::size_t width = trimmedWidth(row.lead, row.stored());
    // In the UTF-8 layout bytes are not columns, but trailing blanks are one each.
    if (layout_ == CellLayout::Utf8 && width > 0) width = row.lead + row.columns - (row.size - (width - row.lead));
    widest = std::max(widest, width);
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

template <typename AppendLead>
void Canvas::appendRows(std::string& bytes, AppendLead appendLead) const {
  bytes.push_back('\n');
  std::size_t last = static_cast<std::size_t>(height());
  for (std::size_t r = 0; r < last; ++r) {
    const Row& row = rows_[r];
    std::string_view cells = row.stored();
    std::size_t end = trimmedLength(cells);
    if (end > 0) {
      appendLead(row.lead);
      bytes.append(cells.data(), end);
    }
    bytes.push_back('\n');
  }
}

void Canvas::appendPageText(SpacedText& into) const {
  // Fewer blanks than this are cheaper stored than counted.
  constexpr std::size_t kCountedFrom = 64;
  appendRows(into.bytes, [&into](std::size_t lead) {
    if (lead >= kCountedFrom) {
      into.blanks.push_back({into.bytes.size(), lead});
    } else {
      into.bytes.append(lead, ' ');
    }
  });
}

void Canvas::appendPageCorner(std::string& into, long long rows, long long columns) const {
  auto last = static_cast<std::size_t>(std::min(height(), rows));
  auto wanted = static_cast<std::size_t>(std::max(0LL, columns));
  for (std::size_t r = 0; r < last; ++r) {
    const Row& row = rows_[r];
    std::size_t rowStart = into.size();
    if (row.size > 0 && row.lead < wanted) {
      into.append(row.lead, ' ');
      std::string_view cells = row.stored();
      std::size_t room = wanted - row.lead;
      if (layout_ == CellLayout::Bytes) {
        into.append(cells.substr(0, room));
      } else {
        // Column by column, up to the edge: a row's cells beyond it are never looked at.
        std::size_t used = 0;
        for (std::size_t at = 0; at < cells.size();) {
          std::size_t length = std::max<std::size_t>(1, utf8SequenceLength(cells, at));
          int width = length == 1 ? 1 : displayWidth(utf8CodePoint(cells, at, length));
          if (used + static_cast<std::size_t>(width) > room) {
            if (used < room) into.push_back(' ');
            break;
          }
          into.append(cells.substr(at, length));
          used += static_cast<std::size_t>(width);
          at += length;
        }
      }
      into.resize(rowStart + trimmedLength(std::string_view(into).substr(rowStart)));
    }
    into.push_back('\n');
  }
}

void Canvas::appendPageText(std::string& into) const {
  appendRows(into, [&into](std::size_t lead) { into.append(lead, ' '); });
}

}  // namespace tarnvell
