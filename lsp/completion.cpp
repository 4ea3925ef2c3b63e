// Completion: the setting keywords where a line starts with nothing but a word so far, and
// inside an action text the declared variables and the action functions.
#include <algorithm>
#include <cctype>

#include "lsp/features.h"
#include "lsp/item_lookup.h"

namespace tarnvell::lsp {

namespace {

// The protocol's CompletionItemKind numbers.
constexpr int kFunctionItem = 3;
constexpr int kVariableItem = 6;
constexpr int kKeywordItem = 14;

struct ActionWord {
  const char* name;
  const char* form;
};
constexpr ActionWord kActionWords[] = {
    {"put", "put(\"text\") or put(variable)"},
    {"outgoback", "outgoback(number)"},
    {"copyuntil", "copyuntil('c')"},
    {"copyto", "copyto('c')"},
    {"outdeltabs", "outdeltabs()"},
    {"outdelspaces", "outdelspaces()"},
    {"outdelseparates", "outdelseparates()"},
    {"if", "if(variable = number)< ... >"},
};

bool insideActionText(const Outline& outline, std::uint64_t offset) {
  auto after = std::upper_bound(outline.actionTexts.begin(), outline.actionTexts.end(), offset,
                                [](std::uint64_t at, const TextSpan& span) { return at < span.begin; });
  return after != outline.actionTexts.begin() && offset <= (after - 1)->end;
}

bool onlyWordBefore(std::string_view text, std::uint64_t lineStart, std::uint64_t offset) {
  for (std::uint64_t i = lineStart; i < offset; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (!std::isalnum(c) && c != '_') return false;
  }
  return true;
}

}  // namespace

nlohmann::json completionAt(const CheckedText& checked, Position at) {
  std::uint64_t offset = checked.lines.offset(at);
  nlohmann::json items = nlohmann::json::array();
  if (insideActionText(checked.outline, offset)) {
    for (const VariableSpan& variable : checked.outline.variables) {
      items.push_back({{"label", variable.name}, {"kind", kVariableItem},
                       {"detail", "variable " + std::to_string(variable.index)}});
    }
    for (const ActionWord& word : kActionWords) {
      items.push_back({{"label", word.name}, {"kind", kFunctionItem}, {"detail", word.form}});
    }
    return items;
  }
  std::uint64_t lineStart = checked.lines.offset(Position{at.line, 0});
  if (onlyWordBefore(checked.text, lineStart, offset)) {
    for (const SettingKeyword& keyword : kSettingKeywords) {
      items.push_back({{"label", keyword.name}, {"kind", kKeywordItem}, {"detail", keyword.sets}});
    }
  }
  return items;
}

}  // namespace tarnvell::lsp
