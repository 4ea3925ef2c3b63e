// The pager's console on a real terminal: frames painted on it, and keys from /dev/tty.
#pragma once

#include <memory>

#include "console/console.h"
#include "console/output_sink.h"

namespace tarnvell {

// Whether the pages go to a terminal: standard output is one and TERM is set and not "dumb".
bool outputIsTerminal();

// Whether the character set of the locale that the environment names (LC_ALL, LC_CTYPE,
// LANG) is UTF-8; the program's own locale stays as it was.
bool localeUsesUtf8();

// The pager's console on the terminal, painted through `sink` (standard output's); none when
// standard output is not a terminal. `utf8`: the terminal shows UTF-8 text.
std::unique_ptr<Console> openTerminalConsole(OutputSink& sink, bool utf8 = false);

}  // namespace tarnvell
