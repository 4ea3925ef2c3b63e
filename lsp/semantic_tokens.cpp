// Semantic tokens of a checked text: each item of the outline read again by its kind, its
// bytes split into the tokens an editor colours. Items are whole (a fault's item is not one),
// so the tokens below a fault are those of the items read after it. Positions are counted
// with a cursor that moves forward only, so the whole text costs one pass.
#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "lsp/features.h"
#include "lsp/item_lookup.h"

namespace tarnvell::lsp {

namespace {

enum TokenType : int { Keyword, Variable, String, Operator, Function, Number, Comment, Event };
constexpr int kDeclaration = 1;  // the modifier bit of a variable's name in its vars line

bool isWordByte(unsigned char c) { return std::isalnum(c) || c == '_'; }

constexpr std::string_view kActionFunctions[] = {"put", "outgoback", "copyuntil", "copyto",
                                                 "outdeltabs", "outdelspaces", "outdelseparates"};

class TokenWriter {
 public:
  TokenWriter(const CheckedText& checked, std::string& out)
      : text_(checked.text), lines_(checked.lines), out_(out) {}

  // A token over [begin, end), split at line ends; empty pieces are left out.
  void add(std::uint64_t begin, std::uint64_t end, int type, int modifiers = 0) {
    while (begin < end) {
      std::uint64_t lineEnd = begin;
      while (lineEnd < end && text_[lineEnd] != '\n' && text_[lineEnd] != '\r') ++lineEnd;
      if (lineEnd > begin) piece(begin, lineEnd, type, modifiers);
      begin = lineEnd + 1;
    }
  }

 private:
  // Where `offset` stands, counted on from the last place asked for when it lies further on
  // in the same line.
  Position at(std::uint64_t offset) {
    if (known_ && offset >= offset_) {
      std::uint64_t scan = offset_;
      std::int64_t units = here_.character;
      bool sameLine = true;
      while (scan < offset) {
        auto c = static_cast<unsigned char>(text_[scan]);
        if (c == '\n' || c == '\r') {
          sameLine = false;
          break;
        }
        std::size_t length = c < 0x80 ? 1 : characterBytes(text_, static_cast<std::size_t>(scan));
        if (scan + length > offset) break;
        units += length == 4 ? 2 : 1;
        scan += length;
      }
      if (sameLine && scan == offset) {
        here_.character = units;
        offset_ = offset;
        return here_;
      }
    }
    here_ = lines_.position(offset);
    offset_ = offset;
    known_ = true;
    return here_;
  }
  void piece(std::uint64_t begin, std::uint64_t end, int type, int modifiers) {
    Position start = at(begin);
    Position stop = at(end);
    std::int64_t length = stop.character - start.character;
    if (length <= 0) return;
    std::int64_t deltaLine = start.line - lastLine_;
    std::int64_t deltaStart = deltaLine == 0 ? start.character - lastCharacter_ : start.character;
    if (count_++ > 0) out_.push_back(',');
    out_ += std::to_string(deltaLine);
    out_.push_back(',');
    out_ += std::to_string(deltaStart);
    out_.push_back(',');
    out_ += std::to_string(length);
    out_.push_back(',');
    out_ += std::to_string(type);
    out_.push_back(',');
    out_ += std::to_string(modifiers);
    lastLine_ = start.line;
    lastCharacter_ = start.character;
  }

  std::string_view text_;
  const LineIndex& lines_;
  std::string& out_;
  bool known_ = false;
  std::uint64_t offset_ = 0;
  Position here_;
  std::int64_t lastLine_ = 0;
  std::int64_t lastCharacter_ = 0;
  std::size_t count_ = 0;
};

class Tokenizer {
 public:
  Tokenizer(const CheckedText& checked, TokenWriter& writer)
      : checked_(checked), text_(checked.text), writer_(writer) {
    for (const VariableUse& use : checked.outline.uses) uses_.push_back(use.offset);
    std::sort(uses_.begin(), uses_.end());
  }

