// Setting lines. The name is taken from the reader, the rest of the line is read whole and
// examined in memory; a fault is reported from exactly the offending character.
#include "loader/setting_line.h"

#include <string>
#include <string_view>

#include "diag/report.h"
#include "reader/char_class.h"
#include "reader/decimal.h"

namespace tarnvell {

namespace {

struct Keyword {
  std::string_view name;
  int firstSlot;
};

constexpr Keyword kKeywords[] = {
    {"stringchar", StringCharacter}, {"onelinecomm", OneLineComment},
    {"startblockcomm", StartCommentBlock}, {"endblockcomm", EndCommentBlock},
    {"endstatement", EndStatement}, {"startblock", StartBlock},
    {"endblock", EndBlock}, {"duplicate", DuplicateCharacter},
};

// The line being read: where its rest starts and ends in the file, for reports.
struct SettingLine {
  Definition& definition;
  std::int64_t line;
  std::uint64_t nameStart;
  std::uint64_t restStart;
  std::uint64_t lineEnd;
  std::string_view rest;

  // Reports `code`, quoting the file from the character at `p` of the rest of the line.
  [[noreturn]] void failAt(ErrorCode code, std::size_t p) const {
    LineReader& reader = definition.reader;
    reader.seek(restStart);
    for (std::size_t i = 0; i < p; ++i) reader.get();
    failFrom(code, reader.position());
  }
  [[noreturn]] void failFrom(ErrorCode code, std::uint64_t offset) const {
    LineReader& reader = definition.reader;
    reader.seek(lineEnd);
    reportReaderError(code, line, reader, static_cast<std::int64_t>(lineEnd - offset));
  }
};

bool isWord(char c) { return classify(static_cast<unsigned char>(c)) == CharClass::Word; }

void declareVariables(const SettingLine& setting, std::size_t p) {
  std::string_view rest = setting.rest;
  VariableTable& variables = setting.definition.variables;
  p = skipBlanks(rest, p);
  if (p == rest.size()) return;
  for (;;) {
    if (p == rest.size() || !isWord(rest[p])) setting.failAt(err::NameExpected, p);
    std::size_t start = p;
    while (p < rest.size() && isWord(rest[p])) ++p;
    std::string_view name = rest.substr(start, p - start);
    if (variables.find(name) != VariableTable::kNone) setting.failAt(err::DuplicateVariable, start);
    if (variables.count() >= VariableTable::kMaxVariables) setting.failAt(err::General, start);
    variables.declare(name);
    p = skipBlanks(rest, p);
    if (p == rest.size()) return;
    if (rest[p] != ',') setting.failAt(err::CommaExpected, p);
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

// Values start right after the '=' or a ','; the first character there stands for the opening
// double quote and is not examined.
void storeStrings(const SettingLine& setting, int slot, std::size_t valueStart) {
  std::string_view rest = setting.rest;
  for (;;) {
    if (valueStart >= rest.size()) setting.failAt(err::QuoteExpected, rest.size());
    std::string value;
    std::size_t q = valueStart + 1;
    while (q < rest.size() && rest[q] != '"') {
      if (rest[q] == '\\') {
        if (q + 1 >= rest.size()) {
          q = rest.size();  // the escape runs off the line: no closing quote
          break;
        }
        value.push_back(escaped(rest[q + 1]));
        q += 2;
      } else {
        value.push_back(rest[q++]);
      }
    }
    if (q >= rest.size()) setting.failAt(err::QuoteExpected, valueStart);
    setting.definition.settings[slot] = std::move(value);
    if (slot == StringCharacter || slot == StartBlock || slot == EndBlock) ++slot;
    std::size_t p = q + 1;
    if (p >= rest.size() || rest[p] != ',') return;
    valueStart = p + 1;
  }
}

}  // namespace

void readSettingLine(Definition& definition, std::int64_t line) {
  LineReader& reader = definition.reader;
  std::uint64_t nameStart = reader.position();
  std::string& name = definition.settingName;
  name.clear();
  for (;;) {
    int c = reader.get();
    if (c == LineReader::kEnd || classify(static_cast<unsigned char>(c)) != CharClass::Word) {
      reader.putBack(static_cast<unsigned char>(c));
      break;
    }
    name.push_back(static_cast<char>(c));
  }
  std::uint64_t restStart = reader.position();
  std::string& rest = definition.settingRest;
  reader.readLine(rest, '\n');
  SettingLine setting{definition, line, nameStart, restStart, reader.position(), rest};

  std::size_t p = skipBlanks(rest, 0);
  if (p == rest.size() || rest[p] != '=') setting.failAt(err::EqualsExpected, p);

  int variable = definition.variables.find(name);
  if (variable != VariableTable::kNone) {
    std::size_t number = p + 1;
    definition.variables.setValue(variable, readDecimal16(rest, number));
    return;
  }
  if (name == "vars") {
    declareVariables(setting, p + 1);
    return;
  }
  for (const Keyword& keyword : kKeywords) {
    if (name == keyword.name) {
      storeStrings(setting, keyword.firstSlot, p + 1);
      return;
    }
  }
  // A misspelt keyword must not pass unseen.
  setting.failFrom(err::UnknownVariable, nameStart);
}

}  // namespace tarnvell
