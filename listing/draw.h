// The drawing of one keyword statement onto a console, with the event counter passed in, so
// that every thread that draws pages keeps a counter of its own.
#pragma once

#include <cstdint>
#include <string>

#include "console/console.h"
#include "console/screen.h"
#include "loader/definition.h"
#include "pattern/pattern_node.h"
#include "reader/arena.h"

namespace tarnvell {

// Draws a node and everything its linkOrder names, from (column, row); the alternatives of a
// choice part start at alignColumn. Each event mark shows eventCounter, which it then raises.
void drawNode(Console& console, const PatternNode* node, long long column, long long row,
              long long alignColumn, std::int64_t& eventCounter);

// Clears the screen, draws the statement of this root as its page (events from 1) and
// appends the page text, as a pipe receives it, to `page`.
void appendStatementPage(Screen& screen, const PatternNode* root, std::string& page);

// The same for statement i of the definition, its tree built in `arena`, which is reset first.
void appendStatementPage(const Definition& definition, std::size_t i, Screen& screen,
                         Arena& arena, std::string& page);

}  // namespace tarnvell
