// A stretch's findings: their lines moved into the file's counting, and the warnings that only
// the whole file can tell (a second event definition of a key, a variable nothing uses).
#include "loader/checked_stretch.h"

#include <iterator>
#include <string>

#include "loader/definition.h"

namespace tarnvell {

// Joins what the check of each stretch found into one result for the file, then derives the
// warnings that need all of it. Definition::merge adds one stretch from a chosen item on, shifts
// its lines and moves its parts out, so the stretch is spent afterwards. Stretches go in by file
// order, because later settings, values and last uses overwrite earlier ones. The two warn
// functions run on the merged notes: duplicates first, since they are merged by offset into a list
// in file order, while unused variables are simply appended.
CheckedStretch::CheckedStretch() = default;
// Defined here, where Definition is complete: the header only declares it, and the unique_ptr must
// be able to delete it.
CheckedStretch::~CheckedStretch() = default;
CheckedStretch::CheckedStretch(CheckedStretch&&) noexcept = default;
CheckedStretch& CheckedStretch::operator=(CheckedStretch&&) noexcept = default;

std::string shownKey(int key) {
  if (key == ' ') return "the blank";
  if (key == '\t') return "the tab";
  if (key == '\n') return "the line end";
  return std::string("'") + static_cast<char>(key) + "'";
}

void shiftLines(Warning& warning, std::int64_t shift) {
  warning.place.line += shift;
  for (Note& note : warning.notes) note.place.line += shift;
  for (FixIt& fixIt : warning.fixIts) {
    if (fixIt.line != 0) fixIt.line += shift;
  }
  if (warning.namedLine == 0) return;
  // The length of the old number is taken before the shift, since the new one may be longer: 9
  // shifted by 95 replaces one digit with the three of 104.
  std::size_t digits = std::to_string(warning.namedLine).size();
  warning.namedLine += shift;
  warning.message.replace(warning.namedLineAt, digits, std::to_string(warning.namedLine));
}

void warnDuplicateEvents(std::vector<EventKey>& keys, std::vector<Warning>& warnings) {
  // Lines count from 1, so 0 means that the key has not been seen.
  std::int64_t firstLine[256] = {};  // by key: the line of its first event definition
  std::vector<Place> firstPlace;     // by key: its place, once there is one
  std::vector<Warning> merged;
  auto next = warnings.begin();
  for (EventKey& event : keys) {
    std::int64_t& first = firstLine[event.key];
    if (first == 0) {
      first = event.line;
      if (firstPlace.empty()) firstPlace.resize(256);
      firstPlace[event.key] = std::move(event.place);
      continue;
    }
    // Each key adds at most one warning, so this one reservation covers the whole merge.
    if (merged.capacity() == 0) merged.reserve(warnings.size() + keys.size());
    for (; next != warnings.end() && next->place.offset <= event.place.offset; ++next) {
      merged.push_back(std::move(*next));
    }
    Warning& warning = merged.emplace_back();
    warning.name = "duplicate-event";
    std::string& message = warning.message;
    message.reserve(160);
    message += "a second event definition for the key ";
    message += shownKey(event.key);
    message += " (the first is on line ";
    warning.namedLineAt = message.size();
    message += std::to_string(first);
    message += "); both are kept, and the second was probably meant for another key";
    warning.place = std::move(event.place);
    warning.namedLine = first;
    // The first place is copied, not moved, because a third definition of the key points to it
    // too.
    warning.notes.push_back({"the first event definition for this key is here", firstPlace[event.key]});
  }
  if (merged.empty()) return;
  std::move(next, warnings.end(), std::back_inserter(merged));
  warnings = std::move(merged);
}

void warnUnusedVariables(const Outline& outline, const std::vector<Place>& declaredAt,
                         std::vector<Warning>& warnings, int firstDeclared) {
  for (const VariableSpan& variable : outline.variables) {
    if (variable.line == 0 || outline.lastUse[static_cast<std::size_t>(variable.index)] != Outline::kNeverUsed) {
      continue;
    }
    // The negative case is ruled out before the cast. With firstDeclared 2, variable 5 has its
    // place in declaredAt[3].
    if (variable.index < firstDeclared ||
        static_cast<std::size_t>(variable.index - firstDeclared) >= declaredAt.size()) {
      continue;
    }
    Warning warning;
    warning.name = "unused-variable";
    warning.message = "the variable '" + variable.name +
                      "' is declared, but no action, condition or event uses it";
    warning.place = declaredAt[static_cast<std::size_t>(variable.index - firstDeclared)];
    warnings.push_back(std::move(warning));
  }
}

void Definition::merge(CheckedStretch& stretch, const LeadingItem& from, std::int64_t lineShift,
                       WalkNotes* notes, Outline* outline) {
  Definition& found = *stretch.found;
  for (int slot = 0; slot < kSettingCount; ++slot) {
    if (found.settings[slot]) settings[slot] = std::move(found.settings[slot]);
  }
  // Both sides must number the shared variables alike: with 4 here and 6 in the stretch, only
  // indexes 4 and 5 are declared, and the values below are set by the same indexes.
  for (int i = variables.count(); i < found.variables.count(); ++i) {
    variables.declare(found.variables.name(i));
  }
  for (int i = 0; i < found.variables.count(); ++i) {
    if (found.variables.valueSet(i)) variables.setValue(i, found.variables.value(i));
  }
  statements.takeFrom(found.statements, from.statementsBefore, lineShift);
  // With 10 events found and 3 of them before `from`, 7 are added.
  eventCount += found.eventCount - from.eventsBefore;
  if (notes != nullptr) {
    // What the stretch's walk found before `from` is of a reading that began inside an item.
    for (Warning& warning : stretch.notes.warnings) {
      if (warning.place.offset < from.start.offset) continue;
      shiftLines(warning, lineShift);
      notes->warnings.push_back(std::move(warning));
    }
    for (EventKey& event : stretch.notes.eventKeys) {
      if (event.place.offset < from.start.offset) continue;
      // Both lines move: this one is named in a duplicate's message, the other places the warning.
      event.line += lineShift;
      event.place.line += lineShift;
      notes->eventKeys.push_back(std::move(event));
    }
    // A stretch's variables are all declared after its first setting line, so after `from`.
    for (Place& place : stretch.notes.declaredAt) {
      place.line += lineShift;
      notes->declaredAt.push_back(std::move(place));
    }
  }
  if (outline != nullptr) {
    for (std::size_t i = 0; i < stretch.uses.lastUse.size(); ++i) {
      std::uint64_t last = stretch.uses.lastUse[i];
      // Offsets are already those of the file and need no shift. A last use before `from` means
      // that none follows it, so the entry from earlier stretches stands.
      if (last != Outline::kNeverUsed && last >= from.start.offset) outline->lastUse[i] = last;
    }
    for (VariableSpan& variable : stretch.uses.variables) {
      variable.line += lineShift;
      outline->variables.push_back(std::move(variable));
    }
  }
}

}  // namespace tarnvell
