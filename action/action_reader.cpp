// Reading an action text from the definition file: up to the first '.' outside double quotes,
// a backslash taking the next character unseen. Single quotes are not tracked.
#include <string>

#include "action/action_compiler.h"
#include "reader/char_class.h"

namespace tarnvell {

namespace {

// The buffer in which action texts are gathered; grown once and reused by each thread.
std::string& textScratch() {
  thread_local std::string scratch;
  return scratch;
}

// The end of the input, or a byte of the class that stands for it (255).
bool endsInput(int c) {
  return c == LineReader::kEnd || classify(static_cast<unsigned char>(c)) == CharClass::EndOfInput;
}

// The characters the loop below looks at; runs of all others are taken in one go.
constexpr StopSet kSpecial{'.', '"', '\\', 255};

}  // namespace

EventNode* readActions(Definition& definition, EventNode** link) {
  LineReader& reader = definition.reader;
  std::string& text = textScratch();
  text.clear();
  bool inQuotes = false;
  for (;;) {
    reader.appendUntil(text, kSpecial);
    int c = reader.get();
    if (endsInput(c) || (c == '.' && !inQuotes)) break;
    if (c == '"') inQuotes = !inQuotes;
    text.push_back(static_cast<char>(c));
    if (c == '\\') {
      // Whatever follows is stored unseen, a '.', a double quote or the end of the input
      // included (as the character 255, which the compiler then rejects after the backslash).
      int escaped = reader.get();
      text.push_back(static_cast<char>(escaped));
      if (escaped == LineReader::kEnd) break;
    }
  }
  EventNode* event = definition.arena.make<EventNode>();
  *link = event;
  // Every report about this text carries the line on which its closing '.' stands.
  compileActions(*event, text, definition.variables, definition.arena, reader.line());
  return event;
}

}  // namespace tarnvell
