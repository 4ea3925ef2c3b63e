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
#include "loader/checked_stretch.h"
#include "loader/definition.h"
#include "pattern/tree_log.h"
#include "reader/line_reader.h"

namespace tarnvell {

class Walk {
 public:
  // A walk that keeps what it reads in `definition` and, when warnings are looked for, notes
  // what the warnings of the whole file need in `notes`.
  Walk(Definition& definition, ParseContext& context, WalkNotes* notes)
      : definition_(definition), reader_(context.reader), context_(context), notes_(notes) {}

  // Leaves the items that begin at or after `offset` unread.
  void stopAt(std::uint64_t offset) { stopAt_ = offset; }
  // Notes where the items begin, up to the first setting line: before it, the walk has changed
  // nothing but the statements and events it counts, which a reading from a later item can
  // leave out.
  void noteLeadingItems(std::vector<LeadingItem>* leading) { leading_ = leading; }

  // The items from the reader's position to the end (or to the stop); false at the first fault.
  bool parseItems();
  // After a fault of parseItems (which the context no longer holds): moves the reader to where
  // the reading resumes (see loader/resumption.h) and leaves out what the failed item found
  // after the fault's place; false when no line after the fault's may begin an item.
  bool resumeAfter(const Fault& fault);
  // Where the walk stopped: the end, or the first item left unread.
  ItemStart stoppedAt() const { return stoppedAt_; }
  // Whether it stopped at the end of the input (rather than at the stop).
  bool ended() const { return ended_; }
  // Where each variable it declared is declared, by variable from index 2 (of its own reading
  // alone, where other threads checked stretches of the file and no warnings are looked for).
  const std::vector<Place>& declaredAt() const { return notes_ != nullptr ? notes_->declaredAt : declaredAt_; }
  // Where each vars line that it read ends, in file order.
  const std::vector<Place>& varsLineEnds() const { return varsLineEnds_; }
  // The vars lines of a stretch taken over from `from` on, its lines moved by `lineShift`, so
  // that a later fault's fix-it appends to the last one as a walk of the whole file would.
  void takeVarsLineEnds(const std::vector<Place>& ends, std::uint64_t from, std::int64_t lineShift);

 private:
  // The end of the line holding `offset` (on `line`): its line feed, Ctrl-Z or the end of the
  // input. A long line is read on without being held. Its first word and the character after
  // it go into `firstWord`, when given.
  std::uint64_t lineEndFrom(std::uint64_t offset, std::int64_t line, std::string* firstWord = nullptr);
  bool eventDefinition(std::int64_t line, std::uint64_t begin);
  // Warns of an event key written with an escape, or that is the first byte of a character of
  // several.
  void warnOfKey(int key, std::uint64_t keyOffset);
  bool statement(std::int64_t line, std::uint64_t begin);
  // The fault just recorded is a blank or tab that begins no item: says why, and removes it
  // where it begins its line or is one of the blanks that end it.
  void hintBlank(std::uint64_t at, const std::string& blank);
  // The fault just recorded is a Ctrl-Z that begins the item at `at`, on `line`: it is placed
  // there, on its own line, and named.
  void hintCtrlZ(std::uint64_t at, std::int64_t line);
  // The fault just recorded is a character that begins no item at the start of a line: one
  // that begins a comment in other languages, or one that shows nothing, gets its fix-it.
  void hintLineStart(std::uint64_t at);
  // The fault just recorded ended the item that began on `line`: its tokens are left out, and
  // an unknown variable gets its help. Returns false.
  bool failedItem(std::int64_t line);
  // The setting line just read, which began at `begin` on `line`, is a vars line: notes where
  // it ends.
  void noteVarsLine(std::uint64_t begin, std::int64_t line);
  // The item just read failed: the tokens it gave are left out (it is no item). False.
  bool dropTokensOfFailedItem();
  void record(ItemKind kind, std::uint64_t begin, std::int64_t line, std::string name = {},
              unsigned char key = 0) {
    if (context_.outline != nullptr && context_.outlineItems) {
      context_.outline->items.push_back(
          {kind, begin, reader_.position(), line, std::move(name), key});
    }
  }
  // What the context had found when the item now read began: what that item finds comes after.
  struct FoundBefore {
    std::size_t warnings = 0;
    std::size_t uses = 0;
    std::size_t actionTexts = 0;
    TokenList::Mark tokens;
  };

  Definition& definition_;
  TreeSteps treeSteps_;  // the steps of the statement now read, where drawings are kept
  LineReader& reader_;
  ParseContext& context_;
  WalkNotes* notes_;
  std::uint64_t stopAt_ = ~std::uint64_t{0};
  std::vector<LeadingItem>* leading_ = nullptr;
  bool settingRead_ = false;
  ItemStart stoppedAt_;
  bool ended_ = false;
  FoundBefore foundBefore_;
  std::uint64_t itemBegin_ = 0;  // where the item now read began
  std::vector<Place> declaredAt_;  // when notes_ is null
  std::vector<Place> varsLineEnds_;
  // Just after the closing '.' of an event definition's action text that failed, and its
  // line; 0 for any other item.
  std::uint64_t eventTextEnd_ = 0;
  std::int64_t eventTextEndLine_ = 0;
};

}  // namespace tarnvell
