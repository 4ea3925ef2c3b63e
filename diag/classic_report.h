// The classic report of a fault, as the checker has always written it on standard output:
// "Error in Line N:" (reader form) or "Error in Line N: " (text form), unless the line is 0;
// the message and ".\n"; then the quoted text between double quotes, if any.
#pragma once

#include "console/output_sink.h"
#include "diag/fault.h"

namespace tarnvell {

void writeClassicReport(OutputSink& sink, const Fault& fault);

}  // namespace tarnvell
