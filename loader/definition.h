// What the output needs of one definition file: the eleven string settings, the variables,
// the keyword statements with their index, and the count of event definitions. Loading checks
// every item and writes nothing: it returns what it found. A statement's tree is built again
// when it is shown, from its bytes, or from the steps its check kept, and lives as long as the
// caller's arena.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "diag/fault.h"
#include "diag/outline.h"
#include "loader/kept_statements.h"
#include "loader/variable_table.h"
#include "pattern/pattern_node.h"
#include "reader/arena.h"
#include "reader/byte_source.h"

namespace tarnvell {

class ThreadTeam;
struct CheckedStretch;
struct LeadingItem;
struct WalkNotes;

// The index of a string setting.
enum SettingSlot : int {
  StringCharacter = 0,
  StringCharacter2 = 1,
  OneLineComment = 2,
  StartCommentBlock = 3,
  EndCommentBlock = 4,
  EndStatement = 5,
  StartBlock = 6,
  StartBlock2 = 7,
  EndBlock = 8,
  EndBlock2 = 9,
  DuplicateCharacter = 10,
};
constexpr int kSettingCount = 11;

// Takes a load's warnings as they become final, in file order: each batch comes before every
// warning of a later batch and of the load's diagnostics.
class WarningStream {
 public:
  virtual void take(std::vector<Warning>& warnings) = 0;
  // A fault, when the load hands its faults on too (LoadOptions::faultsStreamed): after every
  // warning before or at its place, before every later one.
  virtual void takeFault(Fault& fault) { (void)fault; }

 protected:
  ~WarningStream() = default;
};

struct LoadOptions {
  // Threads that may work for the run (1: the loader's alone); with chunkBytes chosen by the
  // file's size, no more than threadsFor that size.
  int jobs = 1;
  bool warnings = false;          // whether warnings are looked for
  Outline* outline = nullptr;     // filled when given
  bool keepStatements = true;     // false: statements are counted, not kept (nothing is drawn)
  // Whether only what the drawing of a statement needs is kept (its tree's steps, built as it
  // is checked, in place of its bytes): then statementTree builds no actions, and neither the
  // statements' bytes nor treeOf's parse is had.
  bool drawingsOnly = false;
  ThreadTeam* team = nullptr;     // the threads that check a large file's chunks; none: its own
  // Where warnings go as they become final, so that however many a file raises, few are held
  // (the load's diagnostics keep the rest); none: all are kept in the diagnostics.
  WarningStream* warningStream = nullptr;
  // Whether the faults go to the warning stream too, as they are found, rather than into the
  // diagnostics (which then count them); only with a stream and a maxFaults other than 1.
  bool faultsStreamed = false;
  // Whether faults quote the rest of their line whole, as the classic report shows it, or only
  // as far as the gnu and json reports show a line (so that an endless line is not read in).
  bool wholeQuotes = true;
  // How much of a large file one thread checks at a time; 0: chosen by the file's size.
  std::size_t chunkBytes = 0;
  // The faults after which the load stops; 0: no limit. After each fault but the last the
  // reading resumes at the next line that may begin an item (loader/resumption.h), with the
  // variables declared so far.
  std::size_t maxFaults = 1;
};

// The threads worth starting for a file of `sizeHint` bytes (0: not known, so `jobs`), at
// most `jobs`: one for each 256 KiB, so that a small file is read on one thread whatever -j
// says, and a larger one no more threads than it has work for.
int threadsFor(std::uint64_t sizeHint, int jobs);

struct Definition {
  Definition() = default;
  Definition(const Definition&) = delete;
  Definition& operator=(const Definition&) = delete;

  // Reads the whole source once; returns the first fault (the definition then holds what was
  // read before it) and the warnings before it; with options.maxFaults other than 1, the
  // further faults too, and what was read after each fault.
  Diagnostics load(std::unique_ptr<ByteSource> source, const LoadOptions& options = {});

  // Puts the findings of a stretch checked on its own into this definition, from its item
  // `from` on, where the walk over this definition has come to that item: its lines move by
  // `lineShift` into the file's counting. Its notes for the warnings go to `notes` and its
  // uses to `outline`, when given.
  void merge(CheckedStretch& stretch, const LeadingItem& from, std::int64_t lineShift,
             WalkNotes* notes, Outline* outline);

  std::size_t statementCount() const { return statements.count(); }
  // Statement i's tree (its root), built in `arena`; its events hold their compiled actions
  // when `withActions` (a drawing needs none; kept drawings have none). Safe on any number of
  // threads at once.
  const PatternNode* statementTree(std::size_t i, Arena& arena, bool withActions = true) const;
  // The tree of a statement checked before, from its bytes (from the character after its
  // leading '.' on; they may run on past its "?."), built in `arena`.
  static const PatternNode* treeOf(std::string_view bytes, const VariableLookup& variables,
                                   std::int64_t line, Arena& arena, bool withActions);

  std::optional<std::string> settings[kSettingCount];
  VariableTable variables;
  KeptStatements statements;
  std::uint64_t eventCount = 0;
};

}  // namespace tarnvell
