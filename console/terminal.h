// The pager's console on a real terminal: frames painted on it, and keys from /dev/tty.
#pragma once

#include <memory>

#include "console/console.h"
#include "console/output_sink.h"

namespace tarnvell {

// Whether the pages go to a terminal: standard output is one and TERM is set and not "dumb".
bool outputIsTerminal();

// The pager's console on the terminal, painted through `sink` (standard output's); none when
// standard output is not a terminal.
std::unique_ptr<Console> openTerminalConsole(OutputSink& sink);

}  // namespace tarnvell
