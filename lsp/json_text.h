// JSON written straight into text, for the answers that walk a whole document (its symbols,
// tokens and folds): a tree of JSON values for each item of a large text would take many
// times the text's memory. Strings are written as the protocol's stream needs them: bytes
// that are not UTF-8 become U+FFFD.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lsp/positions.h"

namespace tarnvell::lsp {

// "text", escaped.
void appendJsonString(std::string& out, std::string_view text);
// {"line":L,"character":C}
void appendPosition(std::string& out, Position at);
// {"start":{..},"end":{..}} of two byte offsets.
void appendRange(std::string& out, const LineIndex& lines, std::uint64_t begin, std::uint64_t end);

}  // namespace tarnvell::lsp
