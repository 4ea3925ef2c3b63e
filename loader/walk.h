// The loader's walk over the items of a file. The first character of an item tells its kind:
// "'" a comment line, ".'" an event definition, "." a keyword statement, a word character a
// setting line, a newline an empty line; anything else (a blank included) is error 1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "action/parse_context.h"
#include "diag/fault.h"
#include "diag/outline.h"
#include "loader/definition.h"
#include "reader/line_reader.h"

namespace tarnvell {

class ChunkChecks;

// Where an item begins.
struct ItemStart {
  std::uint64_t offset = 0;
  std::int64_t line = 1;
};

// An item that a walk began with, and what the walk had kept before it.
struct LeadingItem {
  ItemStart start;
  std::size_t statementsBefore = 0;
  std::uint64_t eventsBefore = 0;
};

class Walk {
 public:
  Walk(Definition& definition, ParseContext& context)
      : definition_(definition), reader_(context.reader), context_(context) {}

  // Leaves the items that begin at or after `offset` unread.
  void stopAt(std::uint64_t offset) { stopAt_ = offset; }
  // Notes where the items begin, up to the first setting line: before it, the walk has changed
  // nothing but the statements and events it counts, which a reading from a later item can
  // leave out.
  void noteLeadingItems(std::vector<LeadingItem>* leading) { leading_ = leading; }
  // Takes the items of whole chunks from the checks made on other threads wherever they stand.
  void takeChecksFrom(ChunkChecks* checks);

  // The items from the reader's position to the end (or to the stop); false at the first fault.
  bool items();
  // Where the walk stopped: the end, or the first item left unread.
  ItemStart stoppedAt() const { return stoppedAt_; }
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
  // At the first item of a chunk: true when the walk took that chunk's items from its check.
  bool tookCheckedChunk();

  Definition& definition_;
  LineReader& reader_;
  ParseContext& context_;
  std::int64_t firstEventLine_[256] = {};  // by key: the line of its first event definition
  std::vector<Place> declaredAt_;  // by variable index from 2, when warnings are looked for
  std::uint64_t stopAt_ = ~std::uint64_t{0};
  std::vector<LeadingItem>* leading_ = nullptr;
  bool settingRead_ = false;
  ChunkChecks* checks_ = nullptr;
  std::uint64_t chunkBytes_ = 0;
  std::uint64_t nextChunkAt_ = 0;
  ItemStart stoppedAt_;
};

}  // namespace tarnvell
