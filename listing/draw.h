// The drawing of one keyword statement onto a canvas, with the event counter passed in, so
// that every thread that draws pages keeps a counter of its own.
#pragma once

#include <cstdint>
#include <string>

#include "console/canvas.h"
#include "loader/definition.h"
#include "pattern/pattern_node.h"
#include "reader/arena.h"

namespace tarnvell {

// Draws a node and everything its linkOrder names, from (column, row); the alternatives of a
// choice part start at alignColumn. Each event mark shows eventCounter, which it then raises.
void drawNode(Canvas& canvas, const PatternNode* node, long long column, long long row,
              long long alignColumn, std::int64_t& eventCounter);

// Clears the canvas and draws the statement of this root on it, events from 1.
void drawStatement(Canvas& canvas, const PatternNode* root);

// Draws the statement of this root as its page and appends the page text, as a pipe
// receives it, to `page`.
void appendStatementPage(Canvas& canvas, const PatternNode* root, std::string& page);

// The same for statement i of the definition, its tree built in `arena`, which is reset first;
// the long runs of blanks that begin its rows are counted, not stored.
void appendStatementPage(const Definition& definition, std::size_t i, Canvas& canvas,
                         Arena& arena, SpacedText& page);

}  // namespace tarnvell
