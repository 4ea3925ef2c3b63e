// Faults and warnings as values: what was found, where in the file, and what the classic
// report quotes. The loader makes them; the report writers (classic, gnu, json) and the
// language server turn them into text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "diag/catalogue.h"

namespace tarnvell {

// What a fault was about where one catalogue message serves several faults (above all error
// 0), for the plain-English message; the classic message is the catalogue's either way.
enum class FaultCause : std::uint8_t {
  None,
  TooManyVariables,      // a vars line past 128 variables
  PartsTooDeep,          // "?(" or "?[" nested deeper than kMaxPartDepth
  EndInsideStatement,    // the input ends inside a keyword statement, at its top level
  NotVariableOperator,   // a variable action without '+', '-' or '='
  NotComparisonOperator, // a condition without a comparison operator
  TooManyLinks,          // a sixth link kind on one pattern node
  UnknownSetting,        // error 8 for a setting line whose name is no keyword and no variable
  UndeclaredVariable,    // a name in an action text or a condition that no variable has
};

// A place in the file, resolved from its bytes.
struct Place {
  std::uint64_t offset = 0;  // the byte offset of the offending character
  std::int64_t line = 1;     // 1 plus the line feeds before `offset`
  std::int64_t column = 1;   // tabs to 8k+1, CRs count nothing, a UTF-8 sequence counts 1
  std::string sourceLine;    // the line holding `offset`: its bytes without line end and CRs
  std::size_t indexInLine = 0;  // where `offset` falls in sourceLine
};

// A second place that a fault or a warning points to: where an unfinished part began, where
// the first of two definitions stands.
struct Note {
  std::string message;
  Place place;
};

// A change of the file that mends what was found: `length` bytes at `offset` replaced by
// `replacement`. An insertion replaces nothing, a removal puts nothing in.
struct FixIt {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
  std::string replacement;
  std::string replaced;  // the file's bytes that it takes out, carriage returns dropped
  // Where it goes when that is not the place of its fault or warning (line 0: it is there).
  std::int64_t line = 0;
  std::int64_t column = 0;
  // Whether the file with it (and with the fix-its of every other diagnostic that has this
  // set) was checked and found to mend the fault and keep the file's items as they stand.
  bool machineApplicable = false;
};

// A fault of a file.
struct Fault {
  ErrorCode code = 0;
  FaultCause cause = FaultCause::None;
  // The classic report: "Error in Line N:" (reader form) or "Error in Line N: " (text form),
  // no heading when classicLine is 0; the message; the quote line when `quoted`.
  bool textForm = false;
  std::int64_t classicLine = 0;
  bool quoted = true;
  std::string quote;
  Place place;
  // What the gnu and json reports add: the plain message where it says more than the code and
  // the cause (the name that was read, what it probably is), notes and fix-its.
  std::string plain;
  std::string help;  // what to do about it, when the fix-its do not say it all ("declare it: ...")
  std::vector<Note> notes = {};
  std::vector<FixIt> fixIts = {};
};

// Everything a warning knows; `name` without the "-W" (such as "unused-variable").
struct Warning {
  std::string name;
  std::string message;
  Place place;
  // The line that the message names ("begun on line N"), if any, and where in the message its
  // digits begin.
  std::int64_t namedLine = 0;
  std::size_t namedLineAt = 0;
  std::vector<Note> notes = {};
  std::vector<FixIt> fixIts = {};
};

// The outcome of checking one file. A file that could not be opened has `openError` (the
// system's reason, or "not a regular file") and nothing else; one whose reading failed part-way
// has `readError` (the system's reason) and nothing else, whatever was read before.
struct Diagnostics {
  std::optional<std::string> openError;
  std::optional<std::string> readError;
  std::vector<Warning> warnings;  // in file order, none after the last fault's place
  std::optional<Fault> fault;     // the first fault
  // The faults after the first, in file order, when the load went on after a fault.
  std::vector<Fault> furtherFaults;
  // The faults handed on as they were found (and so in neither of the two above).
  std::size_t streamedFaults = 0;
  bool sound() const { return !openError && !readError && !fault && streamedFaults == 0; }
  // The reason the file could not be read, opened or read to its end; null for neither.
  const std::string* fileError() const {
    if (openError) return &*openError;
    return readError ? &*readError : nullptr;
  }
};

// Calls onWarning and onFault for every warning and every fault, in file order; a warning at
// the place of a fault comes before it.
template <class OnWarning, class OnFault>
void inFileOrder(const Diagnostics& found, OnWarning onWarning, OnFault onFault) {
  auto warning = found.warnings.begin();
  auto upTo = [&](const Fault& fault) {
    for (; warning != found.warnings.end() && warning->place.offset <= fault.place.offset; ++warning) {
      onWarning(*warning);
    }
    onFault(fault);
  };
  if (found.fault) upTo(*found.fault);
  for (const Fault& fault : found.furtherFaults) upTo(fault);
  for (; warning != found.warnings.end(); ++warning) onWarning(*warning);
}

}  // namespace tarnvell
