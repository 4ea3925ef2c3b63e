// Where the reading goes on after a fault, when the load is to find more than the first: at
// the next line after the fault's that begins with '.', or with a word followed by a blank,
// '=' or ':', read as the start of an item (so that a misspelt setting keyword after a fault
// is still reported).
#pragma once

#include <string_view>


namespace tarnvell {

// Whether a line (its bytes, carriage returns dropped) may begin an item after a fault.
bool resumesAt(std::string_view line);

}  // namespace tarnvell
