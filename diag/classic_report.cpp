// Writing the classic report.
#include "diag/classic_report.h"

namespace tarnvell {

// Emits heading, message and quote in that order; the quote goes through writeForeign, unlike the
// fixed text, and classicLine and quoted switch parts off.
void writeClassicReport(OutputSink& sink, const Fault& fault) {
  if (fault.classicLine != 0) {
    sink.write("Error in Line ");
    sink.writeNumber(fault.classicLine);
    sink.write(fault.textForm ? ": " : ":");
  }
  sink.write(errorMessage(fault.code));
  sink.write(".\n");
  if (fault.quoted) {
    sink.write('"');
    sink.writeForeign(fault.quote);
    sink.write("\"\n");
  }
}

}  // namespace tarnvell
