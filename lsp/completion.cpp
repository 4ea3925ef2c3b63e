// Completion: the setting keywords where a line starts with nothing but a word so far, and
// inside an action text the declared variables and the action words (both lists are the
// checkers' own).
#include <algorithm>

#include "action/action_compiler.h"
#include "lsp/features.h"
#include "lsp/item_lookup.h"
#include "reader/char_class.h"

namespace tarnvell::lsp {

namespace {

// The protocol's CompletionItemKind numbers.
constexpr int kFunctionItem = 3;
constexpr int kVariableItem = 6;
constexpr int kKeywordItem = 14;

bool insideActionText(const Outline& outline, std::uint64_t offset) {
  auto after = std::upper_bound(outline.actionTexts.begin(), outline.actionTexts.end(), offset,
                                [](std::uint64_t at, const TextSpan& span) { return at < span.begin; });
  return after != outline.actionTexts.begin() && offset <= (after - 1)->end;
}

bool onlyWordBefore(std::string_view text, std::uint64_t lineStart, std::uint64_t offset) {
  for (std::uint64_t i = lineStart; i < offset; ++i) {
    if (!isWordByte(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

// The start of the word that ends at `offset`.
std::uint64_t wordStart(std::string_view text, std::uint64_t offset) {
  while (offset > 0 && isWordByte(static_cast<unsigned char>(text[offset - 1]))) --offset;
  return offset;
}

nlohmann::json item(const std::string& label, int kind, const std::string& detail, const nlohmann::json& range) {
  return {{"label", label}, {"kind", kind}, {"detail", detail}, {"textEdit", {{"range", range}, {"newText", label}}}};
}

}  // namespace

nlohmann::json completionAt(const CheckedText& checked, Position at) {
  std::uint64_t offset = checked.lines.offset(at);
  nlohmann::json items = nlohmann::json::array();
  nlohmann::json typed = rangeOf(checked.lines, wordStart(checked.text, offset), offset);
  if (insideActionText(checked.outline, offset)) {
    for (const VariableSpan& variable : checked.outline.variables) {
      items.push_back(item(variable.name, kVariableItem, "variable " + std::to_string(variable.index), typed));
    }
    for (const ActionFunction& function : kActionFunctions) {
      items.push_back(item(std::string(function.name), kFunctionItem, std::string(function.form), typed));
    }
    items.push_back(item(std::string(kConditionWord.name), kFunctionItem, std::string(kConditionWord.form), typed));
    return items;
  }
  std::uint64_t lineStart = checked.lines.offset(Position{at.line, 0});
  if (onlyWordBefore(checked.text, lineStart, offset)) {
    // A line that begins with a word sets a variable or a setting, or declares variables.
    for (const VariableSpan& variable : checked.outline.variables) {
      items.push_back(item(variable.name, kVariableItem, "variable " + std::to_string(variable.index), typed));
    }
    for (const SettingKeyword& keyword : kSettingKeywords) {
      items.push_back(item(std::string(keyword.name), kKeywordItem, std::string(keyword.sets), typed));
    }
  }
  return items;
}

}  // namespace tarnvell::lsp
