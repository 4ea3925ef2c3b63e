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

// The names a setting line may begin with besides a variable's: the eight keywords of string
// settings, each with the first setting slot it fills, and `vars` (no slot), last; with what
// a line of each name sets, in a sentence, for an editor.
struct SettingKeyword {
  std::string_view name;
  int firstSlot;
  std::string_view sets;
};
constexpr int kDeclaresVariables = -1;  // the slot of `vars`
extern const SettingKeyword kSettingKeywords[9];
// The keyword of that name (`vars` included), or null.
const SettingKeyword* settingKeyword(std::string_view name);
// Whether the name is a setting keyword or `vars`.
inline bool isSettingKeyword(std::string_view name) { return settingKeyword(name) != nullptr; }

// Reads one setting line, its line end included; the reader stands at its first character.
// The line's name goes into `nameCopy` and the place of each variable it declares into
// `declaredAt`, when they are given. False at a fault, which the context then holds.
bool readSettingLine(Definition& definition, ParseContext& context, std::int64_t line,
                     std::string* nameCopy, std::vector<Place>* declaredAt);

}  // namespace tarnvell
