// Where the reading goes on after a fault, when the load is to find more than the first: at
// the next line after the fault's that begins with '.', or with a setting keyword, vars or a
// variable's name followed by a blank or '=', read as the start of an item.
#pragma once

#include <string_view>

#include "loader/variable_table.h"

namespace tarnvell {

// Whether a line (its bytes, carriage returns dropped) may begin an item after a fault, with
// these variables declared.
bool resumesAt(std::string_view line, const VariableTable& variables);

}  // namespace tarnvell
