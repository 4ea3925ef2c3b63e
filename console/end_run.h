// How a run ends. An ordinary run returns its status to main, which ends the process after
// finishRun; the out-of-memory ending and the signals that end the process give the terminal
// back through the one cleanup registered here.
#pragma once

#include "console/output_sink.h"

namespace tarnvell {

// Flushes both sinks and gives the run's status, 255 when standard output or standard error
// failed during the run.
int finishRun(int status, RunSinks& sinks);

// Called by an ending that does not return to main, to give the terminal back; none by
// default.
using RunCleanup = void (*)();
void setRunCleanup(RunCleanup cleanup);
// Runs that cleanup, if any.
void runCleanupOnly();

}  // namespace tarnvell
