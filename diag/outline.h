// Where the items of a checked file stand and what they hold: what an editor needs to list,
// find, jump to and colour. The parsers fill it as they check (the tokens only when the items
// are wanted); offsets are byte offsets of the file.
#pragma once

#include <array>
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

struct Token {
  TokenKind kind;
  std::uint64_t begin;  // byte offsets of the file
  std::uint64_t end;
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
  std::vector<Token> tokens;          // in file order, those of whole items only
};

}  // namespace tarnvell
