// Finding what stands at a byte offset of a checked text: the item, the statement's root
// (the setting keywords, with what each sets, are the setting line reader's).
#pragma once

#include <cstdint>
#include <string_view>

#include "loader/setting_line.h"
#include "lsp/checked_text.h"

namespace tarnvell::lsp {

// The item whose bytes hold the offset, or null.
const ItemSpan* itemAt(const Outline& outline, std::uint64_t offset);
// The root of the statement item `item` (one of outline.items), built in `arena`, or null
// when it was not read.
const PatternNode* statementRoot(const CheckedText& checked, const ItemSpan& item, Arena& arena);


}  // namespace tarnvell::lsp
