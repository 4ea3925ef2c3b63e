// A loaded definition as the listing shows it: the settings and variables as plain lines,
// then one page per keyword statement, drawn as a small tree.
#pragma once

#include "console/console.h"
#include "console/output_sink.h"
#include "listing/page_pool.h"
#include "loader/definition.h"

namespace tarnvell {

struct DefinitionView {
  Definition definition;

  // Writes the listing, then the pages: through the pager on a terminal console, or, with
  // none, each drawn on a canvas in memory and written out as text, shared out as `pages` says.
  void show(OutputSink& sink, Console* terminal, const PageWork& pages = {}) const;
};

// The listing of settings and variables alone.
void writeListing(OutputSink& sink, const Definition& definition);

}  // namespace tarnvell
