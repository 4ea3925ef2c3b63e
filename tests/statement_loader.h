// Loads a sound definition from memory for unit tests that look at its trees or draw them;
// the name line that the load writes is dropped.
#pragma once

#include <cstddef>
#include <string>

#include "loader/definition.h"

namespace tarnvell::test {

// `contents` must load without a fault (a fault would end the test process).
void loadQuietly(Definition& view, const std::string& contents, std::size_t piece = 0);

}  // namespace tarnvell::test
