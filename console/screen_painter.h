// The bytes that show a frame on a terminal: every row placed by a cursor-position sequence,
// the cells as code page 437 glyphs, nothing that could make the terminal wrap or scroll, and
// only the top-left part that fits on a smaller terminal.
#pragma once

#include <string>
#include <vector>

namespace tarnvell {

struct TerminalSize {
  int columns = 80;
  int rows = 25;
};

// What the terminal shows: rows of cells from its top-left corner (bytes, as a canvas holds
// them, or with `utf8` the text a UTF-8 terminal is sent) and where the cursor stands, 1-based.
struct Frame {
  std::vector<std::string> rows;
  bool utf8 = false;
  int cursorColumn = 1;
  int cursorRow = 1;
};

// Paints the whole terminal: the frame's rows at its top left, every other cell blank, and
// the cursor where the frame has it (or as near as the terminal allows).
std::string paintFrame(const Frame& frame, TerminalSize size);

// Blanks the terminal and puts its cursor at the top left.
inline constexpr char kClearTerminal[] = "\x1b[H\x1b[2J";
// Lets the terminal wrap at the right margin again, as it does by default.
inline constexpr char kAutoWrapOn[] = "\x1b[?7h";

// Appends the sequence that puts the cursor at (column, row).
void appendPlace(int column, int row, std::string& into);

}  // namespace tarnvell
