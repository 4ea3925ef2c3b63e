// The statement pages of a loaded definition: each page drawn on demand from the statement's
// kept bytes, and the search through a statement's node texts.
#include "listing/statement_pages.h"

#include <string>

#include "listing/draw.h"

namespace tarnvell {

namespace {

// A node's text with its wildcard codes written back as the source writes them.
std::string_view sourceForm(std::string_view text, std::string& scratch) {
  if (text.find_first_of("\x01\x02\x03") == std::string_view::npos) return text;
  scratch.clear();
  for (char c : text) {
    switch (static_cast<unsigned char>(c)) {
      case kWildDollar: scratch += "?$"; break;
      case kWildDots: scratch += "..."; break;
      case kWildStar: scratch += "?*"; break;
      default: scratch += c; break;
    }
  }
  return scratch;
}

}  // namespace

const PatternNode* DefinitionPages::tree(std::size_t i) const {
  arena_.reset();
  return definition_.statementTree(i, arena_, false);
}

void DefinitionPages::draw(std::size_t i, Canvas& canvas) const { drawStatement(canvas, tree(i)); }

bool DefinitionPages::sourceHolds(std::size_t i, std::string_view text) const {
  std::vector<const PatternNode*> waiting{tree(i)};
  std::string scratch;
  while (!waiting.empty()) {
    const PatternNode* node = waiting.back();
    waiting.pop_back();
    if (node->hasText() && sourceForm(node->textView(), scratch).find(text) != std::string_view::npos) {
      return true;
    }
    for (int link = 0; link < 5; ++link) {
      SlotKind kind = node->linkOrder[link];
      if (kind == SlotKind::Free) break;
      if (kind == SlotKind::Event || node->linkAt(link) == nullptr) continue;
      waiting.push_back(static_cast<const PatternNode*>(node->linkAt(link)));
    }
  }
  return false;
}

}  // namespace tarnvell
