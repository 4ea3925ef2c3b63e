// Resolving the places of faults and warnings from the file's bytes: the line, the column by
// the GNU rule, and the source line that a report shows; and the classic quote of a fault.
#pragma once

#include <optional>
#include <vector>

#include "diag/found_fault.h"
#include "reader/line_reader.h"

namespace tarnvell {

// The place at `offset`, whose line is told by an anchor at or after it.
Place placeOf(ByteSource& source, std::uint64_t offset, std::uint64_t anchorOffset,
              std::int64_t anchorLine);

// The fault with its place resolved and, for the reader form, its quote read from the file.
Fault resolveFault(LineReader& reader, FoundFault found);

// The warnings in file order with their places resolved; none after the fault's place.
std::vector<Warning> resolveWarnings(LineReader& reader, std::vector<FoundWarning> found,
                                     const std::optional<Fault>& fault);

}  // namespace tarnvell
