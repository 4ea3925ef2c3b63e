// Writing the sarif log with nlohmann::ordered_json. Text that is no UTF-8 is written with
// U+FFFD in place of each stray byte, since a SARIF log is JSON of UTF-8 strings throughout.
#include "diag/sarif_report.h"

#include <nlohmann/json.hpp>

#include "console/utf8_text.h"
#include "diag/catalogue.h"
#include "diag/extent.h"
#include "diag/gnu_report.h"
#include "diag/plain_message.h"
#include "diag/warning_names.h"

namespace tarnvell {

using Json = nlohmann::ordered_json;

// Collects the diagnostics of the checked files and writes them as one SARIF log. Each add() turns
// one file's diagnostics into result objects at the end of the shared list, and text() wraps that
// list with the tool's description and its rules. Results name their rule by id and by index, so
// the order in which rules() lists them and the indexes that add() and ruleIndexOf() give must
// change together.
struct SarifLog::Results {
  // Starts as an array, not as null, so that a log without results still holds an empty list.
  Json list = Json::array();
};

namespace {

constexpr char kUnreadable[] = "unreadable-file";

// The rules: the codes first, then the warnings, then the file that cannot be read.
Json rules() {
  // The position in this list is the ruleIndex of a result: code c stands at c, the warnings
  // follow from kErrorCount on in the order of kWarningNames, and the unreadable file comes last.
  Json list = Json::array();
  for (ErrorCode code = 0; code < kErrorCount; ++code) {
    list.push_back({{"id", "E" + std::to_string(code)},
                    {"shortDescription", {{"text", std::string(plainMessage(code))}}},
                    {"defaultConfiguration", {{"level", "error"}}}});
  }
  for (const WarningName& warning : kWarningNames) {
    list.push_back({{"id", std::string(warning.name)},
                    {"shortDescription", {{"text", std::string(warning.summary)}}},
                    {"defaultConfiguration", {{"level", "warning"}}}});
  }
  list.push_back({{"id", kUnreadable},
                  {"shortDescription", {{"text", "a file that could not be opened or read"}}},
                  {"defaultConfiguration", {{"level", "error"}}}});
  return list;
}

std::size_t ruleIndexOf(std::string_view warning) {
  // Warnings come after the codes in rules(), so the warning with index 2 has rule kErrorCount +
  // 2.
  std::optional<std::size_t> index = warningIndex(warning);
  return static_cast<std::size_t>(kErrorCount) + (index ? *index : kWarningCount);
}

// A file's name as a URI reference: every byte but the unreserved ones and '/' escaped.
std::string uriOf(std::string_view name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string uri;
  for (char c : name) {
    // Unsigned, because a byte from 0x80 up could be negative as a char and would then index kHex
    // out of range.
    auto byte = static_cast<unsigned char>(c);
    bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                 (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      uri.push_back(c);
    } else {
      // A space (0x20) becomes %20, and a two-byte character such as C3 A9 becomes %C3%A9. A ':'
      // is escaped too, so the start of a name is not read as a URI scheme.
      uri.push_back('%');
      uri.push_back(kHex[byte >> 4]);
      uri.push_back(kHex[byte & 15]);
    }
  }
  return uri;
}

// The code points of `bytes`, a stray byte counted as one.
std::uint64_t codePoints(std::string_view bytes) {
  std::uint64_t count = 0;
  for (std::size_t at = 0; at < bytes.size(); ++count) {
    std::size_t length = utf8SequenceLength(bytes, at);
    // A length of 0 means no well-formed sequence starts here; stepping one byte keeps the loop
    // moving. The bytes 61 C3 A9 FF count as 3.
    at += length == 0 ? 1 : length;
  }
  return count;
}

// What the helpers need of the file being added: its name already escaped, and a view of its text
// that is used only during add(). The text may stop short of an offset, which addOffsets() allows
// for.
struct File {
  std::string uri;
  std::string_view text;
};

// The region of `length` bytes at `offset`: by characters where the text reaches, else by bytes.
void addOffsets(Json& region, const File& file, std::uint64_t offset, std::uint64_t length) {
  // With a text of C3 A9 3D, offset 2 and length 1 give charOffset 1 and charLength 1. Were the
  // text only two bytes long, they would stay byteOffset 2 and byteLength 1.
  if (offset + length <= file.text.size()) {
    region["charOffset"] = codePoints(file.text.substr(0, offset));
    region["charLength"] = codePoints(file.text.substr(offset, length));
  } else {
    region["byteOffset"] = offset;
    region["byteLength"] = length;
  }
}

Json locationOf(const File& file, const Place& place, std::size_t extent) {
  PlaceEnd end = endOf(place, extent);
  std::string_view line = place.sourceLine;
  // Kept within the line, since substr() throws when it starts past the end.
  std::size_t index = std::min(place.indexInLine, line.size());
  // Counted again in code points, as the log's columnKind says, because place.column counts
  // display width: after one leading tab place.column is 9, but the column here is 2.
  std::uint64_t column = codePoints(line.substr(0, index)) + 1;
  // The end column is the one just after the region: three characters from column 5 end at 8.
  Json region{{"startLine", place.line},
              {"startColumn", column},
              {"endLine", end.line},
              {"endColumn", column + codePoints(line.substr(index, end.offset - place.offset))}};
  addOffsets(region, file, place.offset, end.offset - place.offset);
  region["snippet"] = {{"text", std::string(line.substr(index, end.offset - place.offset))}};
  return {{"physicalLocation", {{"artifactLocation", {{"uri", file.uri}}}, {"region", std::move(region)}}}};
}

void addNotesAndFixes(Json& result, const File& file, const std::vector<Note>& notes,
                      const std::vector<FixIt>& fixIts) {
  if (!notes.empty()) {
    Json related = Json::array();
    int id = 0;
    for (const Note& note : notes) {
      // Only the physicalLocation is taken out of the built location, so that the entry can have
      // its id and message beside it.
      Json location = locationOf(file, note.place, noteExtent(note));
      Json entry{{"id", id++}};
      entry["physicalLocation"] = std::move(location["physicalLocation"]);
      entry["message"] = {{"text", note.message}};
      related.push_back(std::move(entry));
    }
    result["relatedLocations"] = std::move(related);
  }
  if (fixIts.empty()) return;
  Json replacements = Json::array();
  std::string description;
  // All the fix-its make up one fix, so a single one that is not machine applicable marks the
  // whole fix "maybe-incorrect".
  bool machineApplicable = true;
  for (const FixIt& fixIt : fixIts) {
    Json deleted = Json::object();
    addOffsets(deleted, file, fixIt.offset, fixIt.length);
    replacements.push_back({{"deletedRegion", std::move(deleted)}, {"insertedContent", {{"text", fixIt.replacement}}}});
    if (!description.empty()) description += ", ";
    description += fixItSummary(fixIt);
    machineApplicable = machineApplicable && fixIt.machineApplicable;
  }
  Json change{{"artifactLocation", {{"uri", file.uri}}}, {"replacements", std::move(replacements)}};
  result["fixes"] = Json::array({{{"description", {{"text", description}}},
                                  {"artifactChanges", Json::array({std::move(change)})},
                                  {"properties", {{"applicability", machineApplicable ? "machine-applicable" : "maybe-incorrect"}}}}});
}

}  // namespace

SarifLog::SarifLog() : results_(std::make_unique<Results>()) {}
// Defined here, where Results is complete, as deleting it through the unique_ptr requires.
SarifLog::~SarifLog() = default;

void SarifLog::add(std::string_view name, const Diagnostics& found, std::string_view text) {
  File file{uriOf(name), text};
  Json& list = results_->list;
  // A file that could not be read has no place to point at, so its result names the file as
  // analysisTarget, has no locations, and is the only one added for it.
  if (const std::string* error = found.fileError()) {
    list.push_back({{"ruleId", kUnreadable},
                    {"ruleIndex", kErrorCount + static_cast<int>(kWarningCount)},
                    {"level", "error"},
                    {"message", {{"text", *error}}},
                    {"analysisTarget", {{"uri", file.uri}}}});
    return;
  }
  inFileOrder(
      found,
      [&](const Warning& warning) {
        Json result{{"ruleId", warning.name},
                    {"ruleIndex", ruleIndexOf(warning.name)},
                    {"level", "warning"},
                    {"message", {{"text", warning.message}}},
                    {"locations", Json::array({locationOf(file, warning.place, warningExtent(warning))})}};
        addNotesAndFixes(result, file, warning.notes, warning.fixIts);
        list.push_back(std::move(result));
      },
      [&](const Fault& fault) {
        // Brought into range first, because the code serves as both rule id and rule index: -1 is
        // reported as E0 with index 0, the same fallback that plainMessage() uses.
        ErrorCode code = fault.code >= 0 && fault.code < kErrorCount ? fault.code : err::General;
        Json result{{"ruleId", "E" + std::to_string(code)},
                    {"ruleIndex", code},
                    {"level", "error"},
                    {"message", {{"text", messageWithHelp(fault)}}},
                    {"locations", Json::array({locationOf(file, fault.place, faultExtent(fault))})}};
        addNotesAndFixes(result, file, fault.notes, fault.fixIts);
        list.push_back(std::move(result));
      });
}

// The results are copied into the log, so the list stays as it was and more files can be added
// afterwards.
std::string SarifLog::text() const {
  Json driver{{"name", "tarnvell"},
              {"version", "1.00"},
              {"informationUri", "https://tarnvell.org/"},
              {"rules", rules()}};
  Json log{{"$schema", "https://json.schemastore.org/sarif-2.1.0.json"},
           {"version", "2.1.0"},
           {"runs", Json::array({{{"tool", {{"driver", std::move(driver)}}},
                                  {"columnKind", "unicodeCodePoints"},
                                  {"results", results_->list}}})}};
  // An indent of -1 puts the log on one line, and false leaves UTF-8 characters unescaped. Without
  // the replace handler, dump() would throw on a string that is not valid UTF-8, such as a snippet
  // with a stray byte.
  return log.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace tarnvell
