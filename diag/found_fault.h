// A fault or a warning as a parser finds it, before the loader resolves its place (line,
// column, source line) from the file's bytes. The anchor is a byte offset at or after the
// place whose line is known, so that the place's line is found by counting back from it.
#pragma once

#include <cstdint>

#include "diag/fault.h"

namespace tarnvell {

struct FoundFault {
  Fault fault;  // everything but the quote of a file-quoting fault and place's line and column
  bool quoteFromFile = false;  // the classic quote is the file from place.offset to its line end
  std::uint64_t anchorOffset = 0;
  std::int64_t anchorLine = 1;
};

struct FoundWarning {
  Warning warning;  // name, message and place.offset
  std::uint64_t anchorOffset = 0;
  std::int64_t anchorLine = 1;
};

}  // namespace tarnvell
