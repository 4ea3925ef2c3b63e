// What the parsers of statements and action texts work on: the reader, the variables declared
// so far, where to build (none: the item is only checked), and where a fault, a warning, a
// use of a variable or a token of what was read goes. A parse function that finds a fault records it here, its place
// resolved from the bytes the reader holds, and returns false; its callers return at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diag/fault.h"
#include "diag/outline.h"
#include "diag/place.h"
#include "reader/arena.h"
#include "reader/line_reader.h"

namespace tarnvell {

// Finds variables by name: their index, or kNone.
class VariableLookup {
 public:
  static constexpr int kNone = -1;
  virtual int find(std::string_view name) const = 0;
  // The names it finds, by index from 0, for the one that a misspelt name probably is (none
  // unless a lookup tells them).
  virtual int knownCount() const { return 0; }
  virtual std::string_view knownName(int /*index*/) const { return {}; }

 protected:
  ~VariableLookup() = default;
};

// Where the classic report's quote of a fault comes from.
struct Quote {
  enum class Origin : std::uint8_t {
    FileLine,  // the file from `from` to the end of its line (the reader form of the report)
    Text,      // `text`, already in memory (the text form)
    Nothing,   // no quote line (the text form)
  };
  Origin origin = Origin::Nothing;
  std::uint64_t from = 0;
  std::string text;

  static Quote fileLineFrom(std::uint64_t offset) { return {Origin::FileLine, offset, {}}; }
  static Quote ofText(std::string quoted) { return {Origin::Text, 0, std::move(quoted)}; }
  static Quote nothing() { return {}; }
};

// What a parser has just taken when it finds a fault in it: where its quote begins, counted
// back from the reader's position.
enum class Taken : std::uint8_t {
  Nothing = 0,        // the fault is where the reader stands (the input has ended there)
  LastCharacter = 1,  // the character just taken
  Command = 2,        // the two characters of a "?x" command
};

struct ParseContext {
  ParseContext(LineReader& source, const VariableLookup& known, Arena* buildIn)
      : reader(source), variables(known), arena(buildIn) {}

  LineReader& reader;
  const VariableLookup& variables;
  Arena* arena;  // where trees and records are built; null: nothing is built
  // When building: whether action texts are compiled into records, or only their events made
  // (for a drawing, of a statement checked before).
  bool buildActions = true;
  std::optional<Fault> fault;  // the first fault; once set, every parser returns false
  std::vector<Warning>* warnings = nullptr;  // null: warnings are not looked for
  Outline* outline = nullptr;  // null: uses of variables and action texts are not recorded
  // Whether the outline takes the items and action texts too, or only what warnings need (the
  // uses and the variables).
  bool outlineItems = true;
  // Whether a fault's quote of the file runs to its line's end however long (the classic
  // report shows it whole), or stops where a report's line is cut.
  bool wholeQuotes = true;

  bool building() const { return arena != nullptr; }
  // Whether what is read goes into the outline as tokens.
  bool wantsTokens() const { return outline != nullptr && outlineItems; }
  // A token of the bytes [begin, end) of the file, when tokens are wanted; an empty one is
  // left out.
  void token(TokenKind kind, std::uint64_t begin, std::uint64_t end) {
    if (wantsTokens()) outline->tokens.add(kind, begin, end);
  }

  // Records the first fault and returns it, for the caller to add notes and fix-its to;
  // the parser then returns false. Every fault that a parser finds is made here. The fault
  // stands at `offset`, whose line the anchor tells (a held offset at or after it and its
  // line); its classic heading names `classicLine` (0: none).
  Fault& raise(ErrorCode code, FaultCause cause, std::int64_t classicLine, const Quote& quote,
               std::uint64_t offset, std::uint64_t anchorOffset, std::int64_t anchorLine);
  // The same for a fault of what the parser has just taken, on the reader's line, quoting the
  // file from where the taking began.
  Fault& raiseAtReader(ErrorCode code, Taken taken, FaultCause cause = FaultCause::None);
  // Adds a note to the fault just recorded, at `offset` (held), whose line the anchor tells.
  void noteAt(std::string message, std::uint64_t offset, std::uint64_t anchorOffset,
              std::int64_t anchorLine) {
    fault->notes.push_back({std::move(message), placeIn(reader, offset, anchorOffset, anchorLine)});
  }
  // Adds a fix-it to the fault just recorded: the `length` bytes at `offset` (held) replaced.
  void fixAt(std::uint64_t offset, std::uint64_t length, std::string replacement) {
    fault->fixIts.push_back(fixIt(offset, length, std::move(replacement), fault->place));
  }
  // The same for the warning just recorded.
  void fixWarningAt(std::uint64_t offset, std::uint64_t length, std::string replacement) {
    warnings->back().fixIts.push_back(fixIt(offset, length, std::move(replacement), warnings->back().place));
  }
  // A fix-it of what was found at `at`; its own place is told when it lies elsewhere.
  FixIt fixIt(std::uint64_t offset, std::uint64_t length, std::string replacement, const Place& at) const {
    FixIt made;
    made.offset = offset;
    made.length = length;
    made.replacement = std::move(replacement);
    for (char c : reader.held(offset, offset + length)) {
      if (c != '\r') made.replaced.push_back(c);
    }
    if (offset != at.offset) {
      Place there = placeIn(reader, offset, at.offset, at.line);
      made.line = there.line;
      made.column = there.column;
    }
    return made;
  }
  // Where the line before the one that begins at `lineStart` (held) ends: at its line feed,
  // or at the carriage return before it.
  std::uint64_t endOfLineBefore(std::uint64_t lineStart) const {
    std::uint64_t end = lineStart > 0 ? lineStart - 1 : 0;
    if (end > 0 && reader.held(end - 1, end) == "\r") --end;
    return end;
  }
  // Records a warning at `offset`, which stands at or before the reader's position, and
  // returns it.
  [[gnu::cold]] Warning& warn(std::string_view name, std::string message, std::uint64_t offset);
  // The same, its message naming a line: `before`, the line's number, then `after`.
  [[gnu::cold]] void warnNamingLine(std::string_view name, std::string before,
                                    std::int64_t namedLine, std::string_view after,
                                    std::uint64_t offset);
  // The same at `offset`, whose line the anchor tells.
  [[gnu::cold]] Warning& warnAt(std::string_view name, std::string message, std::uint64_t offset,
                                std::uint64_t anchorOffset, std::int64_t anchorLine);
};

}  // namespace tarnvell
