// The surface a keyword statement is drawn on: as wide and as tall as the drawing needs.
// Text never wraps and nothing scrolls; columns and rows are 1-based and open-ended, and a
// placement at column or row 0 or below leaves the cursor where it is. A cell holds a byte,
// or, in the UTF-8 layout, what a UTF-8 terminal shows there.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarnvell {

// Text whose long runs of blanks are counted rather than stored: each run stands in `bytes`
// before the byte at `at`, in order.
struct SpacedText {
  struct Blanks {
    std::size_t at;
    std::size_t count;
  };
  std::string bytes;
  std::vector<Blanks> blanks;

  void clear() {
    bytes.clear();
    blanks.clear();
  }
  // The memory the text takes, about.
  std::size_t stored() const { return bytes.size() + blanks.size() * sizeof(Blanks); }
};

// How the cells hold what is written. Bytes: one byte a cell, as written (a terminal shows
// each as its code page 437 glyph). Utf8: a row holds the text a UTF-8 terminal is sent, a
// printable character in as many cells as it is wide, every other byte as its glyph.
enum class CellLayout { Bytes, Utf8 };

class Canvas {
 public:
  // Sets the layout, and clears the canvas.
  void setLayout(CellLayout layout) {
    clear();
    layout_ = layout;
  }
  CellLayout layout() const { return layout_; }
  // Blanks every cell and puts the cursor at column 1, row 1; the rows' storage is kept,
  // unless a large drawing made it more than a few pages' worth.
  void clear();
  // Puts the cursor at (column, row); below 1 on either axis nothing moves.
  void place(long long column, long long row) {
    if (column < 1 || row < 1) return;
    column_ = column;
    row_ = row;
  }
  long long column() const { return column_; }
  long long row() const { return row_; }
  // Writes one byte at the cursor and moves right; a newline goes to column 1 of the next row.
  void write(unsigned char byte) {
    if (byte == '\n') {
      column_ = 1;
      ++row_;
      return;
    }
    putRun(reinterpret_cast<const char*>(&byte), 1);
  }
  // Writes the bytes one after the other, as write(byte) would.
  void write(std::string_view bytes);
  // The same, for bytes that hold no newline.
  void writeRun(std::string_view run) { putRun(run.data(), run.size()); }

  // The byte in the cell at (column, row); a blank outside what was written.
  unsigned char cell(long long column, long long row) const;
  // The cells of a row as written, from column 1 (trailing blanks may be among them); in the
  // UTF-8 layout, the row's text.
  std::string_view rowCells(long long row) const;
  // Columns fromColumn .. fromColumn + count - 1 of a row: the cells' bytes, or in the UTF-8
  // layout their text, a wide character that either edge cuts shown as a blank.
  std::string rowText(long long row, long long fromColumn, long long count) const;
  // The last column and the last row that hold a non-blank; 0 on a blank canvas.
  long long width() const;
  long long height() const;
  // Writes since the last clear that began left of the end of their row's earlier writes, on
  // a cell written before or in a gap left blank; a statement's drawing makes none.
  std::size_t rewrites() const { return rewrites_; }

  // Rows 1 .. the last one holding a non-blank, each without its trailing blanks and ended by
  // a newline, after one empty line: the page as written into a pipe.
  std::string pageText() const;
  // The same, appended to `into`.
  void appendPageText(std::string& into) const;
  // The same, the blanks that begin a row counted when they are many.
  void appendPageText(SpacedText& into) const;
  // Rows 1 .. `rows` of the page, each cut after `columns` columns (a wide character that the
  // edge cuts shown as a blank) and without its trailing blanks, each ended by a newline,
  // without the page's opening empty line; it costs what it shows, however large the drawing.
  void appendPageCorner(std::string& into, long long rows, long long columns) const;

 private:
  // The page's rows into `bytes`, the blanks before each row's text given by `appendLead`.
  template <typename AppendLead>
  void appendRows(std::string& bytes, AppendLead appendLead) const;

  // A row's cells up to its last write: the blanks before its first written cell are only
  // counted (`lead`), so that a row drawn far to the right costs no filling; its storage
  // grows geometrically and is kept.
  struct Free {
    void operator()(char* cells) const { std::free(cells); }
  };
  struct Row {
    std::unique_ptr<char, Free> cells;  // the columns from lead + 1 on
    std::size_t lead = 0;
    std::size_t size = 0;
    std::size_t capacity = 0;
    std::size_t columns = 0;  // in the UTF-8 layout, the columns the stored text takes
    std::string_view stored() const { return {cells.get(), size}; }
  };

  // Writes `run` bytes, none of them a newline, at the cursor and moves right; a gap before
  // them is filled with blanks.
  void putRun(const char* bytes, std::size_t run) {
    if (run == 0) return;
    if (layout_ == CellLayout::Utf8) {
      putShownRun(std::string_view(bytes, run));
      return;
    }
    auto index = static_cast<std::size_t>(row_ - 1);
    if (index >= usedRows_) useRows(index + 1);
    Row& row = rows_[index];
    auto from = static_cast<std::size_t>(column_ - 1);
    column_ += static_cast<long long>(run);
    if (row.size == 0) {
      row.lead = from;
    } else {
      if (from < row.lead + row.size) ++rewrites_;
      if (from < row.lead) fillLead(row, from);
    }
    std::size_t at = from - row.lead;
    std::size_t end = at + run;
    if (end > row.capacity) grow(row, end);
    char* cells = row.cells.get();
    if (at > row.size) std::memset(cells + row.size, ' ', at - row.size);
    if (run == 1) {
      cells[at] = *bytes;
    } else {
      std::memcpy(cells + at, bytes, run);
    }
    if (end > row.size) row.size = end;
  }
  // Stores the row's blanks from column `from` + 1 on, so that its cells start there.
  void fillLead(Row& row, std::size_t from) const;
  void useRows(std::size_t count);
  void grow(Row& row, std::size_t capacity) const;
  // putRun in the UTF-8 layout.
  void putShownRun(std::string_view run);

  mutable std::vector<Row> rows_;  // rowCells stores a row's leading blanks
  std::size_t usedRows_ = 0;  // rows from here on are empty, so clear() stops here
  mutable std::size_t storedBytes_ = 0;  // the capacity of every row
  std::size_t rewrites_ = 0;
  CellLayout layout_ = CellLayout::Bytes;
  std::string shown_;  // the text of the run being written, in the UTF-8 layout
  long long column_ = 1;
  long long row_ = 1;
};

}  // namespace tarnvell
