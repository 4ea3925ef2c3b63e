// The one way a run ends: output flushed, the terminal given back, then the exit status.
// Tests and the fuzz target replace the final step so that a run can end inside a process.
#pragma once

namespace tarnvell {

// Ends the run with the given exit status (255 when standard output or standard error
// failed). Never returns.
[[noreturn]] void endRun(int status);

// What endRun does last, after flushing; the default ends the process. A replacement may throw.
using RunEnder = void (*)(int status);
void setRunEnder(RunEnder ender);

// Called by endRun before the exit, to give the terminal back; none by default.
using RunCleanup = void (*)();
void setRunCleanup(RunCleanup cleanup);
// Runs that cleanup alone, for an ending that takes no other step of endRun.
void runCleanupOnly();

}  // namespace tarnvell
