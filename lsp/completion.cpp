// Completion: the setting keywords where a line starts with nothing but a word so far, inside
// an action text the declared variables, the action functions and `if`, and after a `?` in a
// statement's pattern the commands that may stand there. Each item has a line of
// documentation; a client that takes snippets gets the if block and the parts as snippets too.
// The lists of words are the checker's own.
#include <algorithm>

#include "action/action_compiler.h"
#include "lsp/action_words.h"
#include "lsp/features.h"
#include "lsp/item_lookup.h"
#include "lsp/statement_parts.h"
#include "reader/char_class.h"

namespace tarnvell::lsp {

namespace {

// The protocol's CompletionItemKind numbers.
constexpr int kFunctionItem = 3;
constexpr int kVariableItem = 6;
constexpr int kKeywordItem = 14;
constexpr int kSnippetItem = 15;
constexpr int kSnippetFormat = 2;  // InsertTextFormat.Snippet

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

class Items {
 public:
  Items(const CompletionStyle& style, nlohmann::json typed) : style_(style), typed_(std::move(typed)) {}

  void add(const std::string& label, int kind, const std::string& detail, std::string_view documentation) {
    nlohmann::json item = {{"label", label}, {"kind", kind}, {"detail", detail},
                           {"textEdit", {{"range", typed_}, {"newText", label}}}};
    item["documentation"] = shown(documentation);
    items_.push_back(std::move(item));
  }
  void addSnippet(const std::string& label, const std::string& snippet, std::string_view documentation) {
    if (!style_.snippets) return;
    nlohmann::json item = {{"label", label}, {"kind", kSnippetItem}, {"insertTextFormat", kSnippetFormat},
                           {"textEdit", {{"range", typed_}, {"newText", snippet}}}};
    item["documentation"] = shown(documentation);
    items_.push_back(std::move(item));
  }
  void variables(const Outline& outline) {
    for (const VariableSpan& variable : outline.variables) {
      std::string said = variable.nameOffset == ~std::uint64_t{0}
                             ? "A built-in variable."
                             : "A variable declared on line " + std::to_string(variable.line) + ".";
      add(variable.name, kVariableItem, "variable " + std::to_string(variable.index), said);
    }
  }
  nlohmann::json take() { return std::move(items_); }

 private:
  nlohmann::json shown(std::string_view documentation) const {
    if (style_.markdownDocumentation) return {{"kind", "markdown"}, {"value", std::string(documentation)}};
    return asShown(documentation, false);
  }

  const CompletionStyle& style_;
  nlohmann::json typed_;
  nlohmann::json items_ = nlohmann::json::array();
};

// After a lone `?` in a pattern: the commands that the part it stands in takes.
bool addPatternCommands(const CheckedText& checked, std::uint64_t offset, const CompletionStyle& style,
                        nlohmann::json& items) {
  std::string_view text = checked.text;
  if (offset == 0 || text[offset - 1] != '?') return false;
  std::uint64_t marks = 0;
  while (marks < offset && text[offset - 1 - marks] == '?') ++marks;
  if (marks % 2 == 0) return false;  // the `?` ends a `??`
  std::optional<std::uint64_t> begin = statementBegin(checked, offset - 1);
  if (!begin) return false;
  PatternReading reading = readPattern(text, *begin, offset - 1);
  if (reading.ended || reading.inEvent) return false;
  PatternPiece::Kind part = reading.open.empty() ? PatternPiece::Text : reading.open.back();
  Items found(style, rangeOf(checked.lines, offset - 1, offset));
  for (const PatternCommand& command : kPatternCommands) {
    std::string_view written = command.written;
    if (written[0] != '?') continue;
    bool fits = true;
    if (written == "?/" || written == "?)") fits = part == PatternPiece::Choice;
    if (written == "?]") fits = part == PatternPiece::Optional;
    if (written == "?.") fits = reading.open.empty();
    if (fits) found.add(std::string(written), kKeywordItem, "pattern", command.does);
  }
  found.addSnippet("?(…?/…?)", "?(${1}?/${2}?)$0", "A choice part of two alternatives.");
  found.addSnippet("?[…?]", "?[${1}?]$0", "An optional part.");
  items = found.take();
  return true;
}

}  // namespace

nlohmann::json completionAt(const CheckedText& checked, Position at, const CompletionStyle& style) {
  std::uint64_t offset = checked.lines.offset(at);
  nlohmann::json typed = rangeOf(checked.lines, wordStart(checked.text, offset), offset);
  Items items(style, typed);
  if (insideActionText(checked.outline, offset)) {
    items.variables(checked.outline);
    auto does = [](std::string_view name) { return actionWord(name)->does; };
    for (const ActionFunction& function : kActionFunctions) {
      items.add(std::string(function.name), kFunctionItem, std::string(function.form), does(function.name));
    }
    items.add(std::string(kConditionWord.name), kKeywordItem, std::string(kConditionWord.form),
              does(kConditionWord.name));
    items.addSnippet("if(…)<…>", "if(${1:variable}${2:=}${3:0})<$0>", "An if block: its actions run when the condition holds.");
    items.addSnippet("put(\"…\")", "put(\"${1}\")$0", "Writes a text to the output.");
    return items.take();
  }
  nlohmann::json commands;
  if (addPatternCommands(checked, offset, style, commands)) return commands;
  std::uint64_t lineStart = checked.lines.offset(Position{at.line, 0});
  if (onlyWordBefore(checked.text, lineStart, offset)) {
    // A line that begins with a word sets a variable or a setting, or declares variables.
    items.variables(checked.outline);
    for (const SettingKeyword& keyword : kSettingKeywords) {
      items.add(std::string(keyword.name), kKeywordItem, std::string(keyword.sets), keyword.sets);
    }
  }
  return items.take();
}

}  // namespace tarnvell::lsp
