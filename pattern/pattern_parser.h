// The keyword statement parser: reads one statement, from the character after its leading
// '.' up to its top-level "?.", into a tree of pattern nodes.
#pragma once

#include "pattern/pattern_node.h"
#include "loader/definition.h"

namespace tarnvell {

enum class ParseMode { Sequence = 0, Choice = 1 };

// Parts nest at most this deep; the "?(" or "?[" that would open one deeper is error 0.
constexpr int kMaxPartDepth = 1000;

// Fills `first` (a fresh root) with the statement. On return the reader yields "?." again.
void parsePatternPart(Definition& definition, PatternNode* first, ParseMode mode);

}  // namespace tarnvell
