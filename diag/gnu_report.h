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

// What a fix-it does, as its line shows it: "insert 'Y'", "remove 'X'", "replace 'X' with 'Y'".
std::string fixItSummary(const FixIt& fixIt);

}  // namespace tarnvell
