// Painting the screen model. Automatic wrapping is off while the rows are written, so that
// the last cell of the bottom row, or a glyph that a terminal draws wider than one cell,
// never moves the cursor onto a new line or scrolls the screen.
#include "console/screen_painter.h"

#include <algorithm>

#include "console/glyphs.h"

namespace tarnvell {

namespace {

constexpr char kAutoWrapOff[] = "\x1b[?7l";
constexpr char kEraseToLineEnd[] = "\x1b[K";
constexpr char kEraseToScreenEnd[] = "\x1b[J";

void appendPlace(int column, int row, std::string& into) {
  into += "\x1b[";
  into += std::to_string(row);
  into += ';';
  into += std::to_string(column);
  into += 'H';
}

bool blank(unsigned char cell) { return cell == ' ' || cell == 0; }

}  // namespace

std::string paintScreen(const Screen& screen, TerminalSize size) {
  int columns = std::max(size.columns, 1);
  int rows = std::max(size.rows, 1);
  int shownColumns = std::min(columns, Screen::kColumns);
  int shownRows = std::min(rows, Screen::kRows);

  std::string paint = kAutoWrapOff;
  for (int row = 1; row <= shownRows; ++row) {
    appendPlace(1, row, paint);
    int end = shownColumns;
    while (end > 0 && blank(screen.cell(end, row))) --end;
    for (int column = 1; column <= end; ++column) appendCellGlyph(screen.cell(column, row), paint);
    // On a row written up to the terminal's last column the cursor still stands on that
    // column, where an erase would wipe the glyph just written.
    if (end < columns) paint += kEraseToLineEnd;
  }
  if (rows > Screen::kRows) {
    appendPlace(1, Screen::kRows + 1, paint);
    paint += kEraseToScreenEnd;
  }
  paint += kAutoWrapOn;
  appendPlace(static_cast<int>(std::min<long long>(screen.column(), columns)),
              static_cast<int>(std::min<long long>(screen.row(), rows)), paint);
  return paint;
}

}  // namespace tarnvell
