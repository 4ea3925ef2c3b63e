// The keyword statement parser: reads one statement, from the character after its leading
// '.' up to its top-level "?.", into a tree of pattern nodes, and tells an outline that asks
// what it read (runs of text, wildcards, escapes, part commands, events).
#pragma once

#include <cstdint>

#include "parse/parse_context.h"
#include "pattern/pattern_node.h"
#include "pattern/tree_log.h"

namespace tarnvell {

// Parts nest at most this deep; the "?(" or "?[" that would open one deeper is error 0.
constexpr int kMaxPartDepth = 1000;

// Reads the statement that began on `statementLine` and checks it; when the context builds,
// fills `first` (a fresh root) with its tree, else `first` is null. With `steps`, appends
// the steps that build its tree to them. On return the reader yields "?." again; false at a
// fault, which the context then holds.
bool parsePatternPart(ParseContext& context, PatternNode* first, std::int64_t statementLine,
                      TreeSteps* steps = nullptr);

}  // namespace tarnvell
