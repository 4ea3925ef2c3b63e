// The loader's walk over the items of a file. The first character of an item tells its kind:
// "'" a comment line, ".'" an event definition, "." a keyword statement, a word character a
// setting line, a newline an empty line; anything else (a blank included) is error 1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "parse/parse_context.h"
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

// An event definition's key as a walk on another thread met it, for the loader to judge
// against the keys of the whole file.
struct EventKey {
  unsigned char key;
  std::int64_t line;
  Place place;  // of the key
};

// What a check on another thread found for the warnings, which the loader takes over with the
// check's findings: lines are counted from the check's first line.
struct CheckedNotes {
  std::vector<Warning> warnings;  // all but duplicate-event and unused-variable
  std::vector<EventKey> events;
  Outline uses;                   // the uses of variables and the variables declared
  std::vector<Place> declaredAt;  // by variable, in declaration order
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
  // For a walk on another thread: notes the event keys and the variables' places for the
  // loader, which judges the warnings that need the whole file.
  void noteFor(CheckedNotes* notes) { notes_ = notes; }
  // Gives the notes their variables' places, once the walk is done.
  void finishNotes() {
    if (notes_ != nullptr) notes_->declaredAt = std::move(declaredAt_);
  }

  // The items from the reader's position to the end (or to the stop); false at the first fault.
  bool parseItems();
  // After a fault of parseItems (which the context no longer holds): moves the reader to where
  // the reading resumes (see loader/resumption.h) and leaves out what the failed item found
  // after the fault's place; false when no line after the fault's may begin an item.
  bool resumeAfter(const Fault& fault);
  // Where the walk stopped: the end, or the first item left unread.
  ItemStart stoppedAt() const { return stoppedAt_; }
  // The unused-variable warnings, placed where each variable was declared.
  void warnUnusedVariables(const Outline& outline);

 private:
  bool eventDefinition(std::int64_t line, std::uint64_t begin);
  bool statement(std::int64_t line, std::uint64_t begin);
  // The fault just recorded is a blank or tab that begins no item: says why, and removes it
  // where it begins its line or is one of the blanks that end it.
  void hintBlank(std::uint64_t at, const std::string& blank);
  void record(ItemKind kind, std::uint64_t begin, std::int64_t line, std::string name = {},
              unsigned char key = 0) {
    if (context_.outline != nullptr && context_.outlineItems) {
      context_.outline->items.push_back(
          {kind, begin, reader_.position(), line, std::move(name), key});
    }
  }
  // At the first item of a chunk: true when the walk took that chunk's items from its check.
  bool tookCheckedChunk();
  // Judges an event definition's key against those before it: a second one is warned of.
  void judgeKey(unsigned char key, std::int64_t line, Place place);
  // Takes what a check found for the warnings, from the item at `from` on; its lines move by
  // `shift`.
  void takeNotes(CheckedNotes& notes, std::uint64_t from, std::int64_t shift);
  void takeWarning(Warning warning, std::int64_t shift);

  // What the context had found when the item now read began: what that item finds comes after.
  struct FoundBefore {
    std::size_t warnings = 0;
    std::size_t uses = 0;
    std::size_t actionTexts = 0;
  };

  Definition& definition_;
  LineReader& reader_;
  ParseContext& context_;
  std::int64_t firstEventLine_[256] = {};  // by key: the line of its first event definition
  std::vector<Place> firstEventPlace_;     // by key: its place, once there is one
  std::vector<Place> declaredAt_;  // by variable index from 2, when warnings are looked for
  std::uint64_t stopAt_ = ~std::uint64_t{0};
  std::vector<LeadingItem>* leading_ = nullptr;
  bool settingRead_ = false;
  ChunkChecks* checks_ = nullptr;
  CheckedNotes* notes_ = nullptr;
  std::uint64_t chunkBytes_ = 0;
  std::uint64_t nextChunkAt_ = 0;
  std::uint64_t startWorkersAt_ = ~std::uint64_t{0};
  ItemStart stoppedAt_;
  FoundBefore foundBefore_;
};

}  // namespace tarnvell
