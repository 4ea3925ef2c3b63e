// The bytes that show the screen model on a terminal: every row placed by a cursor-position
// sequence, the cells as code page 437 glyphs, nothing that could make the terminal wrap or
// scroll, and only the top-left part that fits on a smaller terminal.
#pragma once

#include <string>

#include "console/screen.h"

namespace tarnvell {

struct TerminalSize {
  int columns = Screen::kColumns;
  int rows = Screen::kRows;
};

// Paints the whole terminal: the model's rows at its top left, every other cell blank, and
// the cursor where the model has it (or as near as the terminal allows).
std::string paintScreen(const Screen& screen, TerminalSize size);

// Blanks the terminal and puts its cursor at the top left.
inline constexpr char kClearTerminal[] = "\x1b[H\x1b[2J";
// Lets the terminal wrap at the right margin again, as it does by default.
inline constexpr char kAutoWrapOn[] = "\x1b[?7h";

}  // namespace tarnvell
