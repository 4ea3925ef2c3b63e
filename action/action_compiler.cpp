// The action compiler: walks one action text in memory with a single position and appends a
// record per action and per condition. The first fault ends the walk: it quotes the rest of
// the text from the offending character, the name just read, or nothing. What it read is
// noted as tokens when they are asked for (a second instance of the compiler, so that a check
// without them runs the code it ran before).
#include "action/action_compiler.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "diag/near_name.h"
#include "reader/char_class.h"
#include "reader/decimal.h"
#include "reader/scratch.h"

namespace tarnvell {

namespace {

// The character a backslash escape is written with, and the character it stands for.
struct Escape {
  char written;
  char standsFor;
};
constexpr Escape kEscapes[] = {
    {'"', '"'}, {'\'', '\''}, {'\\', '\\'}, {'n', '\n'}, {'t', '\t'},
};

// Two-character operators come first, so that ">=" is not taken as '>' followed by '='.
struct Operator {
  std::string_view written;
  Comparison comparison;
};
constexpr Operator kOperators[] = {
    {">=", Comparison::GreaterOrEqual}, {"<=", Comparison::LessOrEqual},
    {"!=", Comparison::NotEqual},       {"=", Comparison::Equal},
    {">", Comparison::Greater},         {"<", Comparison::Less},
};

struct VariableOperator {
  char written;
  ActionKind kind;
};
constexpr VariableOperator kVariableOperators[] = {
    {'+', ActionKind::Add}, {'-', ActionKind::Subtract}, {'=', ActionKind::Assign},
};

struct Joiner {
  char written;
  ActionKind kind;
};
constexpr Joiner kJoiners[] = {{'&', ActionKind::AndCondition}, {'|', ActionKind::OrCondition}};

constexpr int kNoCharacter = -1;  // what current() gives at the end of the text

bool isDigit(int c) { return c >= '0' && c <= '9'; }

// The low 16 bits of a signed value, as a signed 16-bit number.
std::int16_t low16(std::uint16_t bits, bool negative) {
  if (negative) bits = static_cast<std::uint16_t>(0u - bits);
  return static_cast<std::int16_t>(bits);
}

// Compiled twice: with tokens for an editor's outline, and without, so that a check that
// wants none pays nothing for them.
template <bool kTokens>
class Compiler {
 public:
  Compiler(EventNode* event, std::string_view text, const VariableLookup& variables, Arena* arena,
           ActionNotes* notes)
      : event_(event), text_(text), variables_(variables), arena_(arena), notes_(notes) {}

  // False at the first fault, which fault() then holds.
  bool compile();
  const ActionFault& fault() const { return fault_; }

 private:
  bool atEnd() const { return at_ >= text_.size(); }
  int current() const { return atEnd() ? kNoCharacter : static_cast<unsigned char>(text_[at_]); }
  void skipBlanks() { at_ = tarnvell::skipBlanks(text_, at_); }

  // A fault quoting the rest of the text from `from`.
  bool failFrom(ErrorCode code, std::size_t from, FaultCause cause = FaultCause::None) {
    fault_ = ActionFault{};
    fault_.code = code;
    fault_.cause = cause;
    fault_.at = from;
    fault_.quote = ActionFault::Quote::Rest;
    return false;
  }
  // A fault quoting the name that starts at `from`.
  bool failQuoting(ErrorCode code, std::size_t from, std::size_t length) {
    fault_ = ActionFault{};
    fault_.code = code;
    fault_.at = from;
    fault_.quote = ActionFault::Quote::Name;
    fault_.length = length;
    return false;
  }
  // A fault quoting nothing, found at the end of the text.
  bool failBare(ErrorCode code) {
    fault_ = ActionFault{};
    fault_.code = code;
    fault_.at = text_.size();
    fault_.quote = ActionFault::Quote::Nothing;
    return false;
  }
  // A hint for the fault just recorded: what it says, and the change that mends it.
  bool hint(std::string plain, std::size_t at, std::size_t length, std::string replacement) {
    fault_.plain = std::move(plain);
    fault_.fix = ActionFault::Change{at, length, std::move(replacement)};
    return false;
  }
  // The fault just recorded is about the name at `nameAt`, which no variable has: when it is
  // close to a name of `kind` ("variable", "function"), the fault says so and the fix-it
  // puts that name in.
  bool suggest(std::string_view name, std::size_t nameAt, bool functions);
  // The fault just recorded is about the name at `nameAt`, which no variable has and which is
  // near no known name: it is reported as an unknown variable, placed at the name.
  bool undeclared(std::string_view name, std::size_t nameAt) {
    if (fault_.fix) return false;
    fault_.cause = FaultCause::UndeclaredVariable;
    fault_.placeAt = nameAt;
    fault_.plain = "unknown variable '" + std::string(name) + "'";
    return false;
  }

