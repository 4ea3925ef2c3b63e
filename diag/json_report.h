// The json report: one JSON object per checked file, on a line of its own (JSON Lines).
//   {"file": NAME, "sound": true|false, "diagnostics": [...],
//    "statements": S, "events": E, "variables": V}     (the three counts only when sound)
// An error: {"severity": "error", "code", "message", "line", "column", "offset"}; a warning
// has "name" in place of "code"; a file that could not be opened has one error with code -1
// and no line, column or offset. A diagnostic with notes has "notes": [{"message", "line",
// "column", "offset"}], one with fix-its "fixits": [{"offset", "length", "replacement"}].
// Diagnostics come in file order. Bytes of the file that are no UTF-8 come out as \u00XX.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "diag/fault.h"

namespace tarnvell {

// What a sound file holds.
struct DefinitionCounts {
  std::int64_t statements = 0;
  std::int64_t events = 0;     // event definitions
  std::int64_t variables = 0;  // every variable, tabs and spaces included
};

// The object of one file, with its line end. With counts the file is sound; without, it is
// not (a fault, an open error, or warnings counted as faults).
std::string jsonReportLine(std::string_view name, const Diagnostics& found,
                           const DefinitionCounts* counts);

// The same line of a file that is not sound, in pieces, so that it can be written as its
// diagnostics are found: the head, up to the list's opening bracket; each diagnostic, with a
// comma between two; then kJsonUnsoundTail.
std::string jsonUnsoundHead(std::string_view name);
std::string jsonWarning(const Warning& warning);
std::string jsonFault(const Fault& fault);
std::string jsonFileError(const std::string& error);
inline constexpr std::string_view kJsonUnsoundTail = "]}\n";

// Json text as a terminal gets it: the invisible characters (on a terminal that shows UTF-8),
// or every character from U+0080 up (on one that does not), written as \u escapes.
std::string jsonForTerminal(std::string_view json, bool utf8);

}  // namespace tarnvell
