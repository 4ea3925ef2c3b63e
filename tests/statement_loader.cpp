// Loading a definition from memory for the unit tests.
#include "tests/statement_loader.h"

#include <memory>

#include "reader/byte_source.h"

namespace tarnvell::test {

void loadQuietly(Definition& view, const std::string& contents, std::size_t piece) {
  view.load(std::make_unique<MemorySource>(contents, piece));
}

}  // namespace tarnvell::test