  void item(const ItemSpan& item) {
    switch (item.kind) {
      case ItemKind::Comment:
        writer_.add(item.begin, lineEnd(item.begin), Comment);
        break;
      case ItemKind::Setting:
        setting(item);
        break;
      case ItemKind::Statement:
        statement(item);
        break;
      case ItemKind::EventDefinition:
        // The key is one byte; a key that starts a longer character is coloured whole.
        writer_.add(item.begin + 2,
                    std::min<std::uint64_t>(item.end, item.begin + 2 + characterBytes(text_, item.begin + 2)), Event);
        if (const TextSpan* actions = actionTextIn(item.begin + 3, item.end)) {
          this->actions(actions->begin, actions->end);
        }
        break;
    }
  }

 private:
  std::uint64_t lineEnd(std::uint64_t from) const {
    std::size_t end = text_.find('\n', static_cast<std::size_t>(from));
    return end == std::string_view::npos ? text_.size() : end;
  }

  // Whether a variable of this name was declared before `offset` (tabs and spaces always).
  bool variableBefore(std::string_view name, std::uint64_t offset) const {
    for (const VariableSpan& variable : checked_.outline.variables) {
      bool before = variable.nameOffset == ~std::uint64_t{0} || variable.nameOffset < offset;
      if (before && variable.name == name) return true;
    }
    return false;
  }

  void setting(const ItemSpan& item) {
    std::uint64_t nameEnd = item.begin + item.name.size();
    std::uint64_t end = lineEnd(item.begin);
    bool variable = variableBefore(item.name, item.begin);
    if (variable) {
      // A value line: the variable and its number.
      writer_.add(item.begin, nameEnd, Variable);
      std::uint64_t at = nameEnd;
      while (at < end && text_[at] != '=') ++at;
      ++at;
      while (at < end && (text_[at] == ' ' || text_[at] == '\t')) ++at;
      std::uint64_t number = at;
      if (number < end && (text_[number] == '+' || text_[number] == '-')) ++number;
      std::uint64_t digits = number;
      while (digits < end && std::isdigit(static_cast<unsigned char>(text_[digits]))) ++digits;
      if (digits > number) writer_.add(at, digits, Number);
      return;
    }
    writer_.add(item.begin, nameEnd, Keyword);
    if (item.name == "vars") {
      for (std::uint64_t at = nameEnd; at < end;) {
        if (!isWordByte(static_cast<unsigned char>(text_[at]))) {
          ++at;
          continue;
        }
        std::uint64_t wordEnd = at;
        while (wordEnd < end && isWordByte(static_cast<unsigned char>(text_[wordEnd]))) ++wordEnd;
        writer_.add(at, wordEnd, Variable, kDeclaration);
        at = wordEnd;
      }
      return;
    }
    // A string setting: each value from the character after '=' (or ',') to its closing
    // double quote, escapes within.
    std::uint64_t at = nameEnd;
    while (at < end && text_[at] != '=') ++at;
    while (at < end) {
      std::uint64_t open = at + 1;
      if (open >= end) break;
      std::uint64_t close = open + 1;
      while (close < end && text_[close] != '"') close += text_[close] == '\\' ? 2 : 1;
      close = std::min(close, end);
      writer_.add(open, std::min(close + 1, end), String);
      at = close + 1;
      if (at >= end || text_[at] != ',') break;
    }
  }

  const TextSpan* actionTextIn(std::uint64_t from, std::uint64_t before) const {
    const std::vector<TextSpan>& texts = checked_.outline.actionTexts;
    auto found = std::lower_bound(texts.begin(), texts.end(), from,
                                  [](const TextSpan& span, std::uint64_t at) { return span.begin < at; });
    return found != texts.end() && found->begin < before ? &*found : nullptr;
  }

