// Writing json reports with nlohmann::ordered_json, which keeps the keys in the order given.
// The library takes only UTF-8 strings, so every byte that belongs to no UTF-8 character is
// carried through the dump by a marker and written as \u00XX afterwards; so is DEL, and every
// C1 control (U+0080..U+009F), which the library would write as it is and which a terminal
// would act on.
#include "diag/json_report.h"

#include <nlohmann/json.hpp>

#include "console/utf8_text.h"
#include "diag/extent.h"
#include "diag/plain_message.h"

namespace tarnvell {

namespace {

using Json = nlohmann::ordered_json;

// The marker is the byte 1, which the dump always writes as \u0001: a stray byte b (or DEL, or
// a C1 control) becomes 1 and its two hex digits, and a byte 1 of the text is doubled.
constexpr char kMarker = '\x01';
constexpr std::string_view kDumpedMarker = "\\u0001";
constexpr char kHexDigits[] = "0123456789abcdef";

std::string marked(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  auto escape = [&](unsigned code) {
    result.push_back(kMarker);
    result.push_back(kHexDigits[code >> 4]);
    result.push_back(kHexDigits[code & 15]);
  };
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = utf8SequenceLength(text, at);
    if (length == 0) {
      escape(static_cast<unsigned char>(text[at]));
      ++at;
      continue;
    }
    char32_t code = utf8CodePoint(text, at, length);
    if (code >= 0x7F && isControlCharacter(code)) {
      escape(static_cast<unsigned>(code));
      at += length;
      continue;
    }
    if (text[at] == kMarker) result.push_back(kMarker);
    result.append(text, at, length);
    at += length;
  }
  return result;
}

// Undoes the markers in dumped text: \u0001\u0001 is the byte 1 (\u0001 again), \u0001XX the
// stray byte XX (\u00XX). Any other escape, \\ above all, is copied whole.
std::string unmarked(const std::string& dumped) {
  std::string result;
  result.reserve(dumped.size());
  for (std::size_t at = 0; at < dumped.size();) {
    if (dumped[at] != '\\') {
      result.push_back(dumped[at++]);
      continue;
    }
    if (dumped.compare(at, kDumpedMarker.size(), kDumpedMarker) != 0) {
      result.append(dumped, at, 2);
      at += 2;
      continue;
    }
    at += kDumpedMarker.size();
    if (dumped.compare(at, kDumpedMarker.size(), kDumpedMarker) == 0) {
      result.append(kDumpedMarker);
      at += kDumpedMarker.size();
    } else {
      result.append("\\u00");
      result.append(dumped, at, 2);
      at += 2;
    }
  }
  return result;
}

void addPlace(Json& diagnostic, const Place& place) {
  diagnostic["line"] = place.line;
  diagnostic["column"] = place.column;
  diagnostic["offset"] = place.offset;
}

// Where the extent of what it is about ends; after every other member, so that readers of the
// members before it find them where they were.
void addEnd(Json& diagnostic, const Place& place, std::size_t extent) {
  PlaceEnd end = endOf(place, extent);
  diagnostic["endLine"] = end.line;
  diagnostic["endColumn"] = end.column;
  diagnostic["endOffset"] = end.offset;
}

// The notes and the fix-its, each only where there are any.
void addAdditions(Json& diagnostic, const std::vector<Note>& notes, const std::vector<FixIt>& fixIts) {
  if (!notes.empty()) {
    Json list = Json::array();
    for (const Note& note : notes) {
      Json entry{{"message", marked(note.message)}};
      addPlace(entry, note.place);
      addEnd(entry, note.place, noteExtent(note));
      list.push_back(std::move(entry));
    }
    diagnostic["notes"] = std::move(list);
  }
  if (!fixIts.empty()) {
    Json list = Json::array();
    for (const FixIt& fixIt : fixIts) {
      list.push_back(Json{{"offset", fixIt.offset}, {"length", fixIt.length},
                          {"replacement", marked(fixIt.replacement)},
                          {"applicability", fixIt.machineApplicable ? "machine-applicable" : "maybe-incorrect"}});
    }
    diagnostic["fixits"] = std::move(list);
  }
}

Json warningObject(const Warning& warning) {
  Json diagnostic{{"severity", "warning"}, {"name", marked(warning.name)}, {"message", marked(warning.message)}};
  addPlace(diagnostic, warning.place);
  addAdditions(diagnostic, warning.notes, warning.fixIts);
  addEnd(diagnostic, warning.place, warningExtent(warning));
  return diagnostic;
}

Json faultObject(const Fault& fault) {
  Json diagnostic{{"severity", "error"}, {"code", fault.code}, {"message", marked(plainMessage(fault))}};
  addPlace(diagnostic, fault.place);
  if (!fault.help.empty()) diagnostic["help"] = marked(fault.help);
  addAdditions(diagnostic, fault.notes, fault.fixIts);
  addEnd(diagnostic, fault.place, faultExtent(fault));
  return diagnostic;
}

Json fileErrorObject(const std::string& error) {
  return Json{{"severity", "error"}, {"code", -1}, {"message", marked(error)}};
}

}  // namespace

std::string jsonReportLine(std::string_view name, const Diagnostics& found,
                           const DefinitionCounts* counts) {
  Json diagnostics = Json::array();
  if (const std::string* error = found.fileError()) diagnostics.push_back(fileErrorObject(*error));
  inFileOrder(
      found, [&](const Warning& warning) { diagnostics.push_back(warningObject(warning)); },
      [&](const Fault& fault) { diagnostics.push_back(faultObject(fault)); });
  Json report{{"file", marked(name)}, {"sound", counts != nullptr}, {"diagnostics", std::move(diagnostics)}};
  if (counts != nullptr) {
    report["statements"] = counts->statements;
    report["events"] = counts->events;
    report["variables"] = counts->variables;
  }
  return unmarked(report.dump()) + "\n";
}

std::string jsonUnsoundHead(std::string_view name) {
  Json report{{"file", marked(name)}, {"sound", false}, {"diagnostics", Json::array()}};
  std::string line = unmarked(report.dump());
  // The dump ends in the empty list and the object's close: "[]}".
  line.resize(line.size() - 2);
  return line;
}

std::string jsonWarning(const Warning& warning) { return unmarked(warningObject(warning).dump()); }

std::string jsonFault(const Fault& fault) { return unmarked(faultObject(fault).dump()); }

std::string jsonFileError(const std::string& error) { return unmarked(fileErrorObject(error).dump()); }

std::string jsonForTerminal(std::string_view json, bool utf8) {
  std::string result;
  result.reserve(json.size());
  auto escape = [&](unsigned unit) {
    result += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) result.push_back(kHexDigits[(unit >> shift) & 15]);
  };
  for (std::size_t at = 0; at < json.size();) {
    auto byte = static_cast<unsigned char>(json[at]);
    std::size_t length = byte < 0x80 ? 1 : utf8SequenceLength(json, at);
    char32_t code = length > 1 ? utf8CodePoint(json, at, length) : byte;
    if (length <= 1 || (utf8 && !isInvisibleCharacter(code))) {
      result.push_back(json[at]);
      ++at;
      continue;
    }
    // Only inside strings can such a character stand, where \u says the same.
    if (code >= 0x10000) {
      escape(0xD800 + ((code - 0x10000) >> 10));
      escape(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      escape(code);
    }
    at += length;
  }
  return result;
}

}  // namespace tarnvell
