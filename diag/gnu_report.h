// The gnu report, the form editors and compilers share: "NAME:LINE:COLUMN: error: MESSAGE",
// then the source line and a caret under the offending character.
#pragma once

#include <string>
#include <string_view>

#include "console/output_sink.h"
#include "diag/fault.h"
#include "diag/place.h"  // caretPadding

namespace tarnvell {

// The three lines of a fault; below them a line "fix-it: ..." for each fix-it (with " at
// LINE:COLUMN" when it does not go at the caret), then each note,
// "NAME:LINE:COLUMN: note: MESSAGE" with its own source and caret lines.
void writeGnuFault(OutputSink& sink, std::string_view name, const Fault& fault);
// The three lines of a warning, its name in brackets after the message; its fix-its and notes
// as a fault's.
void writeGnuWarning(OutputSink& sink, std::string_view name, const Warning& warning);
// Everything the diagnostics hold: the open error alone, or the warnings and the faults in
// file order.
void writeGnuDiagnostics(OutputSink& sink, std::string_view name, const Diagnostics& found);

// A file's name as the gnu report writes it: its control characters escaped, a line feed, a
// tab and a carriage return as \n, \t and \r, every other byte of one as \xHH, so that no
// name can break a report's line or pass for another.
std::string gnuFileName(std::string_view name);

// What a fix-it does, as its line shows it: "insert 'Y'", "remove 'X'", "replace 'X' with 'Y'".
std::string fixItSummary(const FixIt& fixIt);

}  // namespace tarnvell
