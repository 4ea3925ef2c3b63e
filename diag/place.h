// The place of a fault or a warning, resolved from the bytes the reader still holds: the
// line, the column by the GNU rule, the source line that a report shows; and the classic
// quote of a fault that quotes the file.
#pragma once

#include <cstdint>
#include <string>

#include "diag/fault.h"
#include "reader/line_reader.h"

namespace tarnvell {

// The place at `offset` (held), whose line is told by an anchor: a held offset and its line.
Place placeIn(LineReader& reader, std::uint64_t offset, std::uint64_t anchorOffset,
              std::int64_t anchorLine);

// The file from `offset` to the end of its line, carriage returns dropped.
std::string quoteFrom(LineReader& reader, std::uint64_t offset);

}  // namespace tarnvell
