// The fuzz target: one whole run (load, listing, pipe-mode pages) over each input, held in
// memory. The output is collected and dropped; the end of a run throws back to here, so that
// a report or a fault ends the input and not the fuzzing process.
#include <cstddef>
#include <cstdint>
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarnvell;
  std::string output;
  OutputSink& sink = out();
  sink.reset();
  sink.captureInto(&output);
  setRunEnder(throwRunEnded);
  try {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    checkDefinition("fuzz.def", std::make_unique<MemorySource>(std::move(bytes)), nullptr);
    endRun(0);
  } catch (const RunEnded&) {
  }
  sink.captureInto(nullptr);
  return 0;
}
