// Hover: a variable's declaration, what a setting keyword sets, the descriptions of
// lsp/hover_words.cpp (action words, keys, values, wildcards), or a keyword statement's
// drawing as a UTF-8 terminal shows its page: laid out by display columns, its control bytes
// as their glyphs (the link mark as '►'); in markdown, the names in code spans and the drawing
// in a code block; in plain text, as they stand. A drawing too large for a hover is cut to
// its top left corner, and a last line says so.
#include <algorithm>
#include <string>

#include "console/canvas.h"
#include "listing/draw.h"
#include "lsp/editing_aids.h"
#include "lsp/features.h"
#include "lsp/item_lookup.h"

namespace tarnvell::lsp {

namespace {

// The most of a statement's drawing that a hover shows.
constexpr long long kHoverRows = 200;
constexpr long long kHoverColumns = 400;

nlohmann::json contents(bool markdown, std::string value) {
  return {{"kind", markdown ? "markdown" : "plaintext"}, {"value", std::move(value)}};
}

// A name as markdown writes code, or as it is.
std::string code(bool markdown, std::string_view name) {
  std::string text(name);
  return markdown ? "`" + text + "`" : text;
}

std::string variableText(const CheckedText& checked, int index, bool markdown) {
  const VariableSpan& variable = checked.outline.variables[static_cast<std::size_t>(index)];
  std::string text = code(markdown, variable.name) + ": variable " + std::to_string(variable.index);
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

// The statement's drawing as a page shows it, cut to its top left corner when it is larger
// than a hover can show: its text would grow with the square of the statement's size.
std::string drawingOf(Canvas& canvas, const PatternNode* root) {
  drawStatement(canvas, root);
  long long rows = canvas.height();
  long long columns = canvas.width();
  std::string page;
  if (rows <= kHoverRows && columns <= kHoverColumns) {
    canvas.appendPageText(page);
    // The page as a pipe receives it opens with the empty line that parts it from the one
    // before; the drawing is what follows.
    page.erase(0, 1);
    return page;
  }
  canvas.appendPageCorner(page, kHoverRows, kHoverColumns);
  page += "\u2026 (cut: the drawing is " + std::to_string(rows) + (rows == 1 ? " row" : " rows") + " by " +
          std::to_string(columns) + " columns)\n";
  return page;
}

}  // namespace

nlohmann::json hoverAt(const CheckedText& checked, Position at, bool markdown) {
  std::uint64_t offset = checked.lines.offset(at);
  NamedVariable named = variableAt(checked, offset);
  if (named.variable >= 0) {
    return {{"contents", contents(markdown, variableText(checked, named.variable, markdown))},
            {"range", rangeOf(checked.lines, named.begin, named.end)}};
  }

  if (std::optional<Description> described = describeAt(checked, offset)) {
    return {{"contents", contents(markdown, asShown(described->text, markdown))},
            {"range", rangeOf(checked.lines, described->begin, described->end)}};
  }
  const ItemSpan* item = itemAt(checked.outline, offset);
  if (item == nullptr) return nullptr;
  if (item->kind == ItemKind::Setting) {
    const SettingKeyword* keyword = settingKeyword(item->name);
    if (keyword == nullptr || offset > item->begin + item->name.size()) return nullptr;
    return {{"contents", contents(markdown, code(markdown, keyword->name) + ": " + std::string(keyword->sets))},
            {"range", rangeOf(checked.lines, item->begin, item->begin + item->name.size())}};
  }
  if (item->kind == ItemKind::Statement) {
    Arena arena;
    const PatternNode* root = statementRoot(checked, *item, arena);
    if (root == nullptr) return nullptr;
    Canvas canvas;
    canvas.setLayout(CellLayout::Utf8);
    std::string page = drawingOf(canvas, root);
    return {{"contents", contents(markdown, markdown ? codeBlock(page) : page)},
            {"range", rangeOf(checked.lines, item->begin, item->end)}};
  }
  return nullptr;
}

}  // namespace tarnvell::lsp
