// The controlling terminal while the pager runs: keys read from /dev/tty without echo and
// without waiting for Enter, and the terminal's own modes given back however the run ends.
// Ctrl-C, Ctrl-\, SIGTERM and SIGHUP give the modes back and end the program by the same
// signal; Ctrl-Z gives them back and stops, and on resumption the pager's modes are set again.
#pragma once

#include "console/key_reader.h"
#include "console/screen_painter.h"

namespace tarnvell {

// Opens /dev/tty, keeps its modes, turns echo and line editing off (signal keys stay on) and
// installs the signal handlers. False when there is no controlling terminal to read keys from.
bool takeControllingTerminal();

// Gives the kept modes back and removes the handlers; nothing when the terminal was not taken.
void giveBackControllingTerminal();

// The key bytes of the terminal taken; a signal handled meanwhile interrupts a wait on them.
KeyBytes& terminalKeys();

// Brackets the writing of a paint, during which a signal that gives the modes back must also
// turn automatic wrapping on again.
void markPaintUnderWay(bool underWay);

// What happened since the last call: the program was resumed after a stop (the screen must be
// shown again), or the terminal's size changed.
struct TerminalNews {
  bool resumed = false;
  bool resized = false;
};
TerminalNews takeTerminalNews();

// The size of the terminal on standard output; 80x25 when it cannot be told.
TerminalSize terminalSize();

}  // namespace tarnvell
