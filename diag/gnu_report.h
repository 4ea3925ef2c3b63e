// The gnu report, the form editors and compilers share: "NAME:LINE:COLUMN: error: MESSAGE",
// then the source line and a caret under the offending character.
#pragma once

#include <string_view>

#include "console/output_sink.h"
#include "diag/fault.h"

namespace tarnvell {

// The three lines of a fault.
void writeGnuFault(OutputSink& sink, std::string_view name, const Fault& fault);
// The three lines of a warning, its name in brackets after the message.
void writeGnuWarning(OutputSink& sink, std::string_view name, const Warning& warning);
// Everything the diagnostics hold: the open error alone, or the warnings and then the fault.
void writeGnuDiagnostics(OutputSink& sink, std::string_view name, const Diagnostics& found);

// The blanks and tabs that bring a caret under sourceLine[index]: a tab for each tab before
// it, a blank for each other character (a whole UTF-8 sequence being one).
std::string caretPadding(std::string_view sourceLine, std::size_t index);

}  // namespace tarnvell
