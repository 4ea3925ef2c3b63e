// The language server: reads the client's messages from one file descriptor, answers on
// another, until the client's `exit` or the end of the input. What stops it otherwise (a
// descriptor it cannot have, a client gone away) is told on `errFd`.
#pragma once

#include <unistd.h>

namespace tarnvell {

// Serves one client; returns the exit status: 0 after shutdown and exit, 1 after an exit
// without shutdown, the end of the input without exit, a failed read or write, or a
// descriptor or thread it could not have.
int serveLanguage(int inFd, int outFd, int errFd = STDERR_FILENO);

}  // namespace tarnvell
