// The loader: walks the file item by item. The first character of an item tells its kind:
// "'" a comment line, ".'" an event definition, "." a keyword statement, a word character a
// setting line, a newline an empty line; anything else (a blank included) is error 1. Every item
// is checked and none is built; the first fault ends the walk.
#include "loader/definition.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "action/action_compiler.h"
#include "loader/setting_line.h"
#include "pattern/pattern_parser.h"
#include "reader/char_class.h"
#include "reader/line_reader.h"
#include "reader/scratch.h"

namespace tarnvell {

namespace {

// Takes a comment line: up to its newline, or to where the input ends.
void skipCommentLine(LineReader& reader) {
  static constexpr StopSet kLineEnd{'\n'};
  reader.skipUntil(kLineEnd);
  reader.get();
}

// A statement's first text as an editor lists it: wildcards as they are written.
std::string statementName(const PatternNode& root) {
  std::string name;
  for (char c : root.textView()) {
    switch (static_cast<unsigned char>(c)) {
      case kWildDollar: name += "?$"; break;
      case kWildDots: name += "..."; break;
      case kWildStar: name += "?*"; break;
      default: name.push_back(c);
    }
  }
  return name;
}

std::string shownKey(int key) {
  if (key == ' ') return "the blank";
  if (key == '\t') return "the tab";
  if (key == '\n') return "the line end";
  return std::string("'") + static_cast<char>(key) + "'";
}

class Walk {
 public:
  Walk(Definition& definition, ParseContext& context)
      : definition_(definition), reader_(context.reader), context_(context) {}

  // The items from the reader's position to the end; false at the first fault.
  bool items();
  // The unused-variable warnings, placed where each variable was declared.
  void warnUnusedVariables(const Outline& outline);

 private:
  bool eventDefinition(std::int64_t line, std::uint64_t begin);
  bool statement(std::int64_t line, std::uint64_t begin);
  void record(ItemKind kind, std::uint64_t begin, std::int64_t line, std::string name = {},
              unsigned char key = 0) {
    if (context_.outline != nullptr) {
      context_.outline->items.push_back(
          {kind, begin, reader_.position(), line, std::move(name), key});
    }
  }

