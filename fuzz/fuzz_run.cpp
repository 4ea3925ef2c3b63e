// The fuzz target: whole runs (load, listing, pipe-mode pages) over each input, held in
// memory, on one thread and on several. The end of a run throws back to here, so that a report or a fault ends the input and
// not the fuzzing process.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "console/end_run.h"
#include "console/output_sink.h"
#include "driver/run.h"
#include "reader/byte_source.h"

namespace {

struct RunEnded {
  int status;
};

[[noreturn]] void throwRunEnded(int status) { throw RunEnded{status}; }

struct Run {
  std::string output;
  int status = 0;
};

Run runOnce(const std::uint8_t* data, std::size_t size, unsigned jobs) {
  using namespace tarnvell;
  Run run;
  OutputSink& sink = out();
  sink.reset();
  sink.captureInto(&run.output);
  setRunEnder(throwRunEnded);
  try {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    LoadOptions options;
    options.jobs = jobs;
    if (jobs > 1) options.chunkBytes = 16 + size / 16;  // some 16 chunks, so that threads check
    checkDefinition("fuzz.def", std::make_unique<MemorySource>(std::move(bytes)), nullptr,
                    options, jobs == 1 ? 256 : 1);
    endRun(0);
  } catch (const RunEnded& ended) {
    run.status = ended.status;
  }
  sink.captureInto(nullptr);
  return run;
}

}  // namespace

// Once on one thread and once checked in chunks and drawn a statement at a time on real
// threads: any difference between the two aborts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Run alone = runOnce(data, size, 1);
  Run threaded = runOnce(data, size, 4);
  if (alone.status != threaded.status || alone.output != threaded.output) std::abort();
  return 0;
}
