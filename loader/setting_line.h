// Setting lines: a name, '=' and a value. A value line sets a variable, a `vars` line declares
// variables, and the eight setting keywords store string settings.
#pragma once

#include <cstdint>

#include "action/parse_context.h"
#include "loader/definition.h"

namespace tarnvell {

// Reads one setting line, its line end included; the reader stands at its first character.
// False at a fault, which the context then holds.
bool readSettingLine(Definition& definition, ParseContext& context, std::int64_t line);

}  // namespace tarnvell
