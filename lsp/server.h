// The language server: reads the client's messages from one file descriptor, answers on
// another, until the client's `exit` or the end of the input.
#pragma once

namespace tarnvell {

// Serves one client; returns the exit status: 0 after shutdown and exit, 1 after an exit
// without shutdown, the end of the input without exit, or a failed write.
int serveLanguage(int inFd, int outFd);

}  // namespace tarnvell
