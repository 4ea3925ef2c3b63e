// Writing gnu reports. The file's own bytes (its name, its line) go out as they are, but for
// control bytes on a terminal, each shown as one glyph, so that the caret's padding lines up
// with what an editor or the terminal shows.
#include "diag/gnu_report.h"

#include <cstdio>

#include "console/utf8_text.h"
#include "diag/extent.h"
#include "diag/plain_message.h"

namespace tarnvell {

std::string gnuFileName(std::string_view name) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shownName;
  shownName.reserve(name.size());
  for (std::size_t at = 0; at < name.size();) {
    auto byte = static_cast<unsigned char>(name[at]);
    std::size_t length = byte < 0x80 ? 1 : utf8SequenceLength(name, at);
    bool control = length == 1 ? isControlCharacter(byte)
                               : length > 1 && isControlCharacter(utf8CodePoint(name, at, length));
    if (length == 0) length = 1;
    if (!control) {
      shownName.append(name, at, length);
    } else if (byte == '\n' || byte == '\t' || byte == '\r') {
      shownName += byte == '\n' ? "\\n" : byte == '\t' ? "\\t" : "\\r";
    } else {
      for (std::size_t i = 0; i < length; ++i) {
        auto part = static_cast<unsigned char>(name[at + i]);
        shownName += "\\x";
        shownName.push_back(kHex[part >> 4]);
        shownName.push_back(kHex[part & 15]);
      }
    }
    at += length;
  }
  return shownName;
}

static void writeDiagnostic(OutputSink& sink, std::string_view name, const Place& place,
                            std::string_view severity, std::string_view message,
                            std::string_view warningName, std::size_t extent) {
  sink.writeForeign(gnuFileName(name));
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
  // The caret line's gutter is as wide as the line number's, however many digits it has.
  char number[32];
  int gutter = std::snprintf(number, sizeof number, " %5lld | ", static_cast<long long>(place.line));
  sink.write('\n');
  sink.write(number);
  sink.writeForeign(place.sourceLine);
  sink.write('\n');
  sink.write(std::string(static_cast<std::size_t>(gutter - 2), ' '));
  sink.write("| ");
  ShownAs shown = sink.utf8() ? ShownAs::Marked : sink.terminal() ? ShownAs::ByteGlyphs : ShownAs::Written;
  sink.write(caretPadding(place.sourceLine, place.indexInLine, shown));
  // The caret stands at the extent's start, and '~' under the rest of it, as wide as the
  // terminal shows it.
  std::int64_t columns = endOf(place, extent).column - place.column;
  if (shown != ShownAs::Written) {
    std::string_view covered = std::string_view(place.sourceLine).substr(std::min(place.indexInLine, place.sourceLine.size()), extent);
    columns = static_cast<std::int64_t>(caretPadding(covered, covered.size(), shown).size());
  }
  sink.write('^');
  if (columns > 1) sink.write(std::string(static_cast<std::size_t>(columns - 1), '~'));
  sink.write('\n');
}

namespace {

// A fix-it's text as its line shows it: a tab and a line end written as \t and \n.
std::string shown(std::string_view text) {
  std::string result;
  for (char c : text) {
    if (c == '\t') {
      result += "\\t";
    } else if (c == '\n') {
      result += "\\n";
    } else {
      result.push_back(c);
    }
  }
  return result;
}

// The fix-its below the caret line, then each note with its own place.
void writeAdditions(OutputSink& sink, std::string_view name, const std::vector<FixIt>& fixIts,
                    const std::vector<Note>& notes) {
  for (const FixIt& fixIt : fixIts) {
    sink.write("fix-it: ");
    sink.writeForeign(fixItSummary(fixIt));
    if (fixIt.line != 0) {
      sink.write(" at ");
      sink.writeNumber(fixIt.line);
      sink.write(':');
      sink.writeNumber(fixIt.column);
    }
    sink.write('\n');
  }
  for (const Note& note : notes) {
    writeDiagnostic(sink, name, note.place, "note", note.message, {}, noteExtent(note));
  }
}

}  // namespace

std::string fixItSummary(const FixIt& fixIt) {
  if (fixIt.length == 0) return "insert '" + shown(fixIt.replacement) + "'";
  if (fixIt.replacement.empty()) return "remove '" + shown(fixIt.replaced) + "'";
  return "replace '" + shown(fixIt.replaced) + "' with '" + shown(fixIt.replacement) + "'";
}

void writeGnuFault(OutputSink& sink, std::string_view name, const Fault& fault) {
  writeDiagnostic(sink, name, fault.place, "error", plainMessage(fault), {}, faultExtent(fault));
  if (!fault.help.empty()) {
    sink.write("help: ");
    sink.writeForeign(fault.help);
    sink.write('\n');
  }
  writeAdditions(sink, name, fault.fixIts, fault.notes);
}

void writeGnuWarning(OutputSink& sink, std::string_view name, const Warning& warning) {
  writeDiagnostic(sink, name, warning.place, "warning", warning.message, warning.name,
                  warningExtent(warning));
  writeAdditions(sink, name, warning.fixIts, warning.notes);
}

void writeGnuDiagnostics(OutputSink& sink, std::string_view name, const Diagnostics& found) {
  if (const std::string* error = found.fileError()) {
    sink.write("tarnvell: ");
    sink.writeForeign(gnuFileName(name));
    sink.write(": ");
    sink.write(*error);
    sink.write('\n');
    return;
  }
  inFileOrder(
      found, [&](const Warning& warning) { writeGnuWarning(sink, name, warning); },
      [&](const Fault& fault) { writeGnuFault(sink, name, fault); });
}

}  // namespace tarnvell