  ActionNode& append(ActionKind kind);
  std::string_view readName();
  int findVariable(std::string_view name) const { return variables_.find(name); }
  // Notes a token over [from, to) when tokens are wanted.
  void token(TokenKind kind, std::size_t from, std::size_t to) {
    if constexpr (kTokens) noteToken(kind, from, to);
  }
  [[gnu::noinline, gnu::cold]] void noteToken(TokenKind kind, std::size_t from, std::size_t to) {
    if (to > from) notes_->tokens.push_back({kind, from, to - from});
  }
  // The same over the one character at the position, which is then stepped over.
  void tokenOfCharacter(TokenKind kind) {
    token(kind, at_, at_ + 1);
    ++at_;
  }
  // Finds the variable named at `from`; records the use when notes are kept.
  int useVariable(std::string_view name, std::size_t from) {
    int variable = findVariable(name);
    if (variable != VariableLookup::kNone && notes_ != nullptr) {
      notes_->uses.push_back({variable, from, name.size()});
      token(TokenKind::Variable, from, from + name.size());
    }
    return variable;
  }
  // Reads digits as readDigits() does, noting them as a number that begins at `from` (its
  // sign, where the sign belongs to it).
  std::uint16_t readNumber(std::size_t from) {
    if constexpr (kTokens) {
      std::uint16_t value = readDigits();
      token(TokenKind::Number, from, at_);
      return value;
    } else {
      static_cast<void>(from);
      return readDigits();
    }
  }
  std::uint16_t readDigits();
  bool readEscape(char& standsFor);

  bool variableAction(ActionNode& record, int variable);
  bool ifBlock(ActionNode& record, std::size_t ifAt);
  bool condition(ActionNode& record);
  bool function(ActionNode& record, std::string_view name, std::size_t nameAt);
  bool putArgument(ActionNode& record);
  bool putString(ActionNode& record);
  bool count(ActionNode& record);
  bool characterConstant(ActionNode& record);

