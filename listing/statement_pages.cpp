// The statement pages of a loaded definition: each page drawn on demand from the statement's
// kept bytes, and the search through those bytes.
#include "listing/statement_pages.h"

#include <string>

#include "listing/draw.h"

namespace tarnvell {

const PatternNode* DefinitionPages::tree(std::size_t i) const {
  arena_.reset();
  return definition_.statementTree(i, arena_, false);
}

void DefinitionPages::draw(std::size_t i, Canvas& canvas) const { drawStatement(canvas, tree(i)); }

bool DefinitionPages::sourceHolds(std::size_t i, std::string_view text) const {
  return definition_.statements.bytes(i).find(text) != std::string_view::npos;
}

}  // namespace tarnvell
