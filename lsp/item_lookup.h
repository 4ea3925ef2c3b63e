// Finding what stands at a byte offset of a checked text: the item, the statement's root,
// the setting keyword.
#pragma once

#include <cstdint>
#include <string_view>

#include "lsp/checked_text.h"

namespace tarnvell::lsp {

// The item whose bytes hold the offset, or null.
const ItemSpan* itemAt(const Outline& outline, std::uint64_t offset);
// The root of the statement item `item` (one of outline.items), built in `arena`, or null
// when it was not read.
const PatternNode* statementRoot(const CheckedText& checked, const ItemSpan& item, Arena& arena);

struct SettingKeyword {
  std::string_view name;
  std::string_view sets;  // what a line of this name sets, in a sentence
};
// The keywords of setting lines that store strings, and `vars`.
extern const SettingKeyword kSettingKeywords[9];
// The keyword of that name, or null.
const SettingKeyword* settingKeyword(std::string_view name);

}  // namespace tarnvell::lsp
