// Loads a sound definition from memory for unit tests that look at its trees or draw them.
#pragma once

#include <cstddef>
#include <string>

#include "loader/definition.h"

namespace tarnvell::test {

// `contents` must load without a fault.
void loadQuietly(Definition& view, const std::string& contents, std::size_t piece = 0);

}  // namespace tarnvell::test
