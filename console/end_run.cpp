// The end of every run.
#include "console/end_run.h"

namespace tarnvell {

static RunCleanup runCleanup = nullptr;

// Replaces the cleanup set before; null leaves none.
void setRunCleanup(RunCleanup cleanup) { runCleanup = cleanup; }

void runCleanupOnly() {
  if (runCleanup != nullptr) runCleanup();
}

int finishRun(int status, RunSinks& sinks) {
  sinks.out.flush();
  sinks.errors.flush();
  // Asked only after both flushes, since a flush can itself fail; 255 replaces even a nonzero
  // status.
  return sinks.failed() ? 255 : status;
}

}  // namespace tarnvell
