// Where the items of a checked file stand and what they hold: what an editor needs to list,
// find, jump to and colour. The parsers fill it as they check (the tokens only when the items
// are wanted); offsets are byte offsets of the file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tarnvell {

enum class ItemKind : std::uint8_t { Comment, Setting, Statement, EventDefinition };

struct ItemSpan {
  ItemKind kind;
  std::uint64_t begin;  // the item's first byte (the '.', the "'", the name's first letter)
  std::uint64_t end;    // just after the item's last byte
  std::int64_t line;    // the line of `begin`
  std::string name;     // a setting line's name; a statement's first line as written; empty else
  unsigned char key = 0;  // an event definition's key
};

struct VariableSpan {
  std::string name;
  int index;
  std::uint64_t nameOffset;  // the name in its vars line; none (~0) for tabs and spaces
  std::int64_t line;         // the vars line's number; 0 for tabs and spaces
};

struct VariableUse {
  int index;
  std::uint64_t offset;  // the name's first byte, where an action text or condition names it
  std::uint64_t length;  // the name's bytes in the file (carriage returns never fall inside)
};

// The bytes of one action text: after an event definition's key and two more characters, or
// after the "?" of a statement's event, up to (not including) its closing '.'.
struct TextSpan {
  std::uint64_t begin;
  std::uint64_t end;
};

// What the parsers read, by kind, as they check (only when an outline asks for its items).
enum class TokenKind : std::uint8_t {
  Comment,        // a comment line, its line end aside
  Keyword,        // a setting line's keyword, or `vars`
  Assignment,     // a setting line's '='
  Value,          // one value of a string setting, from its opening quote to its closing one
  Separator,      // the ',' between two values or names, or between two actions
  Declaration,    // a variable's name in its vars line
  Variable,       // a variable's name in a value line or an action text
  Number,         // a value line's number (its sign included) or an action text's digits
  Operator,       // a variable action's '+', '-' or '=', a comparison, '&' or '|'
  Function,       // an action function's name
  ConditionWord,  // `if`
  Bracket,        // an action text's '(' or ')', or an if block's '<' or '>'
  Quoted,         // a put string or a character constant, its quotes included
  EventKey,       // an event definition's key (its first byte)
  Text,           // a run of a statement's literal text
  Wildcard,       // "?$", "?*" or "..." in a statement's text
  Escape,         // "\x" or "??" in a statement's text
  PartBracket,    // "?(", "?/", "?)", "?[", "?]" or the closing "?."
  Link,           // the '?' that attaches an action text to a statement's text
};

// A token as the list gives it back: byte offsets of the file.
struct Token {
  TokenKind kind;
  std::uint64_t begin;
  std::uint64_t end;
};

// The tokens of a text in file order, packed (a large text holds millions): each is its kind,
// then its distance from the start of the one before and its length, both in seven bits a
// byte, so that most take three bytes.
class TokenList {
 public:
  // How far the list had come: what cutBackTo() goes back to.
  struct Mark {
    std::size_t bytes = 0;
    std::size_t count = 0;
    std::uint64_t lastBegin = 0;
  };

  // Adds the token [begin, end); an empty one is left out. The parsers read forward, so no
  // token begins before the one added last.
  void add(TokenKind kind, std::uint64_t begin, std::uint64_t end) {
    if (end <= begin || begin < last_.lastBegin) return;
    bytes_.push_back(static_cast<std::uint8_t>(kind));
    appendNumber(begin - last_.lastBegin);
    appendNumber(end - begin);
    last_.lastBegin = begin;
    last_.bytes = bytes_.size();
    ++last_.count;
  }
  Mark mark() const { return last_; }
  void cutBackTo(const Mark& mark) {
    bytes_.resize(mark.bytes);
    last_ = mark;
  }
  std::size_t size() const { return last_.count; }
  void reserve(std::size_t bytes) { bytes_.reserve(bytes); }

  // Calls `each` with every token, in file order.
  template <class Each>
  void forEach(Each each) const {
    std::size_t at = 0;
    std::uint64_t begin = 0;
    while (at < bytes_.size()) {
      auto kind = static_cast<TokenKind>(bytes_[at++]);
      begin += readNumber(at);
      std::uint64_t length = readNumber(at);
      each(Token{kind, begin, begin + length});
    }
  }

 private:
  void appendNumber(std::uint64_t value) {
    for (; value >= 0x80; value >>= 7) bytes_.push_back(static_cast<std::uint8_t>(value | 0x80));
    bytes_.push_back(static_cast<std::uint8_t>(value));
  }
  std::uint64_t readNumber(std::size_t& at) const {
    std::uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
      std::uint8_t byte = bytes_[at++];
      value |= std::uint64_t{byte & 0x7Fu} << shift;
      if (byte < 0x80) return value;
    }
  }

  std::vector<std::uint8_t> bytes_;
  Mark last_;
};

struct Outline {
  static constexpr std::array<std::uint64_t, 128> filledWith(std::uint64_t value) {
    std::array<std::uint64_t, 128> all{};
    for (std::uint64_t& each : all) each = value;
    return all;
  }

  std::vector<ItemSpan> items;  // in file order, up to the fault if there is one
  std::vector<VariableSpan> variables;
  std::vector<VariableUse> uses;  // only when the items are wanted too
  // Where each variable was last used, by index (kNeverUsed: not at all); kept also when the
  // uses themselves are not.
  static constexpr std::uint64_t kNeverUsed = ~std::uint64_t{0};
  std::array<std::uint64_t, 128> lastUse = filledWith(kNeverUsed);
  std::vector<TextSpan> actionTexts;  // in file order
  TokenList tokens;                   // in file order, those of whole items only
};

}  // namespace tarnvell
