// A loaded definition as the listing shows it: the settings and variables as plain lines,
// then one page per keyword statement, drawn as a small tree.
#pragma once

#include <cstdint>

#include "console/canvas.h"
#include "console/console.h"
#include "pattern/pattern_node.h"
#include "listing/page_pool.h"
#include "loader/definition.h"

namespace tarnvell {

struct DefinitionView : Definition {
  // The number the next event drawn on the current page shows; 1 at the start of every page.
  std::int64_t eventCounter = 1;

  // Writes the listing, then the pages: through the pager on a terminal console, or, with
  // none, each drawn on a canvas in memory and written out as text, shared out as `pages` says.
  void show(Console* terminal, const PageWork& pages = {});

  // Draws a node and everything its linkOrder names, from (column, row); the alternatives of
  // a choice part start at alignColumn.
  void drawNode(Canvas& canvas, const PatternNode* node, long long column, long long row,
                long long alignColumn);
};

// The listing of settings and variables alone.
void writeListing(const Definition& definition);

}  // namespace tarnvell
