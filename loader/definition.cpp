// The loader: walks the file item by item. The first character of an item tells its kind:
// "'" a comment line, ".'" an event definition, "." a keyword statement, a word character a
// setting line, a newline an empty line; anything else (a blank included) is error 1. In a
// large file the '.' items are passed over here and read by the workers of an ItemPool.
#include "loader/definition.h"

#include "console/end_run.h"
#include "console/output_sink.h"
#include "diag/report.h"
#include "reader/char_class.h"
#include "loader/dot_item.h"
#include "loader/item_pool.h"
#include "loader/setting_line.h"

namespace tarnvell {

Definition::Definition() = default;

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

  int workers = sideWorkers(length);
  if (length >= sideReading().from && workers >= 0) {
    try {
      readItems(workers);
      reader.close();
      return;
    } catch (const ItemReadingParted&) {
      // A worker's reading of an item went otherwise than the loader's passing over it: the
      // file is read once more, all on this thread, so that what it holds decides alone.
      ++sideReading().parted;
      for (auto& setting : settings) setting.reset();
      variables = VariableTable();
      statements = nullptr;
      events = nullptr;
      sideArenas.clear();
      reader.startAt(0, 1);
    }
  }
  readItems(-1);
  reader.close();
}

void Definition::readItems(int workers) {
  std::optional<ItemPool> pool;
  if (workers >= 0) pool.emplace(*this, workers);
  PatternNode** statementTail = &statements;
  EventNode** eventTail = &events;
  while (reader.position() < length) {
    auto c = static_cast<unsigned char>(reader.get());
    if (c == '\'') {
      skipCommentLine(reader, length);
    } else if (c == '.') {
      if (pool) {
        std::uint64_t from = reader.position();
        std::int64_t line = reader.line();
        skipDotItem(reader);
        pool->submit(from, line);
        continue;
      }
      DotItem item = readDotItem(*this);
      if (item.statement != nullptr) {
        *statementTail = item.statement;
        statementTail = &item.statement->alternative;
      } else {
        *eventTail = item.event;
        eventTail = &item.event->next;
      }
    } else if (classify(c) == CharClass::Word) {
      reader.putBack(c);
      readSettingLine(*this, reader.line());
    } else if (c != '\n') {
      reportReaderError(err::IllegalCharacter, reader.line(), reader, 1);
    }
  }
  if (pool) pool->finish();
}

}  // namespace tarnvell