  EventNode* event_;  // null when nothing is built
  std::string_view text_;
  const VariableLookup& variables_;
  Arena* arena_;
  ActionNode unkept_;  // the record that checking alone fills, again and again
  ActionNotes* notes_;
  ActionFault fault_{};
  std::vector<std::size_t> openIfs_;  // where each if block not yet closed begins
  std::size_t at_ = 0;
  std::int64_t depth_ = 0;  // if blocks opened and not yet closed; counted without limit
};

template <bool kTokens>
bool Compiler<kTokens>::compile() {
  for (;;) {
    skipBlanks();
    // A '.' reaches the compiler only from inside double quotes or after a backslash; at the
    // start of an item it ends the list all the same.
    if (atEnd() || current() == '.') break;
    if (current() == ',') {
      tokenOfCharacter(TokenKind::Separator);
      continue;
    }
    if (current() == '>') {
      if (depth_ == 0) return failFrom(err::MisplacedEndIf, at_);
      --depth_;
      openIfs_.pop_back();
      append(ActionKind::EndIf);
      tokenOfCharacter(TokenKind::Bracket);
      continue;
    }
    std::size_t nameAt = at_;
    std::string_view name = readName();
    skipBlanks();
    ActionNode& record = append(ActionKind::Add);
    int variable = useVariable(name, nameAt);
    bool sound;
    if (variable != VariableLookup::kNone) {
      sound = variableAction(record, variable);
    } else if (name == kConditionWord.name) {
      token(TokenKind::ConditionWord, nameAt, nameAt + name.size());
      sound = ifBlock(record, nameAt);
    } else {
      sound = function(record, name, nameAt);
    }
    if (!sound) return false;
  }
  if (depth_ > 0) {
    failBare(err::IfNotFinished);
    fault_.note = ActionFault::Second{openIfs_.back(), "the if block began here"};
    fault_.fix = ActionFault::Change{text_.size(), 0, ">"};
    return false;
  }
  return true;
}

template <bool kTokens>
ActionNode& Compiler<kTokens>::append(ActionKind kind) {
  if (event_ == nullptr) {
    unkept_ = ActionNode{};
    unkept_.kind = kind;
    return unkept_;
  }
  ActionNode* record = arena_->make<ActionNode>();
  record->kind = kind;
  appendAction(*event_, record);
  return *record;
}

template <bool kTokens>
std::string_view Compiler<kTokens>::readName() {
  std::size_t start = at_;
  while (!atEnd() && classify(static_cast<unsigned char>(text_[at_])) == CharClass::Word) ++at_;
  return text_.substr(start, at_ - start);
}

// Digits accumulate as value * 10 + digit in 16 bits, so a long number keeps its low 16 bits.
template <bool kTokens>
std::uint16_t Compiler<kTokens>::readDigits() {
  std::uint16_t value = 0;
  while (isDigit(current())) {
    value = static_cast<std::uint16_t>(value * 10u + static_cast<unsigned>(current() - '0'));
    ++at_;
  }
  return value;
}

// At the character after a backslash: steps over it and gives what the escape stands for.
template <bool kTokens>
bool Compiler<kTokens>::readEscape(char& standsFor) {
  for (const Escape& escape : kEscapes) {
    if (current() == static_cast<unsigned char>(escape.written)) {
      ++at_;
      standsFor = escape.standsFor;
      return true;
    }
  }
  return failFrom(err::IllegalEscape, at_);
}

template <bool kTokens>
bool Compiler<kTokens>::variableAction(ActionNode& record, int variable) {
  record.variable = static_cast<std::int8_t>(variable);
  skipBlanks();
  const VariableOperator* found = nullptr;
  for (const VariableOperator& op : kVariableOperators) {
    if (current() == op.written) found = &op;
  }
  if (found == nullptr) return failFrom(err::General, at_, FaultCause::NotVariableOperator);
  record.kind = found->kind;
  tokenOfCharacter(TokenKind::Operator);
  bool doubled = found->kind == ActionKind::Assign && current() == '=';
  skipBlanks();
  bool negative = current() == '-';
  if (current() == '-' || current() == '+') {
    ++at_;
  } else if (!isDigit(current())) {
    failFrom(err::IllegalNumber, at_);
    if (doubled) {
      return hint("'==' sets no value: a variable action sets one with a single '='", at_, 1, "");
    }
    return false;
  }
  // A sign with no digit directly after it gives 0.
  if (!isDigit(current()) && notes_ != nullptr) notes_->numberless.push_back(at_);
  record.value = low16(readNumber(at_), negative);
  return true;
}

template <bool kTokens>
bool Compiler<kTokens>::ifBlock(ActionNode& record, std::size_t ifAt) {
  record.kind = ActionKind::IfCondition;
  skipBlanks();
  if (current() != '(') return failFrom(err::OpenParenExpected, at_);
  tokenOfCharacter(TokenKind::Bracket);
  skipBlanks();
  ActionNode* condition = &record;
  for (;;) {
    if (!this->condition(*condition)) return false;
    skipBlanks();
    if (current() == ')') break;
    const Joiner* found = nullptr;
    for (const Joiner& joiner : kJoiners) {
      if (current() == joiner.written) found = &joiner;
    }
    if (found == nullptr) {
      failFrom(err::NotConditionCharacter, at_);
      // The words of other languages for the two.
      for (auto [word, joiner] : {std::pair<std::string_view, const char*>{"and", "&"}, {"or", "|"}}) {
        std::size_t after = at_ + word.size();
        if (text_.substr(at_, word.size()) == word && after < text_.size() && text_[after] == ' ') {
          fault_.fix = ActionFault::Change{at_, word.size(), joiner};
        }
      }
      return false;
    }
    condition = &append(found->kind);
    tokenOfCharacter(TokenKind::Operator);
    skipBlanks();
  }
  tokenOfCharacter(TokenKind::Bracket);
  std::size_t afterConditions = at_;
  skipBlanks();
  if (current() != '<') {
    failFrom(err::LessExpected, at_);
    if (!atEnd()) fault_.fix = ActionFault::Change{afterConditions, 0, "<"};
    return false;
  }
  ++depth_;
  openIfs_.push_back(ifAt);
  tokenOfCharacter(TokenKind::Bracket);
  return true;
}

// A variable's name, a comparison operator and a number whose sign is followed by a digit.
template <bool kTokens>
bool Compiler<kTokens>::condition(ActionNode& record) {
  std::size_t nameAt = at_;
  std::string_view name = readName();
  int variable = useVariable(name, nameAt);
  if (variable == VariableLookup::kNone) {
    failQuoting(err::UnknownVariable, nameAt, name.size());
    // A joiner written twice, as other languages write it: the second goes.
    if (name.empty() && nameAt > 0 && (current() == '&' || current() == '|') && text_[nameAt - 1] == current()) {
      return hint(std::string("'") + text_[nameAt - 1] + text_[nameAt - 1] + "' joins no conditions: they are "
                  "joined with a single '" + text_[nameAt - 1] + "'", nameAt, 1, "");
    }
    suggest(name, nameAt, false);
    return name.empty() ? false : undeclared(name, nameAt);
  }
  record.variable = static_cast<std::int8_t>(variable);
  skipBlanks();
  // Whatever begins no operator (a word character, the end of the text, a lone '!') is
  // reported from where the operator should stand.
  const Operator* found = nullptr;
  for (const Operator& op : kOperators) {
    if (text_.substr(at_, op.written.size()) == op.written) {
      found = &op;
      break;
    }
  }
  if (found == nullptr) return failFrom(err::General, at_, FaultCause::NotComparisonOperator);
  record.comparison = found->comparison;
  token(TokenKind::Operator, at_, at_ + found->written.size());
  at_ += found->written.size();
  std::size_t afterOperator = at_;
  skipBlanks();
  // A comparison's sign is part of its number, as a setting value's is.
  std::size_t numberAt = at_;
  bool negative = current() == '-';
  if (current() == '-' || current() == '+') ++at_;
  if (!isDigit(current())) {
    failFrom(err::IllegalNumber, at_);
    if (current() != '=') return false;
    if (found->comparison == Comparison::Equal && at_ == afterOperator) {
      return hint("'==' is no comparison: a condition compares with a single '='", at_, 1, "");
    }
    bool halfOperator = found->comparison == Comparison::Greater || found->comparison == Comparison::Less;
    if (halfOperator && at_ > afterOperator) {
      return hint("a comparison is written without a blank inside: '" + std::string(found->written) +
                      "='",
                  afterOperator, at_ - afterOperator, "");
    }
    return false;
  }
  record.value = low16(readNumber(numberAt), negative);
  return true;
}

template <bool kTokens>
bool Compiler<kTokens>::function(ActionNode& record, std::string_view name, std::size_t nameAt) {
  skipBlanks();
  const ActionFunction* found = actionFunction(name);
  if (found != nullptr) token(TokenKind::Function, nameAt, nameAt + name.size());
  // The '(' is looked for before the name: an unknown name without it is error 12.
  if (current() != '(') {
    failFrom(err::OpenParenExpected, at_);
    // A '?' where a name should stand: the statement's "?." came before the event's own '.'.
    if (name.empty() && current() == '?' && at_ + 1 == text_.size()) {
      return hint("the event's closing '.' is missing before the statement's \"?.\"", at_, 0, ".");
    }
    if (found != nullptr || name.empty()) return false;
    suggest(name, nameAt, false);
    // A name that a variable operator follows is meant for a variable.
    bool operatorAfter = false;
    for (const VariableOperator& op : kVariableOperators) operatorAfter = operatorAfter || current() == op.written;
    return operatorAfter ? undeclared(name, nameAt) : false;
  }
  tokenOfCharacter(TokenKind::Bracket);
  if (found == nullptr) {
    failQuoting(err::UnsupportedKeyFunction, nameAt, name.size());
    suggest(name, nameAt, true);
    if (!fault_.fix) {
      std::string plain = "unsupported key function: no function is named '" + std::string(name) + "'; the functions are ";
      std::size_t count = std::size(kActionFunctions);
      for (std::size_t i = 0; i < count; ++i) {
        plain += i == 0 ? "" : i + 1 == count ? " and " : ", ";
        plain += kActionFunctions[i].name;
      }
      fault_.plain = plain + ", and 'if' begins a condition";
    }
    return false;
  }
  record.kind = found->kind;
  bool sound = true;
  switch (found->argument) {
    case ActionArgument::PutArgument: sound = putArgument(record); break;
    case ActionArgument::Count: sound = count(record); break;
    case ActionArgument::CharacterConstant: sound = characterConstant(record); break;
    case ActionArgument::Nothing: break;
  }
  if (!sound) return false;
  skipBlanks();
  if (current() != ')') {
    failFrom(err::CloseParenExpected, at_);
    // The text ends where the ')' belongs: it goes in before the closing '.'.
    if (atEnd()) fault_.fix = ActionFault::Change{at_, 0, ")"};
    return false;
  }
  tokenOfCharacter(TokenKind::Bracket);
  return true;
}

template <bool kTokens>
bool Compiler<kTokens>::putArgument(ActionNode& record) {
  skipBlanks();
  if (current() == '"') return putString(record);
  if (atEnd() || classify(static_cast<unsigned char>(text_[at_])) != CharClass::Word) {
    return failFrom(err::QuoteExpected, at_);
  }
  std::size_t nameAt = at_;
  std::string_view name = readName();
  int variable = useVariable(name, nameAt);
  if (variable == VariableLookup::kNone) {
    failQuoting(err::UnknownVariable, nameAt, name.size());
    suggest(name, nameAt, false);
    return name.empty() ? false : undeclared(name, nameAt);
  }
  record.variable = static_cast<std::int8_t>(variable);
  return true;
}

template <bool kTokens>
bool Compiler<kTokens>::suggest(std::string_view name, std::size_t nameAt, bool functions) {
  std::vector<std::string_view> known;
  if (functions) {
    for (const ActionFunction& function : kActionFunctions) known.push_back(function.name);
    known.push_back(kConditionWord.name);
  } else {
    for (int i = 0; i < variables_.knownCount(); ++i) known.push_back(variables_.knownName(i));
  }
  std::optional<std::size_t> nearest = nearestName(name, known);
  if (!nearest) return false;
  std::string meant(known[*nearest]);
  const char* kind = !functions ? "the variable '" : meant == kConditionWord.name ? "'" : "the function '";
  // The fault is now about the name, and placed there.
  fault_.placeAt = nameAt;
  return hint("unknown name '" + std::string(name) + "' (did you mean " + kind + meant + "'?)",
              nameAt, name.size(), meant);
}

// From the opening double quote to the closing one, escapes resolved; a line break stays a
// newline of the string.
template <bool kTokens>
bool Compiler<kTokens>::putString(ActionNode& record) {
  std::size_t opening = at_;
  ++at_;
  ScratchString scratch(ScratchUse::PutString);
  std::string& text = scratch.text;
  for (;;) {
    if (atEnd()) return failFrom(err::QuoteExpected, opening);
    char c = text_[at_];
    ++at_;
    if (c == '"') break;
    if (c == '\\' && !readEscape(c)) return false;
    text.push_back(c);
  }
  if (arena_ != nullptr) record.text = arena_->copyText(text);
  record.textLength = text.size();
  token(TokenKind::Quoted, opening, at_);
  return true;
}

// outgoback's count is read the way C's strtol reads a decimal from the character after the
// '('; then everything up to the next ')' of the text is passed over.
template <bool kTokens>
bool Compiler<kTokens>::count(ActionNode& record) {
  std::size_t start = at_;
  std::int16_t value = readDecimal16(text_, at_);
  if (value < 1) return failFrom(err::IllegalNumber, start);
  record.value = value;
  if constexpr (kTokens) {
    std::size_t digits = at_;
    while (digits > start && isDigit(static_cast<unsigned char>(text_[digits - 1]))) --digits;
    token(TokenKind::Number, digits, at_);
  }
  std::size_t close = text_.find(')', at_);
  if (close == std::string_view::npos) return failBare(err::CloseParenExpected);
  at_ = close;
  return true;
}

// One character or one escape between single quotes; blanks may stand before the closing one.
template <bool kTokens>
bool Compiler<kTokens>::characterConstant(ActionNode& record) {
  skipBlanks();
  if (current() != '\'') {
    failFrom(err::ApostropheExpected, at_);
    // One plain character alone between the parentheses: the apostrophes go round it.
    if (at_ + 1 < text_.size() && text_[at_ + 1] == ')' && current() > ' ' && current() < 0x7F) {
      fault_.fix = ActionFault::Change{at_, 1, "'" + std::string(1, text_[at_]) + "'"};
    }
    return false;
  }
  std::size_t opening = at_;
  ++at_;
  if (atEnd()) return failFrom(err::ApostropheExpected, at_);
  char c = text_[at_];
  ++at_;
  if (c == '\\' && !readEscape(c)) return false;
  skipBlanks();
  if (current() != '\'') {
    failFrom(err::ApostropheExpected, at_);
    if (current() == ')') fault_.fix = ActionFault::Change{at_, 0, "'"};
    return false;
  }
  ++at_;
  token(TokenKind::Quoted, opening, at_);
  // A character's value is its byte as a signed 8-bit number, as the file format counts it.
  record.value = static_cast<std::int8_t>(c);  // NOLINT(bugprone-signed-char-misuse)
  return true;
}

template <bool kTokens>
bool compileWith(EventNode* event, std::string_view text, const VariableLookup& variables, Arena* arena,
                 ActionFault* fault, ActionNotes* notes) {
  Compiler<kTokens> compiler(event, text, variables, arena, notes);
  if (compiler.compile()) return true;
  if (fault != nullptr) *fault = compiler.fault();
  return false;
}

}  // namespace

bool compileActions(EventNode* event, std::string_view text, const VariableLookup& variables,
                    Arena* arena, ActionFault* fault, ActionNotes* notes) {
  if (notes != nullptr && notes->wantsTokens) return compileWith<true>(event, text, variables, arena, fault, notes);
  return compileWith<false>(event, text, variables, arena, fault, notes);
}

}  // namespace tarnvell
