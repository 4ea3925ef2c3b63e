// The terminal console (to be completed by the pager work: until then pages go out as text).
#include "console/terminal.h"

namespace tarnvell {

bool outputIsTerminal() { return false; }

std::unique_ptr<Console> openTerminalConsole() { return nullptr; }

}  // namespace tarnvell
