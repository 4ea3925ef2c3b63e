// Unknown variables and their declarations. The later vars lines are found by reading on after
// the load's last fault: a line is taken as a vars line when it begins with "vars" and a blank
// or '=', and its names are the words after its '='.
#include "loader/undeclared_names.h"

#include <algorithm>
#include <string_view>

#include "diag/place.h"
#include "reader/char_class.h"

namespace tarnvell {

namespace {

bool isWord(char c) { return classify(static_cast<unsigned char>(c)) == CharClass::Word; }

constexpr std::uint64_t kLongestLine = 4096;

// Where the names of a vars line begin (after its '='), or npos when it is none.
std::size_t varsNamesAt(std::string_view line) {
  if (line.substr(0, 4) != "vars" || line.size() < 5) return std::string_view::npos;
  std::size_t p = 4;
  while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
  if (p == line.size() || line[p] != '=') return std::string_view::npos;
  return p + 1;
}

const char kLateNote[] = "declared here, after its first use";

}  // namespace

std::string undeclaredName(const Fault& fault) {
  std::string_view line = fault.place.sourceLine;
  std::size_t end = fault.place.indexInLine;
  while (end < line.size() && isWord(line[end])) ++end;
  return std::string(line.substr(fault.place.indexInLine, end - fault.place.indexInLine));
}

void helpDeclare(Fault& fault, const std::vector<Place>& varsLineEnds, std::uint64_t itemBegin,
                 std::int64_t itemLine) {
  std::string name = undeclaredName(fault);
  fault.help = "declare it: vars = " + name;
  FixIt fix;
  if (!varsLineEnds.empty()) {
    const Place& end = varsLineEnds.back();
    fix.offset = end.offset;
    fix.replacement = ", " + name;
    fix.line = end.line;
    fix.column = end.column;
  } else {
    fix.offset = itemBegin;
    fix.replacement = "vars = " + name + "\n";
    fix.line = itemLine;
    fix.column = 1;
  }
  if (fix.offset == fault.place.offset) fix.line = fix.column = 0;
  fault.fixIts.push_back(std::move(fix));
}

LaterDeclarations findLaterDeclarations(LineReader& reader, const std::vector<Fault>& faults) {
  LaterDeclarations later;
  std::vector<std::string> wanted;
  for (const Fault& fault : faults) {
    if (fault.cause == FaultCause::UndeclaredVariable) wanted.push_back(undeclaredName(fault));
  }
  if (wanted.empty()) return later;
  std::uint64_t start = reader.position();
  std::int64_t line = reader.lineAtPosition();
  // A Ctrl-Z ends the input: nothing after it declares anything.
  auto endsTheInput = [&](std::uint64_t from, std::uint64_t to) {
    return reader.held(from, to).find('\x1A') != std::string_view::npos;
  };
  if (start > 0 && endsTheInput(start - 1, start)) return later;
  if (start > 0 && reader.held(start - 1, start) != "\n") {
    std::uint64_t end = reader.lineFeedAfter(start, start + kLongestLine);
    if (reader.held(end, end + 1) != "\n" || endsTheInput(start, end)) return later;
    start = end + 1;
    ++line;
  }
  std::string text;
  for (;;) {
    reader.skipTo(start, line);
    reader.holdFrom(start);
    std::uint64_t end = reader.lineFeedAfter(start, start + kLongestLine);
    std::size_t ctrlZ = reader.held(start, end).find('\x1A');
    bool last = ctrlZ != std::string_view::npos;
    if (last) end = start + ctrlZ;
    text.clear();
    for (char c : reader.held(start, end)) {
      if (c != '\r') text.push_back(c);
    }
    std::size_t p = varsNamesAt(text);
    if (p != std::string_view::npos) {
      later.varsLine = true;
      while (p < text.size()) {
        if (!isWord(text[p])) {
          ++p;
          continue;
        }
        std::size_t from = p;
        while (p < text.size() && isWord(text[p])) ++p;
        std::string name = text.substr(from, p - from);
        bool isWanted = std::find(wanted.begin(), wanted.end(), name) != wanted.end();
        bool known = std::find(later.names.begin(), later.names.end(), name) != later.names.end();
        if (isWanted && !known) {
          // The offset in the file: the carriage returns before the name count too.
          std::uint64_t offset = start;
          for (std::size_t seen = 0; seen < from; ++offset) {
            if (reader.held(offset, offset + 1) != "\r") ++seen;
          }
          while (reader.held(offset, offset + 1) == "\r") ++offset;
          later.names.push_back(name);
          later.places.push_back(placeIn(reader, offset, start, line));
        }
      }
    }
    if (last || reader.held(end, end + 1) != "\n") return later;
    start = end + 1;
    ++line;
  }
}

void noteLateDeclarations(std::vector<Fault>& faults, const VariableTable& variables,
                          const std::vector<Place>& declaredAt, const std::vector<Place>& varsLineEnds,
                          const LaterDeclarations& later) {
  std::vector<std::int64_t> lateLines;  // where the declarations noted so far stand
  std::vector<bool> moved(faults.size(), false);
  for (std::size_t at = 0; at < faults.size(); ++at) {
    Fault& fault = faults[at];
    if (fault.cause != FaultCause::UndeclaredVariable) continue;
    std::string name = undeclaredName(fault);
    const Place* declared = nullptr;
    int index = variables.find(name);
    if (index >= 2 && static_cast<std::size_t>(index - 2) < declaredAt.size()) {
      const Place& place = declaredAt[static_cast<std::size_t>(index - 2)];
      if (place.sourceLine.compare(place.indexInLine, name.size(), name) == 0) declared = &place;
    }
    for (std::size_t i = 0; declared == nullptr && i < later.names.size(); ++i) {
      if (later.names[i] == name) declared = &later.places[i];
    }
    if (declared != nullptr && declared->offset > fault.place.offset) {
      // A second name of a line that an earlier fault shows as declared too late: moving that
      // line mends both.
      moved[at] = std::find(lateLines.begin(), lateLines.end(), declared->line) != lateLines.end();
      lateLines.push_back(declared->line);
      fault.help = "declare it before its first use";
      fault.fixIts.clear();
      fault.notes.push_back({kLateNote, *declared});
      continue;
    }
    bool varsLineAfter = later.varsLine || (!varsLineEnds.empty() && varsLineEnds.back().offset > fault.place.offset);
    if (varsLineAfter && !fault.fixIts.empty() && fault.fixIts.front().replacement.rfind("vars", 0) == 0) {
      // A vars line follows: a second one would not be "where the file has none".
      fault.fixIts.clear();
    }
  }
  std::size_t kept = 0;
  for (std::size_t at = 0; at < faults.size(); ++at) {
    if (moved[at]) continue;
    if (kept != at) faults[kept] = std::move(faults[at]);
    ++kept;
  }
  faults.resize(kept);
}

}  // namespace tarnvell
