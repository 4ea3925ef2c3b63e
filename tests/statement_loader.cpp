// Loading a definition from memory with its output captured and thrown away.
#include "tests/statement_loader.h"

#include <memory>

#include "console/output_sink.h"
#include "reader/byte_source.h"

namespace tarnvell::test {

void loadQuietly(Definition& view, const std::string& contents, std::size_t piece) {
  std::string written;
  OutputSink& sink = out();
  sink.reset();
  sink.captureInto(&written);
  view.load(std::make_unique<MemorySource>(contents, piece));
  sink.reset();
  sink.captureInto(nullptr);
}

}  // namespace tarnvell::test
