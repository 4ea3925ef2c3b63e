// Variables by place: which one a use, a vars line or a value line names, and the jump from
// there to its name in the vars line.
#include "lsp/features.h"
#include "lsp/item_lookup.h"

namespace tarnvell::lsp {

namespace {

constexpr std::uint64_t kNoPlace = ~std::uint64_t{0};

int positionOfIndex(const Outline& outline, int index) {
  for (std::size_t i = 0; i < outline.variables.size(); ++i) {
    if (outline.variables[i].index == index) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

NamedVariable variableAt(const CheckedText& checked, std::uint64_t offset) {
  const Outline& outline = checked.outline;
  for (const VariableUse& use : outline.uses) {
    if (offset >= use.offset && offset < use.offset + use.length) {
      return {positionOfIndex(outline, use.index), use.offset, use.offset + use.length};
    }
  }
  for (std::size_t i = 0; i < outline.variables.size(); ++i) {
    const VariableSpan& variable = outline.variables[i];
    if (variable.nameOffset != kNoPlace && offset >= variable.nameOffset &&
        offset < variable.nameOffset + variable.name.size()) {
      return {static_cast<int>(i), variable.nameOffset, variable.nameOffset + variable.name.size()};
    }
  }
  // A value line names its variable first.
  const ItemSpan* item = itemAt(outline, offset);
  if (item != nullptr && item->kind == ItemKind::Setting && offset < item->begin + item->name.size()) {
    for (std::size_t i = 0; i < outline.variables.size(); ++i) {
      if (outline.variables[i].name == item->name) {
        return {static_cast<int>(i), item->begin, item->begin + item->name.size()};
      }
    }
  }
  return {};
}

nlohmann::json definitionAt(const CheckedText& checked, Position at, const std::string& uri) {
  NamedVariable named = variableAt(checked, checked.lines.offset(at));
  if (named.variable < 0) return nullptr;
  const VariableSpan& span = checked.outline.variables[static_cast<std::size_t>(named.variable)];
  if (span.nameOffset == kNoPlace) return nullptr;
  return {{"uri", uri}, {"range", rangeOf(checked.lines, span.nameOffset, span.nameOffset + span.name.size())}};
}

}  // namespace tarnvell::lsp
