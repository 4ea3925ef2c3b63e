// tarnvell FILE: checks a definition file and shows what it holds.
#include <cstdlib>
#include <unistd.h>

#include "console/output_sink.h"
#include "driver/run.h"

int main(int argc, char** argv) {
  tarnvell::OutputSink out(STDOUT_FILENO);
  tarnvell::OutputSink errors(STDERR_FILENO);
  tarnvell::RunSinks sinks{out, errors};
  tarnvell::Standing standing;
  int status = tarnvell::runTarnvell(argc, argv, sinks, standing);
  // What the run left standing is taken down by the process's end, not destroyed here.
  std::exit(status);
}