  Definition& definition_;
  LineReader& reader_;
  ParseContext& context_;
  std::int64_t firstEventLine_[256] = {};  // by key: the line of its first event definition
  std::vector<Place> declaredAt_;  // by variable index from 2, when warnings are looked for
};

bool Walk::items() {
  while (!reader_.onlyReturnsLeft()) {
    // The line before the item stays held too: a Ctrl-Z at the start of a line is reported
    // from the line end before it.
    std::uint64_t at = reader_.position();
    reader_.holdFrom(reader_.lineStartBefore(at > 0 ? at - 1 : 0));
    std::int64_t line = reader_.line();
    int c = reader_.get();
    std::uint64_t begin = reader_.position() - 1;
    if (c == '\'') {
      skipCommentLine(reader_);
      record(ItemKind::Comment, begin, line);
    } else if (c == '.') {
      int next = reader_.get();
      if (next == '\'') {
        if (!eventDefinition(line, begin)) return false;
      } else {
        reader_.putBack(static_cast<unsigned char>(next));
        if (!statement(line, begin)) return false;
      }
    } else if (c != LineReader::kEnd && classify(static_cast<unsigned char>(c)) == CharClass::Word) {
      reader_.putBack(static_cast<unsigned char>(c));
      std::string name;
      if (!readSettingLine(definition_, context_, line,
                           context_.outline != nullptr ? &name : nullptr,
                           context_.warnings != nullptr ? &declaredAt_ : nullptr)) {
        return false;
      }
      record(ItemKind::Setting, begin, line, std::move(name));
    } else if (c != '\n') {
      return context_.failBack(err::IllegalCharacter, 1);
    }
  }
  return true;
}

// The key, two characters not looked at, then the action text.
bool Walk::eventDefinition(std::int64_t line, std::uint64_t begin) {
  int key = reader_.get();
  std::uint64_t keyOffset = reader_.position() - 1;
  reader_.get();
  reader_.get();
  if (context_.warnings != nullptr && key != LineReader::kEnd) {
    std::int64_t& first = firstEventLine_[static_cast<unsigned char>(key)];
    if (first != 0) {
      context_.warnAt("duplicate-event",
                      "a second event definition for the key " + shownKey(key) +
                          " (the first is on line " + std::to_string(first) +
                          "); both are kept, and the second was probably meant for another key",
                      keyOffset, keyOffset, line);
    } else {
      first = line;
    }
  }
  if (!readActions(context_, nullptr, {false, line})) return false;
  ++definition_.eventCount;
  record(ItemKind::EventDefinition, begin, line, {}, static_cast<unsigned char>(key));
  return true;
}

// The statement up to its top-level "?.", then those two characters and one more, which is
// passed over unseen. Its bytes are kept; its tree is not built here.
bool Walk::statement(std::int64_t line, std::uint64_t begin) {
  int variablesBefore = definition_.variables.count();
  if (!parsePatternPart(context_, nullptr, line)) return false;
  reader_.get();
  reader_.get();
  std::uint64_t end = reader_.position();
  int passedOver = reader_.get();
  if (context_.warnings != nullptr && passedOver != LineReader::kEnd && passedOver != ' ' &&
      passedOver != '\t' && passedOver != '\n') {
    context_.warn("ignored-character",
                  shownKey(passedOver) + " right after the statement's \"?.\" is passed over "
                  "unread; it probably belongs on a line of its own or inside the statement",
                  reader_.position() - 1);
  }
  definition_.statements.add(reader_.held(begin + 1, end), begin, line, variablesBefore);
  if (context_.outline != nullptr) {
    Arena arena;
    record(ItemKind::Statement, begin, line,
           statementName(*definition_.statementTree(definition_.statementCount() - 1, arena)));
  }
  return true;
}

void Walk::warnUnusedVariables(const Outline& outline) {
  std::vector<bool> used(VariableTable::kMaxVariables, false);
  for (const VariableUse& use : outline.uses) used[static_cast<std::size_t>(use.index)] = true;
  for (const VariableSpan& variable : outline.variables) {
    if (variable.line == 0 || used[static_cast<std::size_t>(variable.index)]) continue;
    Warning warning;
    warning.name = "unused-variable";
    warning.message = "the variable '" + variable.name +
                      "' is declared, but no action, condition or event uses it";
    warning.place = declaredAt_[static_cast<std::size_t>(variable.index - 2)];
    context_.warnings->push_back(std::move(warning));
  }
}

// The variables declared before a statement, and no later ones.
class VariablesBefore final : public VariableLookup {
 public:
  VariablesBefore(const VariableTable& table, int count) : table_(table), count_(count) {}
  int find(std::string_view name) const override {
    int index = table_.find(name);
    return index < count_ ? index : kNone;
  }

 private:
  const VariableTable& table_;
  int count_;
};

}  // namespace

Diagnostics Definition::load(std::unique_ptr<ByteSource> source, const LoadOptions& options) {
  LineReader reader;
  reader.open(std::move(source));
  ParseContext context(reader, variables, nullptr);
  std::vector<Warning> warnings;
  Outline notes;  // what warnings need to know when no outline is asked for
  if (options.warnings) context.warnings = &warnings;
  if (options.outline != nullptr) {
    context.outline = options.outline;
  } else if (options.warnings) {
    context.outline = &notes;
  }
  if (context.outline != nullptr) {
    for (int i = 0; i < variables.count(); ++i) {
      context.outline->variables.push_back({variables.name(i), i, ~std::uint64_t{0}, 0});
    }
  }

  Walk walk(*this, context);
  bool sound = walk.items();
  if (sound && options.warnings) walk.warnUnusedVariables(*context.outline);

  Diagnostics diagnostics;
  diagnostics.fault = std::move(context.fault);
  std::stable_sort(warnings.begin(), warnings.end(), [](const Warning& a, const Warning& b) {
    return a.place.offset < b.place.offset;
  });
  for (Warning& warning : warnings) {
    if (diagnostics.fault && warning.place.offset > diagnostics.fault->place.offset) break;
    diagnostics.warnings.push_back(std::move(warning));
  }
  return diagnostics;
}

const PatternNode* Definition::statementTree(std::size_t i, Arena& arena) const {
  ScratchString scratch(ScratchUse::KeptStatement);
  std::string_view bytes = statements.bytes(i, scratch.text);
  LineReader reader;
  reader.openMemory(bytes);
  VariablesBefore variablesBefore(variables, statements.variablesBefore(i));
  ParseContext context(reader, variablesBefore, &arena);
  PatternNode* root = arena.make<PatternNode>();
  parsePatternPart(context, root, statements.line(i));
  return root;
}

}  // namespace tarnvell