  void statement(const ItemSpan& item) {
    std::uint64_t at = item.begin + 1;
    std::uint64_t textFrom = at;
    auto endText = [&](std::uint64_t upTo) {
      if (upTo > textFrom) writer_.add(textFrom, upTo, String);
    };
    while (at < item.end) {
      char c = text_[at];
      if (c == '\\') {
        at += 2;
        continue;
      }
      if (c != '?' || at + 1 >= item.end) {
        ++at;
        continue;
      }
      char command = text_[at + 1];
      if (command == '?' || command == '$' || command == '*') {
        at += 2;  // a question mark or a wildcard: text
        continue;
      }
      endText(at);
      if (isWordByte(static_cast<unsigned char>(command))) {
        const TextSpan* actions = actionTextIn(at + 1, item.end);
        if (actions == nullptr) return;
        this->actions(actions->begin, actions->end);
        at = actions->end + 1;  // its closing '.'
      } else {
        writer_.add(at, at + 2, Operator);
        if (command == '.') return;
        at += 2;
      }
      textFrom = at;
    }
  }

  bool usedAt(std::uint64_t offset) const { return std::binary_search(uses_.begin(), uses_.end(), offset); }

  void actions(std::uint64_t begin, std::uint64_t end) {
    for (std::uint64_t at = begin; at < end;) {
      auto c = static_cast<unsigned char>(text_[at]);
      if (c == '"') {
        std::uint64_t close = at + 1;
        while (close < end && text_[close] != '"') close += text_[close] == '\\' ? 2 : 1;
        close = std::min(close + 1, end);
        writer_.add(at, close, String);
        at = close;
      } else if (c == '\'' && at + 2 < end) {
        // A character constant: its quote, the character (or an escape), blanks, its quote.
        std::uint64_t close = at + (text_[at + 1] == '\\' ? 3 : 2);
        while (close < end && (text_[close] == ' ' || text_[close] == '\t')) ++close;
        if (close < end && text_[close] == '\'') ++close;
        writer_.add(at, close, String);
        at = close;
      } else if (c == '\\') {
        at += 2;
      } else if (isWordByte(c)) {
        std::uint64_t wordEnd = at;
        while (wordEnd < end && isWordByte(static_cast<unsigned char>(text_[wordEnd]))) ++wordEnd;
        std::string_view word = text_.substr(at, wordEnd - at);
        // A use that the outline knows and a name declared before it are both variables; the
        // tests between them come first.
        if (usedAt(at)) {  // NOLINT(bugprone-branch-clone)
          writer_.add(at, wordEnd, Variable);
        } else if (std::all_of(word.begin(), word.end(), [](char d) { return std::isdigit(static_cast<unsigned char>(d)); })) {
          writer_.add(at, wordEnd, Number);
        } else if (word == "if") {
          writer_.add(at, wordEnd, Keyword);
        } else if (std::find(std::begin(kActionFunctions), std::end(kActionFunctions), word) !=
                   std::end(kActionFunctions)) {
          writer_.add(at, wordEnd, Function);
        } else if (variableBefore(word, at)) {
          writer_.add(at, wordEnd, Variable);
        }
        at = wordEnd;
      } else {
        ++at;
      }
    }
  }

  const CheckedText& checked_;
  std::string_view text_;
  TokenWriter& writer_;
  std::vector<std::uint64_t> uses_;
};

}  // namespace

const char* const kSemanticTokenTypes[8] = {"keyword", "variable", "string", "operator",
                                            "function", "number", "comment", "event"};
const char* const kSemanticTokenModifiers[1] = {"declaration"};

std::string semanticTokensOf(const CheckedText& checked) {
  std::string out = "{\"data\":[";
  TokenWriter writer(checked, out);
  Tokenizer tokenizer(checked, writer);
  for (const ItemSpan& item : checked.outline.items) tokenizer.item(item);
  out += "]}";
  return out;
}

}  // namespace tarnvell::lsp
