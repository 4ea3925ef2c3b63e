// The loader: walks the file item by item. The first character of an item tells its kind:
// "'" a comment line, ".'" an event definition, "." a keyword statement, a word character a
// setting line, a newline an empty line; anything else (a blank included) is error 1. The first
// fault ends the walk; its place and those of the warnings are then resolved from the file.
#include "loader/definition.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "action/action_compiler.h"
#include "loader/place.h"
#include "loader/setting_line.h"
#include "pattern/pattern_parser.h"
#include "reader/char_class.h"

namespace tarnvell {

namespace {

// Takes a comment line: up to its newline, or to where the input ends.
void skipCommentLine(LineReader& reader, std::uint64_t length) {
  static constexpr StopSet kLineEnd{'\n'};
  for (;;) {
    reader.skipUntil(kLineEnd);
    int c = reader.get();
    if (c == '\n' || c == LineReader::kEnd) return;
    if (reader.position() >= length) return;
  }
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
      : definition_(definition), reader_(definition.reader), context_(context) {}

  // The items from the reader's position to the end; false at the first fault.
  bool items();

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
  PatternNode** statementTail_ = &definition_.statements;
  EventNode** eventTail_ = &definition_.events;
  std::int64_t firstEventLine_[256] = {};  // by key: the line of its first event definition
};

bool Walk::items() {
  while (reader_.position() < definition_.length) {
    std::int64_t line = reader_.line();
    int c = reader_.get();
    std::uint64_t begin = reader_.position() - 1;
    if (c == '\'') {
      skipCommentLine(reader_, definition_.length);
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
      if (!readSettingLine(definition_, context_, line)) return false;
      record(ItemKind::Setting, begin, line, definition_.settingName);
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
  EventNode* event = nullptr;
  if (!readActions(context_, &event, {false, line})) return false;
  event->key = static_cast<std::uint8_t>(key);
  *eventTail_ = event;
  eventTail_ = &event->next;
  ++definition_.eventCount;
  record(ItemKind::EventDefinition, begin, line, {}, static_cast<unsigned char>(key));
  return true;
}

// The statement up to its top-level "?.", then those two characters and one more, which is
// passed over unseen.
bool Walk::statement(std::int64_t line, std::uint64_t begin) {
  PatternNode* root = definition_.arena.make<PatternNode>();
  if (!parsePatternPart(context_, root, line)) return false;
  reader_.get();
  reader_.get();
  int passedOver = reader_.get();
  if (context_.warnings != nullptr && passedOver != LineReader::kEnd && passedOver != ' ' &&
      passedOver != '\t' && passedOver != '\n') {
    context_.warn("ignored-character",
                  shownKey(passedOver) + " right after the statement's \"?.\" is passed over "
                  "unread; it probably belongs on a line of its own or inside the statement",
                  reader_.position() - 1);
  }
  *statementTail_ = root;
  statementTail_ = &root->alternative;
  ++definition_.statementCount;
  record(ItemKind::Statement, begin, line, statementName(*root));
  return true;
}

// Warns of every variable that a vars line declared and nothing used.
void warnUnusedVariables(const Outline& outline, ParseContext& context) {
  std::vector<bool> used(VariableTable::kMaxVariables, false);
  for (const VariableUse& use : outline.uses) used[static_cast<std::size_t>(use.index)] = true;
  for (const VariableSpan& variable : outline.variables) {
    if (variable.line == 0 || used[static_cast<std::size_t>(variable.index)]) continue;
    context.warnAt("unused-variable",
                   "the variable '" + variable.name +
                       "' is declared, but no action, condition or event uses it",
                   variable.nameOffset, variable.nameOffset, variable.line);
  }
}

}  // namespace

Definition::Definition() = default;

Diagnostics Definition::load(std::unique_ptr<ByteSource> source, const LoadOptions& options) {
  reader.open(std::move(source));
  length = reader.lengthBeforeTrailingReturns();

  ParseContext context(reader, variables, arena);
  std::vector<FoundWarning> warnings;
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

  bool sound = Walk(*this, context).items();
  if (sound && options.warnings) warnUnusedVariables(*context.outline, context);

  Diagnostics diagnostics;
  if (!sound) diagnostics.fault = resolveFault(reader, std::move(*context.fault));
  diagnostics.warnings = resolveWarnings(reader, std::move(warnings), diagnostics.fault);
  reader.close();
  return diagnostics;
}

}  // namespace tarnvell
