// Setting lines. The name is taken from the reader, the rest of the line is read whole and
// examined in memory; a fault is placed at exactly the offending character. What was read
// (keyword or variable, '=', values, names, number) goes into an outline that asks as tokens.
#include "loader/setting_line.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>

#include "diag/character_names.h"
#include "diag/near_name.h"
#include "diag/place.h"
#include "reader/char_class.h"
#include "reader/decimal.h"
#include "reader/scratch.h"
#include "reader/text_origin.h"

namespace tarnvell {

namespace {

// The listing's names of the settings, written as one word, and the keywords they stand for.
struct LongWord {
  std::string_view word;
  std::string_view keyword;
};

constexpr LongWord kLongWords[] = {
    {"stringcharacter", "stringchar"},       {"onelinecomment", "onelinecomm"},
    {"startcommentblock", "startblockcomm"}, {"startblockcomment", "startblockcomm"},
    {"endcommentblock", "endblockcomm"},     {"endblockcomment", "endblockcomm"},
    {"duplicatecharacter", "duplicate"},     {"endofstatement", "endstatement"},
    {"startofblock", "startblock"},          {"endofblock", "endblock"},
    {"blockstart", "startblock"},            {"blockend", "endblock"},
    {"commentstart", "startblockcomm"},      {"commentend", "endblockcomm"},
    {"linecomment", "onelinecomm"},          {"variables", "vars"},
};

// The keyword that a long word of the listing (in any case, with or without '_') is, or is
// near; empty for none.
std::string_view keywordOfLongWord(std::string_view name) {
  std::string folded;
  for (char c : name) {
    if (c != '_') folded.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  std::vector<std::string_view> words;
  for (const LongWord& entry : kLongWords) {
    if (folded == entry.word) return entry.keyword;
    words.push_back(entry.word);
  }
  std::optional<std::size_t> nearest = nearestName(folded, words);
  return nearest ? kLongWords[*nearest].keyword : std::string_view();
}

// The line being read: its rest (after the name) in memory and where that stands in the file.
struct SettingLine {
  Definition& definition;
  ParseContext& context;
  std::int64_t line;
  std::string_view name;
  std::string_view rest;
  TextOrigin origin;
  std::vector<Place>* declaredAt;

  std::uint64_t offsetOf(std::size_t p) { return origin.offsetOf(p); }
  // A fault quoting the file from the character at `p` of the rest.
  bool failAt(ErrorCode code, std::size_t p, FaultCause cause = FaultCause::None) {
    return failFrom(code, offsetOf(p), cause);
  }
  bool failFrom(ErrorCode code, std::uint64_t offset, FaultCause cause = FaultCause::None) {
    context.raise(code, cause, line, Quote::fileLineFrom(offset), offset, offset, line);
    return false;
  }
  void warnAt(std::string_view warning, std::string message, std::size_t p) {
    std::uint64_t offset = offsetOf(p);
    context.warnAt(warning, std::move(message), offset, offset, line);
  }
};

bool isWord(char c) { return classify(static_cast<unsigned char>(c)) == CharClass::Word; }

// Declares the variable named at `start` of the rest, if it is new and there is room.
int declareOne(SettingLine& setting, std::string_view name, std::size_t start) {
  VariableTable& variables = setting.definition.variables;
  int index = variables.declare(name);
  setting.context.token(TokenKind::Declaration, setting.offsetOf(start), setting.offsetOf(start + name.size()));
  if (Outline* outline = setting.context.outline) {
    outline->variables.push_back({std::string(name), index, setting.offsetOf(start), setting.line});
  }
  if (setting.declaredAt != nullptr) {
    std::uint64_t offset = setting.offsetOf(start);
    setting.declaredAt->push_back(placeIn(setting.context.reader, offset, offset, setting.line));
  }
  return index;
}

// Whether `place` is where `name` is written (a place noted by another reading may not be).
bool placeOfName(const Place& place, std::string_view name) {
  return place.sourceLine.compare(place.indexInLine, name.size(), name) == 0;
}

// The duplicate just recorded: its message names it, and a note shows where it was declared
// first (the two predefined variables have no such place).
void noteFirstDeclaration(SettingLine& setting, int first, std::string_view name) {
  Fault& fault = *setting.context.fault;
  if (first < 2) {
    fault.plain = "duplicate variable '" + std::string(name) + "': 'tabs' and 'spaces' are predefined";
    return;
  }
  fault.plain = "duplicate variable '" + std::string(name) + "': it is declared already";
  auto at = static_cast<std::size_t>(first - 2);
  if (setting.declaredAt != nullptr && at < setting.declaredAt->size() &&
      placeOfName((*setting.declaredAt)[at], name)) {
    fault.notes.push_back({"first declared here", (*setting.declaredAt)[at]});
  }
}

// The duplicate name from `start` to `end` of the rest goes, with the ',' and blanks before it
// (or, for the line's first name, those after it).
void removeDuplicate(SettingLine& setting, std::size_t start, std::size_t end) {
  std::string_view rest = setting.rest;
  std::size_t from = start;
  while (from > 0 && (rest[from - 1] == ' ' || rest[from - 1] == '\t')) --from;
  if (from > 0 && rest[from - 1] == ',') {
    setting.context.fixAt(setting.offsetOf(from - 1), setting.offsetOf(end) - setting.offsetOf(from - 1), "");
    return;
  }
  std::size_t to = skipBlanks(rest, end);
  if (to < rest.size() && rest[to] == ',') {
    to = skipBlanks(rest, to + 1);
  } else if (to < rest.size()) {
    return;  // no comma after it either: the line has another fault there
  }
  setting.context.fixAt(setting.offsetOf(start), setting.offsetOf(to) - setting.offsetOf(start), "");
}

// After a fault of a vars line, its other names are declared all the same, as its fix-it
// would have them: a reading that goes on after the fault takes them for variables.
bool declareTheRest(SettingLine& setting, std::size_t p) {
  std::string_view rest = setting.rest;
  VariableTable& variables = setting.definition.variables;
  while (p < rest.size()) {
    if (!isWord(rest[p])) {
      ++p;
      continue;
    }
    std::size_t start = p;
    while (p < rest.size() && isWord(rest[p])) ++p;
    std::string_view name = rest.substr(start, p - start);
    if (variables.find(name) == VariableTable::kNone && variables.count() < VariableTable::kMaxVariables) {
      declareOne(setting, name, start);
    }
  }
  return false;
}

bool declareVariables(SettingLine& setting, std::size_t p) {
  std::string_view rest = setting.rest;
  VariableTable& variables = setting.definition.variables;
  p = skipBlanks(rest, p);
  if (p == rest.size()) return true;
  for (;;) {
    if (p == rest.size() || !isWord(rest[p])) {
      setting.failAt(err::NameExpected, p);
      // A second ',' or one that ends the list: it goes.
      std::size_t comma = rest.find_last_of(',', p == 0 ? 0 : p - 1);
      bool onlyBlanksBetween = comma != std::string_view::npos && skipBlanks(rest, comma + 1) == p;
      if (onlyBlanksBetween && (p == rest.size() || rest[p] == ',')) {
        setting.context.fixAt(setting.offsetOf(comma), 1, "");
      }
      return declareTheRest(setting, p);
    }
    std::size_t start = p;
    while (p < rest.size() && isWord(rest[p])) ++p;
    std::string_view name = rest.substr(start, p - start);
    if (int first = variables.find(name); first != VariableTable::kNone) {
      setting.failAt(err::DuplicateVariable, start);
      noteFirstDeclaration(setting, first, name);
      removeDuplicate(setting, start, p);
      return declareTheRest(setting, p);
    }
    if (variables.count() >= VariableTable::kMaxVariables) {
      return setting.failAt(err::General, start, FaultCause::TooManyVariables);
    }
    declareOne(setting, name, start);
    std::size_t nameEnd = p;
    p = skipBlanks(rest, p);
    if (p == rest.size()) return true;
    if (rest[p] != ',') {
      setting.failAt(err::CommaExpected, p);
      // Two names side by side: the ',' goes right after the first; a ';' between two names
      // stands for it.
      if (isWord(rest[p])) {
        setting.context.fixAt(setting.offsetOf(nameEnd), 0, ",");
      } else if (rest[p] == ';' && skipBlanks(rest, p + 1) < rest.size() && isWord(rest[skipBlanks(rest, p + 1)])) {
        setting.context.fixAt(setting.offsetOf(p), 1, ",");
      }
      return declareTheRest(setting, p);
    }
    setting.context.token(TokenKind::Separator, setting.offsetOf(p), setting.offsetOf(p + 1));
    p = skipBlanks(rest, p + 1);
  }
}

char escaped(char c) {
  switch (c) {
    case 'n': return '\n';
    case 't': return '\t';
    default: return c;  // a double quote, a backslash, or any other character as itself
  }
}

// What was taken as the opening quote, for the warning about it.
std::string described(char c) {
  if (c == ' ') return "the blank";
  if (c == '\t') return "the tab";
  return std::string("'") + c + "'";
}

// The quote expected at `from` of the rest, where a quote that only looks like one stands
// from there on: the fault is placed at it, and says what it is.
bool nameLookAlikeQuote(SettingLine& setting, std::size_t from) {
  static constexpr std::string_view kLookAlikes[] = {"\u201C", "\u201D", "\u201E", "\u2018",
                                                     "\u2019", "\u00AB", "\u00BB", "\u2033"};
  std::size_t at = std::string_view::npos;
  for (std::string_view quote : kLookAlikes) at = std::min(at, setting.rest.find(quote, from));
  if (at == std::string_view::npos) return false;
  Fault& fault = *setting.context.fault;
  std::uint64_t offset = setting.offsetOf(at);
  fault.place = placeIn(setting.context.reader, offset, offset, setting.line);
  fault.plain = "'\"' expected, found " + characterAt(setting.rest, at) +
                ", which only looks like one: a value is written between plain double quotes";
  return true;
}

constexpr std::string_view kNoBreakSpace = "\u00a0";

// The fix-its of a value without its closing quote, at `valueStart`: quotes that stand for
// '"' (typographic ones, apostrophes) are replaced; a value with no quote before it is put
// between two; a backslash that takes the closing quote as its escape is doubled; else the
// closing quote goes at the line's end.
void quoteValue(SettingLine& setting, std::size_t valueStart) {
  std::string_view rest = setting.rest;
  ParseContext& context = setting.context;
  std::size_t end = rest.size();
  while (end > valueStart && (rest[end - 1] == ' ' || rest[end - 1] == '\t' || rest[end - 1] == '\r')) --end;
  std::string_view value = rest.substr(valueStart, end - valueStart);
  auto replace = [&](std::size_t from, std::size_t length, const char* with) {
    context.fixAt(setting.offsetOf(from), setting.offsetOf(from + length) - setting.offsetOf(from), with);
  };
  // The blanks between '=' and a quote that stands for '"' go with it.
  std::size_t quoted = valueStart;
  while (quoted < end && (rest[quoted] == ' ' || rest[quoted] == '\t')) ++quoted;
  std::string_view fromQuote = rest.substr(quoted, end - quoted);
  constexpr std::string_view kOpening[] = {"\u201c", "\u201d", "\u2018", "\u2019", "'"};
  for (std::string_view opening : kOpening) {
    if (fromQuote.substr(0, opening.size()) != opening) continue;
    for (std::string_view closing : kOpening) {
      if (fromQuote.size() >= opening.size() + closing.size() &&
          fromQuote.substr(fromQuote.size() - closing.size()) == closing) {
        replace(valueStart, quoted - valueStart + opening.size(), "\"");
        replace(end - closing.size(), closing.size(), "\"");
        return;
      }
    }
  }
  if (value.size() >= 2 && value.front() == '"' && value.substr(value.size() - 2) == "\\\"") {
    std::size_t backslashes = 0;
    while (backslashes + 1 < value.size() && value[value.size() - 2 - backslashes] == '\\') ++backslashes;
    if (backslashes % 2 == 1) {
      replace(valueStart + value.size() - 2, 1, "\\\\");
      return;
    }
  }
  std::size_t lineEnd = rest.size();
  while (lineEnd > 0 && rest[lineEnd - 1] == '\r') --lineEnd;
  if (!value.empty() && value.front() != '"') {
    // The blanks between '=' and the value would be taken as its opening quote.
    std::size_t first = valueStart;
    while (first < end && (rest[first] == ' ' || rest[first] == '\t')) ++first;
    if (first == end) return;
    replace(valueStart, first - valueStart, "\"");
    replace(end, 0, "\"");
    return;
  }
  std::uint64_t at = setting.offsetOf(lineEnd);
  if (at > 0 && context.reader.held(at - 1, at) == "\r") --at;
  context.fixAt(at, 0, "\"");
}

// The value from `valueStart` of the rest that has no closing quote: the fault's message says
// what stands where that quote was expected (a quote that only looks like one, a value that
// does not open with '"', a lone backslash before the quote meant to close it, or the line's
// end), and is placed there.
void explainUnclosedValue(SettingLine& setting, std::size_t valueStart, bool escapeRanOff) {
  std::string_view rest = setting.rest;
  if (nameLookAlikeQuote(setting, valueStart)) return;
  Fault& fault = *setting.context.fault;
  LineReader& reader = setting.context.reader;
  bool endsInEscapedQuote = rest.size() >= 2 && rest.compare(rest.size() - 2, 2, "\\\"") == 0;
  if (rest[valueStart] != '"') {
    fault.plain = "'\"' expected, found " + characterAt(rest, valueStart) +
                  ": a value is written between double quotes";
  } else if (endsInEscapedQuote) {
    std::uint64_t backslash = setting.offsetOf(rest.size() - 2);
    fault.place = placeIn(reader, backslash, backslash, setting.line);
    fault.plain = "'\"' expected: the '\\' before the last '\"' makes that quote part of the value, "
                  "which so has no closing '\"' (a backslash in a value is written '\\\\')";
  } else if (escapeRanOff) {
    fault.plain = "'\"' expected: the value has no closing '\"' before the end of the line";
  } else {
    std::uint64_t end = setting.offsetOf(rest.size());
    if (end > 0 && reader.held(end - 1, end) == "\r") --end;
    std::uint64_t opening = fault.place.offset;
    fault.place = placeIn(reader, end, end, setting.line);
    fault.place.offset = end;  // before a carriage return, where the quote goes
    fault.plain = "'\"' expected: the value has no closing '\"' before the end of the line";
    setting.context.noteAt("the value begins here", opening, end, setting.line);
  }
}

// Values start right after the '=' or a ','; the first character there stands for the opening
// double quote and is not examined.
bool storeStrings(SettingLine& setting, int slot, std::size_t valueStart) {
  std::string_view rest = setting.rest;
  for (;;) {
    if (valueStart >= rest.size()) return setting.failAt(err::QuoteExpected, rest.size());
    std::string value;
    std::size_t q = valueStart + 1;
    bool escapeRanOff = false;
    while (q < rest.size() && rest[q] != '"') {
      if (rest[q] == '\\') {
        if (q + 1 >= rest.size()) {
          q = rest.size();  // the escape runs off the line: no closing quote
          escapeRanOff = true;
          break;
        }
        value.push_back(escaped(rest[q + 1]));
        q += 2;
      } else {
        value.push_back(rest[q++]);
      }
    }
    if (q >= rest.size()) {
      setting.failAt(err::QuoteExpected, valueStart);
      explainUnclosedValue(setting, valueStart, escapeRanOff);
      // The fix-its come after the place is settled: each says where it goes when that is elsewhere.
      if (!escapeRanOff) quoteValue(setting, valueStart);
      return false;
    }
    if (rest[valueStart] != '"' && setting.context.warnings != nullptr) {
      char after = valueStart > 0 ? rest[valueStart - 1] : '=';
      setting.warnAt("empty-setting",
                     described(rest[valueStart]) + " after '" + after +
                         "' is taken as the opening quote, so '" + std::string(setting.name) +
                         "' stores " + (value.empty() ? "an empty value" : "\"" + value + "\"") +
                         "; the '\"' probably belongs right after '" + after + "'",
                     valueStart);
    }
    setting.definition.settings[slot] = std::move(value);
    if (slot == StringCharacter || slot == StartBlock || slot == EndBlock) ++slot;
    setting.context.token(TokenKind::Value, setting.offsetOf(valueStart), setting.offsetOf(q + 1));
    std::size_t p = q + 1;
    if (p >= rest.size() || rest[p] != ',') return true;
    setting.context.token(TokenKind::Separator, setting.offsetOf(p), setting.offsetOf(p + 1));
    valueStart = p + 1;
  }
}

// A setting line's name that is no variable, no keyword and not vars, but close to one: the
// fault says which, and its fix-it puts that name in.
void suggestName(ParseContext& context, const VariableTable& variables, std::string_view name,
                 std::uint64_t nameStart, std::uint64_t nameEnd) {
  std::vector<std::string_view> known;
  known.reserve(static_cast<std::size_t>(variables.count()) + std::size(kSettingKeywords));
  for (int i = 0; i < variables.count(); ++i) known.push_back(variables.name(i));
  for (const SettingKeyword& keyword : kSettingKeywords) known.push_back(keyword.name);
  std::optional<std::size_t> nearest = nearestName(name, known);
  std::string_view meant = nearest ? known[*nearest] : keywordOfLongWord(name);
  if (meant.empty()) return;
  context.fault->plain = "unknown name '" + std::string(name) +
                         "': neither a setting keyword nor a variable (did you mean '" +
                         std::string(meant) + "'?)";
  context.fixAt(nameStart, nameEnd - nameStart, std::string(meant));
}

// The length of the longest name a setting line may know: a variable's, or that of the longest
// keyword, which is shorter than the bound anyway.
std::size_t longestKnownName(const VariableTable& variables) {
  std::size_t longest = 0;
  for (int i = 0; i < variables.count(); ++i) longest = std::max(longest, variables.name(i).size());
  return longest;
}

// A setting line with no '=' after its name, at `p` of the rest: the fault, its fix-it, and
// the names of a vars line declared all the same. False.
bool failWithoutEquals(SettingLine& setting, std::size_t p, std::uint64_t nameStart) {
  std::string_view rest = setting.rest;
  ParseContext& context = setting.context;
  const std::string name(setting.name);
  setting.failAt(err::EqualsExpected, p);
  // A known name with a value after it but no '=' between: the '=' goes in, right before a
  // string value (which must follow it directly), with a blank before a number or names.
  const SettingKeyword* keyword = settingKeyword(name);
  bool known = setting.definition.variables.find(name) != VariableTable::kNone ||
               (keyword != nullptr && keyword->firstSlot == kDeclaresVariables);
  if (p < rest.size() && (known || keyword != nullptr)) {
    // A ':' or a no-break space stands where the '=' or a blank was meant.
    std::size_t standsFor = rest[p] == ':' ? 1 : rest.substr(p, 2) == kNoBreakSpace ? 2 : 0;
    std::size_t after = skipBlanks(rest, p + standsFor);
    bool equalsFollows = after < rest.size() && rest[after] == '=';
    if (standsFor == 2 && equalsFollows) {
      context.fixAt(setting.offsetOf(p), setting.offsetOf(p + 2) - setting.offsetOf(p), " ");
    } else if (standsFor > 0 && !equalsFollows) {
      // A string value follows the '=' directly: the blanks after what stood for it go too.
      std::size_t taken = known ? p + standsFor : after;
      context.fixAt(setting.offsetOf(p), setting.offsetOf(taken) - setting.offsetOf(p), "=");
    } else if (!namedByCodePoint(rest, p)) {
      // Another character that only looks like a blank is not taken for the value's start.
      context.fixAt(setting.offsetOf(p), 0, known ? "= " : "=");
    }
  }
  // An unknown name and another word after it: probably a comment without its apostrophe.
  if (!known && keyword == nullptr && p < rest.size() && isWord(rest[p])) {
    Fault& fault = *context.fault;
    fault.place = placeIn(context.reader, nameStart, nameStart, setting.line);
    fault.plain = "'=' expected after '" + name + "', found " + characterAt(rest, p) +
                  ": a setting line is a name, '=' and a value, and a comment line begins with \"'\"";
  }
  // The names of a vars line without its '=' are declared all the same.
  if (name == "vars") declareTheRest(setting, p < rest.size() && rest[p] == ':' ? p + 1 : p);
  return false;
}

}  // namespace

const SettingKeyword kSettingKeywords[9] = {
    {"stringchar", StringCharacter, "Sets the String Character: the language's string characters, one or two."},
    {"onelinecomm", OneLineComment, "Sets the One Line Comment: the marker that starts a comment to the end of the line."},
    {"startblockcomm", StartCommentBlock, "Sets the Start Comment Block: the marker that opens a comment block."},
    {"endblockcomm", EndCommentBlock, "Sets the End Comment Block: the marker that closes a comment block."},
    {"endstatement", EndStatement, "Sets the End Statement: the text that ends a statement."},
    {"startblock", StartBlock, "Sets the Start Block: the markers that open a block, one or two."},
    {"endblock", EndBlock, "Sets the End Block: the markers that close a block, one or two."},
    {"duplicate", DuplicateCharacter, "Sets the Duplicate Character."},
    {"vars", kDeclaresVariables, "Declares numeric variables, numbered from 2 in the order given (tabs is 0, spaces 1)."},
};

const SettingKeyword* settingKeyword(std::string_view name) {
  for (const SettingKeyword& keyword : kSettingKeywords) {
    if (keyword.name == name) return &keyword;
  }
  return nullptr;
}

bool readSettingLine(Definition& definition, ParseContext& context, std::int64_t line,
                     std::string* nameCopy, std::vector<Place>* declaredAt) {
  LineReader& reader = context.reader;
  std::uint64_t nameStart = reader.position();
  ScratchString nameScratch(ScratchUse::SettingName);
  std::string& name = nameScratch.text;
  // A name longer than a report shows of a line and than every known name is an unknown one,
  // whatever follows it: it is reported there, so that an endless name is not read on.
  std::size_t judgedAt = LineReader::kLineBound + 1;
  for (;;) {
    int c = reader.get();
    if (c == LineReader::kEnd || classify(static_cast<unsigned char>(c)) != CharClass::Word) {
      reader.putBack(static_cast<unsigned char>(c));
      break;
    }
    name.push_back(static_cast<char>(c));
    if (name.size() == judgedAt) {
      judgedAt = std::max(judgedAt, longestKnownName(definition.variables) + 1);
      if (name.size() == judgedAt) {
        context.raise(err::UnknownVariable, FaultCause::UnknownSetting, line, Quote::fileLineFrom(nameStart),
                      nameStart, nameStart, line);
        return false;
      }
    }
  }
  std::uint64_t restStart = reader.position();
  ScratchString restScratch(ScratchUse::SettingRest);
  std::string& rest = restScratch.text;
  reader.readLine(rest, '\n');
  if (nameCopy != nullptr) *nameCopy = name;
  SettingLine setting{definition, context, line, name, rest,
                      TextOrigin(reader, restStart, rest.size(), 1), declaredAt};

  std::size_t p = skipBlanks(rest, 0);
  if (p == rest.size() || rest[p] != '=') {
    return failWithoutEquals(setting, p, nameStart);
  }

  int variable = definition.variables.find(name);
  const SettingKeyword* keyword = variable == VariableTable::kNone ? settingKeyword(name) : nullptr;
  if (context.wantsTokens()) {
    context.token(variable != VariableTable::kNone ? TokenKind::Variable : TokenKind::Keyword, nameStart, restStart);
    context.token(TokenKind::Assignment, setting.offsetOf(p), setting.offsetOf(p + 1));
  }
  if (variable != VariableTable::kNone) {
    std::size_t number = p + 1;
    definition.variables.setValue(variable, readDecimal16(rest, number));
    if (number > p + 1 && context.wantsTokens()) {
      // The number from its sign, the blanks before it aside.
      std::size_t from = number;
      while (from > p + 1 && rest[from - 1] >= '0' && rest[from - 1] <= '9') --from;
      if (from > p + 1 && (rest[from - 1] == '+' || rest[from - 1] == '-')) --from;
      context.token(TokenKind::Number, setting.offsetOf(from), setting.offsetOf(number));
    }
    if (number == p + 1 && context.warnings != nullptr) {
      // A value with no digit at all stores 0.
      setting.warnAt("not-a-number",
                     "the value of '" + name + "' holds no digit, so it is set to 0 (a number "
                     "is probably missing)",
                     skipBlanks(rest, p + 1));
    }
    return true;
  }
  if (keyword != nullptr) {
    if (keyword->firstSlot == kDeclaresVariables) return declareVariables(setting, p + 1);
    return storeStrings(setting, keyword->firstSlot, p + 1);
  }
  // A misspelt keyword must not pass unseen.
  setting.failFrom(err::UnknownVariable, nameStart, FaultCause::UnknownSetting);
  suggestName(context, definition.variables, name, nameStart, restStart);
  // A misspelt vars line declares its names, as its fix-it would have it.
  if (!context.fault->fixIts.empty() && context.fault->fixIts.front().replacement == "vars") {
    declareTheRest(setting, p + 1);
  }
  return false;
}

}  // namespace tarnvell
