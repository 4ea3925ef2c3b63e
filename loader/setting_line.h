// Setting lines: a name, '=' and a value. A value line sets a variable, a `vars` line declares
// variables, and the eight setting keywords store string settings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "parse/parse_context.h"
#include "loader/definition.h"

namespace tarnvell {

// Reads one setting line, its line end included; the reader stands at its first character.
// The line's name goes into `nameCopy` and the place of each variable it declares into
// `declaredAt`, when they are given. False at a fault, which the context then holds.
// Whether the name is one of the eight setting keywords (stringchar, onelinecomm, ...).
bool isSettingKeyword(std::string_view name);

bool readSettingLine(Definition& definition, ParseContext& context, std::int64_t line,
                     std::string* nameCopy, std::vector<Place>* declaredAt);

}  // namespace tarnvell
