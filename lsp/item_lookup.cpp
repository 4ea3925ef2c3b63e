// Lookups over the outline, whose items are in file order and never overlap.
#include "lsp/item_lookup.h"

#include <algorithm>

namespace tarnvell::lsp {

const SettingKeyword kSettingKeywords[9] = {
    {"stringchar", "Sets the String Character: the language's string characters, one or two."},
    {"onelinecomm", "Sets the One Line Comment: the marker that starts a comment to the end of the line."},
    {"startblockcomm", "Sets the Start Comment Block: the marker that opens a comment block."},
    {"endblockcomm", "Sets the End Comment Block: the marker that closes a comment block."},
    {"endstatement", "Sets the End Statement: the text that ends a statement."},
    {"startblock", "Sets the Start Block: the markers that open a block, one or two."},
    {"endblock", "Sets the End Block: the markers that close a block, one or two."},
    {"duplicate", "Sets the Duplicate Character."},
    {"vars", "Declares numeric variables, numbered from 2 in the order given (tabs is 0, spaces 1)."},
};

const SettingKeyword* settingKeyword(std::string_view name) {
  for (const SettingKeyword& keyword : kSettingKeywords) {
    if (keyword.name == name) return &keyword;
  }
  return nullptr;
}

const ItemSpan* itemAt(const Outline& outline, std::uint64_t offset) {
  auto after = std::upper_bound(outline.items.begin(), outline.items.end(), offset,
                                [](std::uint64_t at, const ItemSpan& item) { return at < item.begin; });
  if (after == outline.items.begin()) return nullptr;
  const ItemSpan& item = *(after - 1);
  return offset < item.end ? &item : nullptr;
}

const PatternNode* statementRoot(const CheckedText& checked, const ItemSpan& item) {
  // A statement that the fault cut short was not read whole: it is not drawn.
  const std::optional<Fault>& fault = checked.diagnostics.fault;
  if (fault && item.end > fault->place.offset) return nullptr;
  const std::vector<ItemSpan>& items = checked.outline.items;
  std::size_t before = 0;
  for (const ItemSpan* at = items.data(); at != &item; ++at) {
    if (at->kind == ItemKind::Statement) ++before;
  }
  return before < checked.statements.size() ? checked.statements[before] : nullptr;
}

}  // namespace tarnvell::lsp
