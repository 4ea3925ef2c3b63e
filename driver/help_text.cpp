// The help text, kept within 80 columns; the warnings' lines and the pager's keys come from
// their one table each.
#include "driver/help_text.h"

#include "diag/warning_names.h"
#include "listing/pager_keys.h"

namespace tarnvell {

// Holds the fixed text for --version and puts together the text for --help. The help is a head and
// a tail kept as constants, with lines built from kWarningNames and the pager's key text set
// between them, so a warning added to that table appears in the help without an edit here. The
// order of the pieces matters, since the head ends with the heading of the warning list.
// runCommand writes either text to standard output and returns 0.
const char kVersionText[] =
    "tarnvell 1.00\n"
    "Copyright (c) 2026 The Tarnvell authors\n"
    "License MIT: the MIT License <https://opensource.org/licenses/MIT>\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// The defaults and limits told here are written by hand and have to change together with the code:
// the 8 CPUs with defaultJobs, the single fault with Options::maxErrors, and gnu under --check
// with parseCommandLine. The last line is the heading of the warning list, so helpText must append
// the warnings directly after it.
static const char kHelpHead[] =
    "Usage: tarnvell [OPTION]... FILE\n"
    "  or:  tarnvell --check [OPTION]... FILE...\n"
    "Check a definition file and show what it holds: its string settings and\n"
    "variables, then each keyword statement drawn as a small tree, one page per key\n"
    "press. With --check, check every FILE in turn and show nothing but what is\n"
    "wrong. A FILE of - is standard input.\n"
    "\n"
    "Options:\n"
    "  -c, --check          check only: no banner, listing or pages; a sound file\n"
    "                       prints nothing\n"
    "      --charset=SET    show the file's text in the UTF-8 view (utf-8: its\n"
    "                       characters as they are, laid out by columns) or as code\n"
    "                       page 437 glyphs (cp437); by default UTF-8 on a terminal\n"
    "                       whose locale uses it, and bytes unchanged into a pipe\n"
    "      --format=FORMAT  how faults are reported: classic (standard output; the\n"
    "                       default without --check), gnu (standard error,\n"
    "                       FILE:LINE:COLUMN; the default with --check), json (one\n"
    "                       JSON object per file and line, on standard output) or\n"
    "                       sarif (one SARIF 2.1.0 log for the run, on standard\n"
    "                       output)\n"
    "      --max-errors=N   report up to N faults of a file in the gnu and json\n"
    "                       formats, reading on after each (0: all; default 1)\n"
    "  -j, --jobs=N         read and draw on N threads (0 or 1: one); the default is\n"
    "                       the CPUs this process may run on, at most 8\n"
    "  -w                   show no warnings\n"
    "  -WNAME               show the warning NAME (after -w, say)\n"
    "  -Wno-NAME            do not show the warning NAME\n"
    "  -Werror              count every warning shown as a fault (in the classic\n"
    "                       format they are then shown on standard error)\n"
    "  -Wno-error           count warnings as warnings again (the default)\n"
    "      --stdin-name=NAME\n"
    "                       the name that reports give standard input (default: -)\n"
    "      --lsp            serve editors by the language server protocol on standard\n"
    "                       input and output\n"
    "  -h, --help           show this help and end\n"
    "  -V, --version        show the version and end\n"
    "\n"
    "Warnings, shown in the gnu and json formats (in the classic one with -Werror):\n";

// The statuses repeat what the run returns: 2 comes from refuseCommandLine, 255 from viewFile and
// checkNames. A new status there needs a line here.
static const char kHelpTail[] =
    "\n"
    "Exit status:\n"
    "  0    the file was sound (with --check: every file)\n"
    "  2    the command line was wrong\n"
    "  255  a file could not be opened or read, or held a fault, or a warning\n"
    "       counted as a fault, or the output could not be written\n"
    "\n"
    "Full documentation: man tarnvell (in the source tree: man -l man/tarnvell.1)\n"
    "Guide to writing definition files: /usr/share/doc/tarnvell/format.md\n"
    "(in the source tree: docs/format.md)\n"
    "\n"
    "Report bugs to: bugs@tarnvell.org\n"
    "Tarnvell home page: <https://tarnvell.org/>\n";

std::string helpText() {
  std::string text = kHelpHead;
  for (const WarningName& warning : kWarningNames) {
    std::string line = "  " + std::string(warning.name);
    // Pads to column 23, where the option descriptions above also start: "  swallowed-item" is 16
    // characters and gets 7 spaces. resize also cuts, so a name longer than 21 characters would
    // lose its end, and one of exactly 21 would touch its summary. A summary may have 57
    // characters before the line passes 80 columns.
    line.resize(23, ' ');
    text += line + std::string(warning.summary) + "\n";
  }
  // Each warning line has its own line end, so this one makes a blank line before the pager's
  // keys.
  return text + "\n" + kPagerKeysHelp + kHelpTail;
}

}  // namespace tarnvell
