// Signature help: the action text before the cursor read for its calls. A call is open from
// its '(' to its ')'; strings and character constants are stepped over whole, so a bracket or
// a comma inside one counts for nothing.
#include <algorithm>

#include "lsp/editing_aids.h"
#include "reader/char_class.h"

namespace tarnvell::lsp {

namespace {

bool isWordByte(unsigned char c) { return std::isalnum(c) || c == '_'; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

struct OpenCall {
  std::string_view name;
  std::uint64_t arguments;  // just after its '('
  int commas;
};

// The action text that holds the offset (its closing '.' not included): its first byte.
std::optional<std::uint64_t> actionTextBegin(const Outline& outline, std::uint64_t offset) {
  auto after = std::upper_bound(outline.actionTexts.begin(), outline.actionTexts.end(), offset,
                                [](std::uint64_t at, const TextSpan& span) { return at < span.begin; });
  if (after == outline.actionTexts.begin() || offset > (after - 1)->end) return std::nullopt;
  return (after - 1)->begin;
}

// The word that ends just before `at`, blanks between them passed over.
std::string_view wordBefore(std::string_view text, std::uint64_t from, std::uint64_t at) {
  while (at > from && isBlank(text[at - 1])) --at;
  std::uint64_t end = at;
  while (at > from && isWordByte(static_cast<unsigned char>(text[at - 1]))) --at;
  return text.substr(at, end - at);
}

// Which part of its last condition an `if` stands at: the variable, the comparison or the
// number.
int conditionPart(std::string_view conditions) {
  std::size_t last = conditions.find_last_of("&|");
  if (last != std::string_view::npos) conditions.remove_prefix(last + 1);
  std::size_t comparison = conditions.find_first_of("=!<>");
  if (comparison == std::string_view::npos) return 0;
  std::size_t rest = conditions.find_first_not_of("=!<> \t\r\n", comparison);
  return rest == std::string_view::npos ? 1 : 2;
}

}  // namespace

std::optional<SignatureAt> signatureAt(const CheckedText& checked, std::uint64_t offset) {
  std::optional<std::uint64_t> begin = actionTextBegin(checked.outline, offset);
  if (!begin) return std::nullopt;
  std::string_view text = checked.text;
  std::vector<OpenCall> calls;
  for (std::uint64_t at = *begin; at < offset; ++at) {
    char c = text[at];
    if (c == '"') {
      // A string runs to its closing quote; one still open holds the cursor.
      for (++at; at < offset && text[at] != '"'; ++at) {
        if (text[at] == '\\') ++at;
      }
    } else if (c == '\'') {
      std::uint64_t close = at + (at + 1 < text.size() && text[at + 1] == '\\' ? 3 : 2);
      if (close < offset && text[close] == '\'') at = close;
    } else if (c == '(') {
      calls.push_back({wordBefore(text, *begin, at), at + 1, 0});
    } else if (c == ')') {
      if (!calls.empty()) calls.pop_back();
    } else if (c == ',' && !calls.empty()) {
      ++calls.back().commas;
    }
  }
  if (calls.empty()) return std::nullopt;
  const OpenCall& call = calls.back();
  const ActionWord* word = actionWord(call.name);
  if (word == nullptr) return std::nullopt;
  std::uint64_t cut = std::min<std::uint64_t>(offset, text.size());
  std::string_view arguments = text.substr(call.arguments, cut - call.arguments);
  if (isConditionWord(*word)) return SignatureAt{word, 0, conditionPart(arguments)};
  std::size_t first = arguments.find_first_not_of(" \t\r\n");
  bool variable = word->signatureCount > 1 && first != std::string_view::npos && arguments[first] != '"';
  return SignatureAt{word, variable ? 1 : 0, call.commas};
}

}  // namespace tarnvell::lsp
