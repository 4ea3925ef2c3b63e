// The end of every run.
#include "console/end_run.h"

#include <cstdlib>

#include "console/output_sink.h"

namespace tarnvell {

static RunEnder runEnder = nullptr;
static RunCleanup runCleanup = nullptr;
static bool ending = false;

void setRunEnder(RunEnder ender) { runEnder = ender; }
void setRunCleanup(RunCleanup cleanup) { runCleanup = cleanup; }

void runCleanupOnly() {
  if (runCleanup != nullptr) runCleanup();
}

void endRun(int status) {
  // A failed flush calls endRun again; the second call must not flush once more.
  if (!ending) {
    ending = true;
    out().flush();
    errorOutput().flush();
  }
  ending = false;
  if (out().failed() || errorOutput().failed()) status = 255;
  if (runCleanup != nullptr) runCleanup();
  if (runEnder != nullptr) runEnder(status);
  std::exit(status);
}

}  // namespace tarnvell
