// The action language: reading an action text from the file and compiling it into records.
#pragma once

#include <cstdint>
#include <string_view>

#include "action/records.h"
#include "reader/arena.h"
#include "loader/definition.h"
#include "loader/variable_table.h"

namespace tarnvell {

// Reads the action text at the reader up to the first '.' outside double quotes (consumed) or
// the end of the input, creates a new event in the empty `link` and compiles the text into it.
EventNode* readActions(Definition& definition, EventNode** link);

// Appends the records of `text` to the event; every fault is reported with `line`.
void compileActions(EventNode& event, std::string_view text, const VariableTable& variables,
                    Arena& arena, std::int64_t line);

}  // namespace tarnvell
