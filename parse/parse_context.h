// What the parsers of statements and action texts work on: the reader, the variables declared
// so far, where to build (none: the item is only checked), and where a fault, a warning or a
// use of a variable goes. A parse function that finds a fault records it here, its place
// resolved from the bytes the reader holds, and returns false; its callers return at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diag/found_fault.h"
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
  // The names it finds, by index from 0, for the one that a misspelt name probably is.
  virtual int knownCount() const = 0;
  virtual std::string_view knownName(int index) const = 0;

 protected:
  ~VariableLookup() = default;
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

  bool building() const { return arena != nullptr; }

  // Records a fault whose classic report quotes the file from `from` to the end of its line;
  // the anchor tells the line of `from`.
  bool failInFile(ErrorCode code, std::int64_t classicLine, std::uint64_t from,
                  std::uint64_t anchorOffset, std::int64_t anchorLine,
                  FaultCause cause = FaultCause::None) {
    Fault found;
    found.code = code;
    found.cause = cause;
    found.classicLine = classicLine;
    found.quote = quoteFrom(reader, from);
    found.place = placeIn(reader, from, anchorOffset, anchorLine);
    fault = std::move(found);
    return false;
  }
  // The same, quoting from `backoff` bytes before the reader's position (not before the start).
  bool failBack(ErrorCode code, std::uint64_t backoff, FaultCause cause = FaultCause::None) {
    std::uint64_t position = reader.position();
    return failInFile(code, reader.line(), position > backoff ? position - backoff : 0, position,
                      reader.line(), cause);
  }
  // Records a fault of the text form, whose classic report quotes `quote` (none: nothing).
  bool failWithText(FoundFault found) {
    found.fault.textForm = true;
    found.fault.place = placeIn(reader, found.fault.place.offset, found.anchorOffset, found.anchorLine);
    fault = std::move(found.fault);
    return false;
  }
  // Adds a note to the fault just recorded, at `offset` (held), whose line the anchor tells.
  void noteAt(std::string message, std::uint64_t offset, std::uint64_t anchorOffset,
              std::int64_t anchorLine) {
    fault->notes.push_back({std::move(message), placeIn(reader, offset, anchorOffset, anchorLine)});
  }
  // Adds a fix-it to the fault just recorded: the `length` bytes at `offset` (held) replaced.
  void fixAt(std::uint64_t offset, std::uint64_t length, std::string replacement) {
    FixIt fixIt;
    fixIt.offset = offset;
    fixIt.length = length;
    fixIt.replacement = std::move(replacement);
    for (char c : reader.held(offset, offset + length)) {
      if (c != '\r') fixIt.replaced.push_back(c);
    }
    fault->fixIts.push_back(std::move(fixIt));
  }
  // Records a warning at `offset`, which stands at or before the reader's position.
  // `namedLine`: the line that the message names, if any.
  void warn(std::string_view name, std::string message, std::uint64_t offset,
            std::int64_t namedLine = 0) {
    warnAt(name, std::move(message), offset, reader.position(), reader.line(), namedLine);
  }
  void warnAt(std::string_view name, std::string message, std::uint64_t offset,
              std::uint64_t anchorOffset, std::int64_t anchorLine, std::int64_t namedLine = 0) {
    Warning found;
    found.name = std::string(name);
    found.message = std::move(message);
    found.place = placeIn(reader, offset, anchorOffset, anchorLine);
    found.namedLine = namedLine;
    warnings->push_back(std::move(found));
  }
};

}  // namespace tarnvell
