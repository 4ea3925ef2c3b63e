// Hover: a variable's declaration, what a setting keyword sets, or a keyword statement's
// drawing exactly as its pipe-mode page shows it, in a code block.
#include <algorithm>
#include <string>

#include "console/canvas.h"
#include "listing/draw.h"
#include "lsp/features.h"
#include "lsp/item_lookup.h"

namespace tarnvell::lsp {

namespace {

nlohmann::json markdown(std::string value) {
  return {{"kind", "markdown"}, {"value", std::move(value)}};
}

std::string variableText(const CheckedText& checked, int index) {
  const VariableSpan& variable = checked.outline.variables[static_cast<std::size_t>(index)];
  std::string text = "`" + variable.name + "`: variable " + std::to_string(variable.index);
  if (variable.nameOffset == ~std::uint64_t{0}) return text + ", built in";
  return text + ", declared on line " + std::to_string(variable.line);
}

// A fence longer than any run of backquotes in the page.
std::string codeBlock(const std::string& page) {
  std::size_t longest = 0;
  std::size_t run = 0;
  for (char c : page) {
    run = c == '`' ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  std::string fence(std::max<std::size_t>(3, longest + 1), '`');
  return fence + "text\n" + page + fence;
}

}  // namespace

nlohmann::json hoverAt(const CheckedText& checked, Position at) {
  std::uint64_t offset = checked.lines.offset(at);
  NamedVariable named = variableAt(checked, offset);
  if (named.variable >= 0) {
    return {{"contents", markdown(variableText(checked, named.variable))},
            {"range", rangeOf(checked.lines, named.begin, named.end)}};
  }

  const ItemSpan* item = itemAt(checked.outline, offset);
  if (item == nullptr) return nullptr;
  if (item->kind == ItemKind::Setting) {
    const SettingKeyword* keyword = settingKeyword(item->name);
    if (keyword == nullptr || offset >= item->begin + item->name.size()) return nullptr;
    return {{"contents", markdown("`" + std::string(keyword->name) + "`: " + std::string(keyword->sets))},
            {"range", rangeOf(checked.lines, item->begin, item->begin + item->name.size())}};
  }
  if (item->kind == ItemKind::Statement) {
    Arena arena;
    const PatternNode* root = statementRoot(checked, *item, arena);
    if (root == nullptr) return nullptr;
    Canvas canvas;
    std::string page;
    appendStatementPage(canvas, root, page);
    // The page as a pipe receives it opens with the empty line that parts it from the one
    // before; the drawing is what follows.
    if (!page.empty() && page[0] == '\n') page.erase(0, 1);
    return {{"contents", markdown(codeBlock(page))},
            {"range", rangeOf(checked.lines, item->begin, item->end)}};
  }
  return nullptr;
}

}  // namespace tarnvell::lsp
