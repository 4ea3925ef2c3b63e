// The loader: walks the file item by item. The first character of an item tells its kind:
// "'" a comment line, ".'" an event definition, "." a keyword statement, a word character a
// setting line, a newline an empty line; anything else (a blank included) is error 1.
#include "reader/definition.h"

#include "action/action_compiler.h"
#include "action/action_pipeline.h"
#include "console/end_run.h"
#include "console/output_sink.h"
#include "diag/report.h"
#include "pattern/pattern_parser.h"
#include "reader/char_class.h"
#include "reader/setting_line.h"

namespace tarnvell {

Definition::Definition() : statements(arena.make<PatternNode>()) {}

void Definition::load(const std::string& name) { load(name, openFileSource(name)); }

// Takes a comment line: up to its newline, or to where the input ends.
static void skipCommentLine(LineReader& reader, std::uint64_t length) {
  static constexpr StopSet kLineEnd{'\n'};
  for (;;) {
    reader.skipUntil(kLineEnd);
    int c = reader.get();
    if (c == '\n' || c == LineReader::kEnd) return;
    if (reader.position() >= length) return;
  }
}

void Definition::load(const std::string& name, std::unique_ptr<ByteSource> source) {
  OutputSink& sink = out();
  if (source == nullptr) {
    sink.write("Definition file not found: ");
    sink.writeForeign(name);
    endRun(255);
  }
  reader.open(std::move(source));
  sink.write("Definition file:\t");
  sink.writeForeign(name);
  sink.write('\n');
  length = reader.lengthBeforeTrailingReturns();
  ActionPipeline pipeline(actionArena);
  actions = &pipeline;
  struct Detach {
    ActionPipeline*& actions;
    ~Detach() { actions = nullptr; }
  } detach{actions};

  PatternNode* current = statements;
  PatternNode* previous = nullptr;
  EventNode** tail = &events;
  while (reader.position() < length) {
    auto c = static_cast<unsigned char>(reader.get());
    if (c == '\'') {
      skipCommentLine(reader, length);
    } else if (c == '.') {
      auto next = static_cast<unsigned char>(reader.get());
      if (next == '\'') {
        auto key = static_cast<unsigned char>(reader.get());
        reader.get();
        reader.get();
        EventNode* event = readActions(*this, tail);
        event->key = key;
        tail = &event->next;
      } else {
        reader.putBack(next);
        parsePatternPart(*this, current, ParseMode::Sequence);
        previous = current;
        current = current->ensureAlternative(arena, nullptr);
        reader.get();
        reader.get();
        reader.get();
      }
    } else if (classify(c) == CharClass::Word) {
      reader.putBack(c);
      readSettingLine(*this, reader.line());
    } else if (c != '\n') {
      reportReaderError(err::IllegalCharacter, reader.line(), reader, 1);
    }
  }
  pipeline.finish();
  // The spare root that no statement filled goes (its memory stays with the arena).
  if (previous == nullptr) {
    statements = nullptr;
  } else {
    previous->alternative = nullptr;
  }
  reader.close();
}

}  // namespace tarnvell
