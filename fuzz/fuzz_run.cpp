// The fuzz target: one whole run (load, listing, pipe-mode pages) over each input, held in
// memory, done three times: with the loader reading everything itself, and with its '.' items
// read beside it in batches of two, on the loader's thread and on two worker threads. The
// outputs and statuses must be the same and no side reading may part from the loader's;
// anything else aborts. The end of a run throws back to here, so
// that a report or a fault ends the input and not the fuzzing process.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "console/end_run.h"
#include "console/output_sink.h"
#include "driver/run.h"
#include "reader/byte_source.h"
#include "loader/item_pool.h"

namespace {

struct RunEnded {
  int status;
};

[[noreturn]] void throwRunEnded(int status) { throw RunEnded{status}; }

struct Run {
  std::string output;
  int status = 0;
};

Run runOnce(const std::uint8_t* data, std::size_t size, std::uint64_t sideFrom, int workers) {
  using namespace tarnvell;
  Run run;
  sideReading().from = sideFrom;
  sideReading().workers = workers;
  sideReading().batchItems = 2;  // so that short inputs make many batches
  OutputSink& sink = out();
  sink.reset();
  sink.captureInto(&run.output);
  setRunEnder(throwRunEnded);
  try {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    checkDefinition("fuzz.def", std::make_unique<MemorySource>(std::move(bytes)), nullptr);
    endRun(0);
  } catch (const RunEnded& ended) {
    run.status = ended.status;
  }
  sink.captureInto(nullptr);
  return run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Run alone = runOnce(data, size, ~std::uint64_t{0}, 0);
  for (int workers : {0, 2}) {
    Run beside = runOnce(data, size, 0, workers);
    if (alone.output != beside.output || alone.status != beside.status ||
        tarnvell::sideReading().parted != 0) {
      std::abort();
    }
  }
  return 0;
}
