// A fault of the text form as a parser finds it: everything but its place's line, column and
// source line, which the anchor tells: a byte offset at or after the place whose line is known.
#pragma once

#include <cstdint>

#include "diag/fault.h"

namespace tarnvell {

struct FoundFault {
  Fault fault;  // place.offset set; the rest of the place is resolved from the held bytes
  std::uint64_t anchorOffset = 0;
  std::int64_t anchorLine = 1;
};

}  // namespace tarnvell
