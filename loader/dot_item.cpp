// Reading and passing over '.' items. skipDotItem follows the statement parser and the action
// reader step for step: a change to what either takes must be made in both.
#include "loader/dot_item.h"

#include "action/action_compiler.h"
#include "pattern/pattern_parser.h"
#include "reader/char_class.h"

namespace tarnvell {

namespace {

constexpr unsigned char kEndByte = 255;  // how the end of the input reads once cast to a byte

unsigned char take(LineReader& reader) { return static_cast<unsigned char>(reader.get()); }

// An action text: up to the first '.' outside double quotes, a backslash taking the next
// character, the end of the input or a byte 255 ending it.
void skipActionText(LineReader& reader) {
  static constexpr StopSet kSpecial{'.', '"', '\\', kEndByte};
  bool inQuotes = false;
  for (;;) {
    reader.skipUntil(kSpecial);
    int c = reader.get();
    if (c == LineReader::kEnd || c == kEndByte || (c == '.' && !inQuotes)) return;
    if (c == '"') inQuotes = !inQuotes;
    if (c == '\\' && reader.get() == LineReader::kEnd) return;
  }
}

// A statement: up to the first "?." outside action texts (at any depth: inside a part it is a
// fault), then one character more, as the loader takes after a statement.
void skipStatement(LineReader& reader) {
  static constexpr StopSet kTextStops{'?', '.', '\\', kEndByte};
  for (;;) {
    unsigned char c = take(reader);
    if (c == '?') {
      unsigned char command = take(reader);
      if (command == '.') {
        reader.get();
        return;
      }
      if (classify(command) == CharClass::Word) skipActionText(reader);
      // "??", "?$", "?*" and the part commands go on; any other is a fault of the reading.
    } else if (c == '\\') {
      reader.get();
    } else if (c == kEndByte) {
      // The end of the input, or a byte 255: a fault of the reading, which may first have
      // looked two characters past it (after a '.'); those are taken too.
      reader.get();
      reader.get();
      return;
    } else if (c != '.') {
      // A '.' is text unless "..." (the parser's look at the two after it gives them back).
      reader.skipUntil(kTextStops);
    }
  }
}

}  // namespace

DotItem readDotItem(Definition& definition) {
  LineReader& reader = definition.reader;
  DotItem item;
  auto next = static_cast<unsigned char>(reader.get());
  if (next == '\'') {
    auto key = static_cast<unsigned char>(reader.get());
    reader.get();
    reader.get();
    item.event = readActions(definition, &item.event);
    item.event->key = key;
    return item;
  }
  reader.putBack(next);
  item.statement = definition.arena.make<PatternNode>();
  parsePatternPart(definition, item.statement, ParseMode::Sequence);
  reader.get();
  reader.get();
  reader.get();
  return item;
}

void skipDotItem(LineReader& reader) {
  auto next = static_cast<unsigned char>(reader.get());
  if (next == '\'') {
    reader.get();
    reader.get();
    reader.get();
    skipActionText(reader);
    return;
  }
  reader.putBack(next);
  skipStatement(reader);
}

}  // namespace tarnvell
