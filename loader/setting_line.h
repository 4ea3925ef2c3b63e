// Setting lines: a name, '=' and a value. A value line sets a variable, a `vars` line declares
// variables, and the eight setting keywords store string settings.
#pragma once

#include <cstdint>

#include "loader/definition.h"

namespace tarnvell {

// Reads one setting line, its line end included; the reader stands at its first character.
void readSettingLine(Definition& definition, std::int64_t line);

}  // namespace tarnvell
