// What the check of a stretch of a file found, as a plain value: its settings, variables,
// kept statements and events (in a definition of its own), its warnings, the event keys and
// the declarations that the warnings of the whole file are judged by, the uses of variables,
// and where it began and stopped. Every place is a field: a byte offset of the file and a line
// counted from the stretch's first line. A walk on one thread over the whole file notes the
// same, counted from line 1; Definition::merge puts a stretch into the whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "diag/fault.h"
#include "diag/outline.h"

namespace tarnvell {

struct Definition;

// Where an item begins.
struct ItemStart {
  std::uint64_t offset = 0;
  std::int64_t line = 1;
};

// An event definition's key, for the judging of second definitions of a key.
struct EventKey {
  unsigned char key;
  std::int64_t line;
  Place place;  // of the key
};

// What a walk notes for the warnings besides what the parsers warn of, when warnings are
// looked for.
struct WalkNotes {
  std::vector<Warning> warnings;   // all but duplicate-event and unused-variable
  std::vector<EventKey> eventKeys;  // every event definition's, in file order
  std::vector<Place> declaredAt;   // by variable, from index 2, in declaration order
};

// An item that a stretch's walk began with, and what it had kept before it.
struct LeadingItem {
  ItemStart start;
  std::size_t statementsBefore = 0;
  std::uint64_t eventsBefore = 0;
};

struct CheckedStretch {
  CheckedStretch();
  ~CheckedStretch();
  CheckedStretch(CheckedStretch&&) noexcept;
  CheckedStretch& operator=(CheckedStretch&&) noexcept;

  // The settings and values it set, the variables (those it assumed first, then those it
  // declared), its statements and its count of event definitions.
  std::unique_ptr<Definition> found;
  WalkNotes notes;
  Outline uses;  // the last use of each variable, and the variables it declared
  // Its items up to its first setting line: it may be taken from any of them on, since
  // before that line it has changed nothing but what it counts.
  std::vector<LeadingItem> leading;
  ItemStart stop;  // where it stopped: the first item it left unread, or the end
  std::vector<Place> varsLineEnds;  // where its vars lines end, in its own lines
  // The first fault it met. A stretch with one is never taken over: the loader reads those
  // items itself, from their true start, and finds the fault so.
  std::optional<Fault> fault;
};

// How a message names a character of the file: 'x', or the blank, the tab, the line end.
std::string shownKey(int key);

// Moves a warning's lines (its place, and the line that its message names) by `shift`.
void shiftLines(Warning& warning, std::int64_t shift);

// Puts the duplicate-event warnings of these keys (each key after the first of its kind, its
// place moved into its warning) among the warnings, which are in file order, so that all stay
// in file order (at one place, the warning that was there first).
void warnDuplicateEvents(std::vector<EventKey>& keys, std::vector<Warning>& warnings);
// The unused-variable warnings, placed where each variable was declared (`declaredAt`, by
// variable from index `firstDeclared`: those of lower index were there before the text, as
// `tabs` and `spaces` always are, and have no place in it).
void warnUnusedVariables(const Outline& outline, const std::vector<Place>& declaredAt,
                         std::vector<Warning>& warnings, int firstDeclared = 2);

}  // namespace tarnvell
