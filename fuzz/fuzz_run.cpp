// The fuzz target: whole runs (load, listing, pipe-mode pages) over each input, held in
// memory, on one thread and on several, and in the UTF-8 view, then the same input loaded
// with warnings, read on after every fault, and written as gnu and json reports, again on one
// thread and on several. Every run returns its status here and writes only into memory; the
// threads are one team kept for every input. A json line that does not parse back, or runs
// on one thread and on several that differ, are a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "console/output_sink.h"
#include "console/utf8_text.h"
#include "diag/gnu_report.h"
#include "diag/json_report.h"
#include "driver/run.h"
#include "loader/definition.h"
#include "loader/thread_team.h"
#include "reader/byte_source.h"

namespace {

// The threads of every run on several, started once.
tarnvell::ThreadTeam& team() {
  static tarnvell::ThreadTeam* kept = new tarnvell::ThreadTeam(4);  // NOLINT: lives to the end
  return *kept;
}

struct Run {
  std::string output;
  int status = 0;
};

// `utf8`: the output in the UTF-8 view (--charset=utf-8), the pages in the UTF-8 layout.
Run runOnce(const std::uint8_t* data, std::size_t size, unsigned jobs, bool utf8) {
  using namespace tarnvell;
  Run run;
  OutputSink out(-1);
  OutputSink errors(-1);
  out.captureInto(&run.output);
  errors.captureInto(&run.output);
  out.setUtf8(utf8);
  errors.setUtf8(utf8);
  RunSinks sinks{out, errors};
  std::string bytes(reinterpret_cast<const char*>(data), size);
  LoadOptions options;
  options.jobs = static_cast<int>(jobs);
  if (jobs > 1) {
    options.chunkBytes = 16 + size / 16;  // some 16 chunks, so that threads check
    options.team = &team();
  }
  run.status = viewDefinition(sinks, "fuzz.def", std::make_unique<MemorySource>(std::move(bytes)),
                              nullptr, options, jobs == 1 ? 256 : 1);
  return run;
}

// The gnu report of a load that reads on after every fault; every fix-it lies in the file.
std::string reportOnce(const std::uint8_t* data, std::size_t size, unsigned jobs) {
  using namespace tarnvell;
  Definition definition;
  LoadOptions options;
  options.warnings = true;
  options.maxFaults = 0;
  options.jobs = static_cast<int>(jobs);
  if (jobs > 1) {
    options.chunkBytes = 16 + size / 16;
    options.team = &team();
  }
  std::string bytes(reinterpret_cast<const char*>(data), size);
  // The name holds the input's first bytes, so that names which are no UTF-8 are written too.
  std::string name = bytes.substr(0, 8);
  Diagnostics found = definition.load(std::make_unique<MemorySource>(std::move(bytes)), options);
  auto inFile = [&](const std::vector<FixIt>& fixIts) {
    for (const FixIt& fixIt : fixIts) {
      if (fixIt.offset > size || fixIt.length > size - fixIt.offset) std::abort();
    }
  };
  inFileOrder(found, [&](const Warning& warning) { inFile(warning.fixIts); },
              [&](const Fault& fault) { inFile(fault.fixIts); });
  std::string gnu;
  OutputSink sink(-1);
  sink.captureInto(&gnu);
  writeGnuDiagnostics(sink, name, found);
  sink.flush();
  DefinitionCounts counts{static_cast<std::int64_t>(definition.statementCount()),
                          static_cast<std::int64_t>(definition.eventCount),
                          definition.variables.count()};
  std::string line = jsonReportLine(name, found, found.sound() ? &counts : nullptr);
  if (line.empty() || line.back() != '\n' || !nlohmann::json::accept(line)) std::abort();
  return gnu + line;
}

// Which of the costlier comparisons an input gets, from a hash of its bytes, so that an input
// costs about two runs and every mutation may pick another.
unsigned choiceFor(const std::uint8_t* data, std::size_t size) {
  std::uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
  return hash % 4;
}

}  // namespace

// Once on one thread; then one of: the run checked in chunks and drawn a statement at a time
// on the team's threads, the report of a load that reads on (on one thread and on the team's),
// that report alone, or the UTF-8 view. Any difference between two that must agree aborts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Run alone = runOnce(data, size, 1, false);
  switch (choiceFor(data, size)) {
    case 0: {
      Run threaded = runOnce(data, size, 4, false);
      if (alone.status != threaded.status || alone.output != threaded.output) std::abort();
      break;
    }
    case 1:
      if (reportOnce(data, size, 4) != reportOnce(data, size, 1)) std::abort();
      break;
    case 2:
      reportOnce(data, size, 1);
      break;
    default: {
      // The same status, and text that is all well-formed UTF-8.
      Run shown = runOnce(data, size, 1, true);
      if (shown.status != alone.status) std::abort();
      for (std::size_t at = 0; at < shown.output.size();) {
        std::size_t length = tarnvell::utf8SequenceLength(shown.output, at);
        if (length == 0) std::abort();
        at += length;
      }
      break;
    }
  }
  return 0;
}
