// Writing gnu reports. The file's own bytes (its name, its line) go out as they are, but for
// control bytes on a terminal, each shown as one glyph, so that the caret's padding lines up
// with what an editor or the terminal shows.
#include "diag/gnu_report.h"

#include <cstdio>

#include "diag/plain_message.h"
#include "diag/utf8_sequence.h"

namespace tarnvell {

std::string caretPadding(std::string_view sourceLine, std::size_t index) {
  if (index > sourceLine.size()) index = sourceLine.size();
  std::string padding;
  for (std::size_t at = 0; at < index;) {
    padding.push_back(sourceLine[at] == '\t' ? '\t' : ' ');
    std::size_t length = utf8SequenceLength(sourceLine, at);
    at += length == 0 ? 1 : length;
  }
  return padding;
}

static void writeDiagnostic(OutputSink& sink, std::string_view name, const Place& place,
                            std::string_view severity, std::string_view message,
                            std::string_view warningName) {
  sink.writeForeign(name);
  sink.write(':');
  sink.writeNumber(place.line);
  sink.write(':');
  sink.writeNumber(place.column);
  sink.write(": ");
  sink.write(severity);
  sink.write(": ");
  sink.writeForeign(message);
  if (!warningName.empty()) {
    sink.write(" [-W");
    sink.write(warningName);
    sink.write(']');
  }
  char number[32];
  std::snprintf(number, sizeof number, " %5lld | ", static_cast<long long>(place.line));
  sink.write('\n');
  sink.write(number);
  sink.writeForeign(place.sourceLine);
  sink.write("\n       | ");
  sink.write(caretPadding(place.sourceLine, place.indexInLine));
  sink.write("^\n");
}

void writeGnuFault(OutputSink& sink, std::string_view name, const Fault& fault) {
  writeDiagnostic(sink, name, fault.place, "error", plainMessage(fault), {});
}

void writeGnuWarning(OutputSink& sink, std::string_view name, const Warning& warning) {
  writeDiagnostic(sink, name, warning.place, "warning", warning.message, warning.name);
}

void writeGnuDiagnostics(OutputSink& sink, std::string_view name, const Diagnostics& found) {
  if (const std::string* error = found.fileError()) {
    sink.write("tarnvell: ");
    sink.writeForeign(name);
    sink.write(": ");
    sink.write(*error);
    sink.write('\n');
    return;
  }
  for (const Warning& warning : found.warnings) writeGnuWarning(sink, name, warning);
  if (found.fault) writeGnuFault(sink, name, *found.fault);
}

}  // namespace tarnvell
