// Variables by place: which one a use, a vars line or a value line names, the jump from there
// to its name in the vars line, every place that names it (references, highlights), and its
// rename.
#include <algorithm>

#include "action/action_compiler.h"
#include "lsp/features.h"
#include "lsp/item_lookup.h"
#include "reader/char_class.h"

namespace tarnvell::lsp {

namespace {

// The nameOffset of a variable with no name in the text. Such a variable is still found from its
// uses and value lines, but it has no place to jump to, gives no declaration occurrence and cannot
// be renamed.
constexpr std::uint64_t kNoPlace = ~std::uint64_t{0};

// A use carries the variable's `index`, while NamedVariable and occurrencesOf count by place in
// outline.variables. This turns the first into the second by a linear scan; -1 when no variable
// has that index, which callers take as no variable there.
int positionOfIndex(const Outline& outline, int index) {
  for (std::size_t i = 0; i < outline.variables.size(); ++i) {
    if (outline.variables[i].index == index) return static_cast<int>(i);
  }
  return -1;
}

// Looks through the uses, then the declared names, then the value line that holds the offset, and
// the first hit wins. Ranges are half open: a use at 40 of length 5 answers for 40 to 44, and 45
// is left to variableAt.
NamedVariable variableJustAt(const CheckedText& checked, std::uint64_t offset) {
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
  // Only the name at the item's start counts, not the value after it. A setting whose name is no
  // variable's falls through to the empty answer.
  if (item != nullptr && item->kind == ItemKind::Setting && offset < item->begin + item->name.size()) {
    for (std::size_t i = 0; i < outline.variables.size(); ++i) {
      if (outline.variables[i].name == item->name) {
        return {static_cast<int>(i), item->begin, item->begin + item->name.size()};
      }
    }
  }
  return {};
}

}  // namespace

NamedVariable variableAt(const CheckedText& checked, std::uint64_t offset) {
  NamedVariable named = variableJustAt(checked, offset);
  // A cursor just after a name (at the word's end) takes that name.
  if (named.variable < 0 && offset > 0 && offset <= checked.text.size()) {
    // With a name at bytes 10 to 13 and the cursor at 14, the first look fails, byte 13 is a word
    // byte, and the second look finds the name. The bounds above keep offset - 1 inside the text.
    auto before = static_cast<unsigned char>(checked.text[offset - 1]);
    if (isWordByte(before)) named = variableJustAt(checked, offset - 1);
  }
  return named;
}

nlohmann::json definitionAt(const CheckedText& checked, Position at, const std::string& uri) {
  NamedVariable named = variableAt(checked, checked.lines.offset(at));
  if (named.variable < 0) return nullptr;
  const VariableSpan& span = checked.outline.variables[static_cast<std::size_t>(named.variable)];
  if (span.nameOffset == kNoPlace) return nullptr;
  return {{"uri", uri}, {"range", rangeOf(checked.lines, span.nameOffset, span.nameOffset + span.name.size())}};
}


// `variable` is a place in outline.variables, not a VariableSpan index, and must not be negative:
// callers turn away an empty NamedVariable first.
std::vector<Occurrence> occurrencesOf(const CheckedText& checked, int variable) {
  const Outline& outline = checked.outline;
  const VariableSpan& span = outline.variables[static_cast<std::size_t>(variable)];
  std::vector<Occurrence> found;
  std::uint64_t length = span.name.size();
  if (span.nameOffset != kNoPlace) found.push_back({span.nameOffset, span.nameOffset + length, Occurrence::Declaration});
  // A value line names the variable only after its declaration.
  for (const ItemSpan& item : outline.items) {
    // A variable without a declaration has nothing to come after, so each value line with its name
    // counts.
    bool after = span.nameOffset == kNoPlace || item.begin > span.nameOffset;
    if (item.kind == ItemKind::Setting && after && item.name == span.name) {
      found.push_back({item.begin, item.begin + length, Occurrence::Value});
    }
  }
  for (const VariableUse& use : outline.uses) {
    // Uses are matched by index, value lines by name, since an item carries no index here.
    if (use.index == span.index) found.push_back({use.offset, use.offset + use.length, Occurrence::Use});
  }
  // The declaration, value lines and uses were gathered in separate passes, so only the sort puts
  // them in file order.
  std::sort(found.begin(), found.end(),
            [](const Occurrence& a, const Occurrence& b) { return a.begin < b.begin; });
  return found;
}

nlohmann::json referencesAt(const CheckedText& checked, Position at, bool withDeclaration,
                            const std::string& uri) {
  // Made an array at once, so that finding nothing answers [] and not null, unlike highlightsAt.
  nlohmann::json list = nlohmann::json::array();
  NamedVariable named = variableAt(checked, checked.lines.offset(at));
  if (named.variable < 0) return list;
  for (const Occurrence& occurrence : occurrencesOf(checked, named.variable)) {
    if (occurrence.kind == Occurrence::Declaration && !withDeclaration) continue;
    list.push_back({{"uri", uri}, {"range", rangeOf(checked.lines, occurrence.begin, occurrence.end)}});
  }
  return list;
}

nlohmann::json highlightsAt(const CheckedText& checked, Position at) {
  // The protocol's DocumentHighlightKind: a value given (declared, set by a value line) is a
  // write, a use in an action text a read.
  constexpr int kRead = 2;
  constexpr int kWrite = 3;
  NamedVariable named = variableAt(checked, checked.lines.offset(at));
  if (named.variable < 0) return nullptr;
  nlohmann::json list = nlohmann::json::array();
  for (const Occurrence& occurrence : occurrencesOf(checked, named.variable)) {
    list.push_back({{"range", rangeOf(checked.lines, occurrence.begin, occurrence.end)},
                    {"kind", occurrence.kind == Occurrence::Use ? kRead : kWrite}});
  }
  return list;
}

// A null result with no message means no variable stands here; with a message, that the rename is
// refused. renameAt hands both on unchanged.
RenameAnswer prepareRenameAt(const CheckedText& checked, Position at) {
  NamedVariable named = variableAt(checked, checked.lines.offset(at));
  if (named.variable < 0) return {nullptr, {}};
  const VariableSpan& span = checked.outline.variables[static_cast<std::size_t>(named.variable)];
  if (span.nameOffset == kNoPlace) return {nullptr, "'" + span.name + "' is built in and keeps its name"};
  // The range is that of the name under the cursor, which may be a use or a value line rather than
  // the declaration.
  return {{{"range", rangeOf(checked.lines, named.begin, named.end)}, {"placeholder", span.name}}, {}};
}

RenameAnswer renameAt(const CheckedText& checked, Position at, const std::string& newName,
                      const std::string& uri) {
  RenameAnswer prepared = prepareRenameAt(checked, at);
  if (prepared.result.is_null()) return prepared;
  NamedVariable named = variableAt(checked, checked.lines.offset(at));
  // all_of holds for an empty string, so emptiness is tested apart.
  bool word = !newName.empty() && std::all_of(newName.begin(), newName.end(), [](char c) {
    return isWordByte(static_cast<unsigned char>(c));
  });
  if (!word) return {nullptr, "'" + newName + "' is not a name: letters, digits and '_' only"};
  if (newName.size() > 99) return {nullptr, "a name holds at most 99 characters"};
  if (isSettingKeyword(newName) || isActionWord(newName)) {
    return {nullptr, "'" + newName + "' is a keyword"};
  }
  // The variable's own name is in this list too, so renaming it to what it is already called is
  // refused.
  for (const VariableSpan& variable : checked.outline.variables) {
    if (variable.name == newName) return {nullptr, "a variable named '" + newName + "' is declared already"};
  }
  nlohmann::json edits = nlohmann::json::array();
  for (const Occurrence& occurrence : occurrencesOf(checked, named.variable)) {
    // Each range is counted in the text as checked, before any edit, so a new name of another
    // length does not shift the later ones.
    edits.push_back({{"range", rangeOf(checked.lines, occurrence.begin, occurrence.end)}, {"newText", newName}});
  }
  return {{{"changes", {{uri, std::move(edits)}}}}, {}};
}

}  // namespace tarnvell::lsp
