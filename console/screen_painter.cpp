// Painting a frame. Automatic wrapping is off while the rows are written, so that the last
// cell of the bottom row, or a glyph that a terminal draws wider than one cell, never moves
// the cursor onto a new line or scrolls the screen.
#include "console/screen_painter.h"

#include <algorithm>

#include "console/glyphs.h"
#include "console/utf8_text.h"

namespace tarnvell {

namespace {

constexpr char kAutoWrapOff[] = "\x1b[?7l";
constexpr char kEraseToLineEnd[] = "\x1b[K";
constexpr char kEraseToScreenEnd[] = "\x1b[J";

bool blank(unsigned char cell) { return cell == ' ' || cell == 0; }

}  // namespace

void appendPlace(int column, int row, std::string& into) {
  into += "\x1b[";
  into += std::to_string(row);
  into += ';';
  into += std::to_string(column);
  into += 'H';
}

std::string paintFrame(const Frame& frame, TerminalSize size) {
  int columns = std::max(size.columns, 1);
  int rows = std::max(size.rows, 1);
  int shownRows = std::min(rows, static_cast<int>(frame.rows.size()));

  std::string paint = kAutoWrapOff;
  for (int row = 1; row <= shownRows; ++row) {
    const std::string& cells = frame.rows[static_cast<std::size_t>(row - 1)];
    appendPlace(1, row, paint);
    if (frame.utf8) {
      // The row is the text as it is sent: cut to the width, no wide character halved.
      std::string_view text(cells);
      text = text.substr(0, bytesWithinColumns(text, static_cast<std::size_t>(columns)));
      std::size_t kept = text.size();
      while (kept > 0 && text[kept - 1] == ' ') --kept;
      paint.append(text.data(), kept);
      // Whether the row reached the last column: then an erase would wipe its last glyph.
      if (bytesWithinColumns(text.substr(0, kept), static_cast<std::size_t>(columns) - 1) == kept) {
        paint += kEraseToLineEnd;
      }
      continue;
    }
    int end = std::min(columns, static_cast<int>(std::min<std::size_t>(cells.size(), columns)));
    while (end > 0 && blank(static_cast<unsigned char>(cells[static_cast<std::size_t>(end - 1)]))) --end;
    for (int column = 0; column < end; ++column) {
      appendCellGlyph(static_cast<unsigned char>(cells[static_cast<std::size_t>(column)]), paint);
    }
    // On a row written up to the terminal's last column the cursor still stands on that
    // column, where an erase would wipe the glyph just written.
    if (end < columns) paint += kEraseToLineEnd;
  }
  if (rows > shownRows) {
    appendPlace(1, shownRows + 1, paint);
    paint += kEraseToScreenEnd;
  }
  paint += kAutoWrapOn;
  appendPlace(std::clamp(frame.cursorColumn, 1, columns), std::clamp(frame.cursorRow, 1, rows),
              paint);
  return paint;
}

}  // namespace tarnvell
