// Lookups over the outline, whose items are in file order and never overlap.
#include "lsp/item_lookup.h"

#include <algorithm>

namespace tarnvell::lsp {

const ItemSpan* itemAt(const Outline& outline, std::uint64_t offset) {
  auto after = std::upper_bound(outline.items.begin(), outline.items.end(), offset,
                                [](std::uint64_t at, const ItemSpan& item) { return at < item.begin; });
  if (after == outline.items.begin()) return nullptr;
  const ItemSpan& item = *(after - 1);
  return offset < item.end ? &item : nullptr;
}

const PatternNode* statementRoot(const CheckedText& checked, const ItemSpan& item, Arena& arena) {
  // Only a statement read whole is an item: one that a fault cut short has none, and the
  // items after it were read from where the check resumed.
  // The variables declared before it, as the check saw them.
  class DeclaredBefore final : public VariableLookup {
   public:
    DeclaredBefore(const Outline& outline, std::uint64_t offset) : outline_(outline), offset_(offset) {}
    int find(std::string_view name) const override {
      for (const VariableSpan& variable : outline_.variables) {
        bool before = variable.nameOffset == ~std::uint64_t{0} || variable.nameOffset < offset_;
        if (before && variable.name == name) return variable.index;
      }
      return kNone;
    }

   private:
    const Outline& outline_;
    std::uint64_t offset_;
  } variables(checked.outline, item.begin);
  std::string_view bytes = checked.text.substr(item.begin + 1, item.end - item.begin - 1);
  return Definition::treeOf(bytes, variables, item.line, arena, false);
}

}  // namespace tarnvell::lsp
