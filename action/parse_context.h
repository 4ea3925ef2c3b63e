// What the parsers of statements and action texts work on: the reader, the variables declared
// so far, where to build, and where a fault, a warning or a use of a variable goes. A parse
// function that finds a fault records it here and returns false; its callers return at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diag/found_fault.h"
#include "diag/outline.h"
#include "reader/arena.h"
#include "reader/line_reader.h"

namespace tarnvell {

// Finds variables by name: their index, or kNone.
class VariableLookup {
 public:
  static constexpr int kNone = -1;
  virtual int find(std::string_view name) const = 0;

 protected:
  ~VariableLookup() = default;
};

struct ParseContext {
  ParseContext(LineReader& reader, const VariableLookup& variables, Arena& arena)
      : reader(reader), variables(variables), arena(arena) {}

  LineReader& reader;
  const VariableLookup& variables;
  Arena& arena;
  std::optional<FoundFault> fault;  // the first fault; once set, every parser returns false
  std::vector<FoundWarning>* warnings = nullptr;  // null: warnings are not looked for
  Outline* outline = nullptr;  // null: uses of variables and action texts are not recorded

  // Records a fault whose classic report quotes the file from `from` to the end of its line.
  bool failInFile(ErrorCode code, std::int64_t classicLine, std::uint64_t from,
                  FaultCause cause = FaultCause::None) {
    FoundFault found;
    found.fault.code = code;
    found.fault.cause = cause;
    found.fault.classicLine = classicLine;
    found.fault.place.offset = from;
    found.quoteFromFile = true;
    found.anchorOffset = reader.position();
    found.anchorLine = reader.line();
    fault = std::move(found);
    return false;
  }
  // The same, quoting from `backoff` bytes before the reader's position (not before the start).
  bool failBack(ErrorCode code, std::uint64_t backoff, FaultCause cause = FaultCause::None) {
    std::uint64_t position = reader.position();
    return failInFile(code, reader.line(), position > backoff ? position - backoff : 0, cause);
  }
  // Records a fault of the text form, whose classic report quotes `quote` (none: nothing).
  bool failWithText(FoundFault found) {
    found.fault.textForm = true;
    fault = std::move(found);
    return false;
  }
  // Records a warning at `offset`, which stands at or before the reader's position.
  void warn(std::string_view name, std::string message, std::uint64_t offset) {
    warnAt(name, std::move(message), offset, reader.position(), reader.line());
  }
  void warnAt(std::string_view name, std::string message, std::uint64_t offset,
              std::uint64_t anchorOffset, std::int64_t anchorLine) {
    FoundWarning found;
    found.warning.name = std::string(name);
    found.warning.message = std::move(message);
    found.warning.place.offset = offset;
    found.anchorOffset = anchorOffset;
    found.anchorLine = anchorLine;
    warnings->push_back(std::move(found));
  }
};

}  // namespace tarnvell
