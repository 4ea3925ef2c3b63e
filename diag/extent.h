// The extent of what a diagnostic is about, on the line of its place: the name, the command,
// the unclosed value, the character. Reports underline it, the json report gives its end, the
// language server's ranges cover it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "diag/fault.h"

namespace tarnvell {

// Where an extent ends: just after its last byte, on the place's line.
struct PlaceEnd {
  std::uint64_t offset = 0;
  std::int64_t line = 1;
  std::int64_t column = 1;
};

// The bytes of the place's source line, from the place on, that each is about (0: none, at a
// line's end or the input's).
std::size_t faultExtent(const Fault& fault);
std::size_t warningExtent(const Warning& warning);
std::size_t noteExtent(const Note& note);

PlaceEnd endOf(const Place& place, std::size_t extent);

}  // namespace tarnvell
