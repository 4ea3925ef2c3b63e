// The diagnostics of a checked text. Each range, a note's (given as related information) as
// much as a fault's or a warning's, covers the extent of what it is about: the name, the
// command, the open value, the one character.
#include "diag/extent.h"
#include "diag/plain_message.h"
#include "lsp/features.h"

namespace tarnvell::lsp {

namespace {

constexpr int kError = 1;
constexpr int kWarning = 2;

// Just after the extent that starts at `offset`: `extent` bytes of its line, carriage returns
// (which the extent does not count) passed over.
std::uint64_t extentEnd(std::string_view text, std::uint64_t offset, std::size_t extent) {
  std::uint64_t at = offset;
  for (std::size_t counted = 0; at < text.size() && counted < extent && text[at] != '\n'; ++at) {
    if (text[at] != '\r') ++counted;
  }
  return at;
}

}  // namespace

nlohmann::json rangeOf(const LineIndex& lines, std::uint64_t begin, std::uint64_t end) {
  Position from = lines.position(begin);
  Position to = lines.position(end);
  return {{"start", {{"line", from.line}, {"character", from.character}}},
          {"end", {{"line", to.line}, {"character", to.character}}}};
}

// The notes as the protocol's related information: each at the word (or the character) at its
// place.
static void addRelated(nlohmann::json& diagnostic, const CheckedText& checked,
                       const std::vector<Note>& notes, const std::string& uri) {
  if (notes.empty()) return;
  nlohmann::json related = nlohmann::json::array();
  for (const Note& note : notes) {
    std::uint64_t at = note.place.offset;
    std::uint64_t end = extentEnd(checked.text, at, noteExtent(note));
    related.push_back({{"location", {{"uri", uri}, {"range", rangeOf(checked.lines, at, end)}}},
                       {"message", note.message}});
  }
  diagnostic["relatedInformation"] = std::move(related);
}

nlohmann::json diagnosticOf(const CheckedText& checked, const Warning& warning, const std::string& uri) {
  std::uint64_t at = warning.place.offset;
  std::uint64_t end = extentEnd(checked.text, at, warningExtent(warning));
  nlohmann::json diagnostic = {{"range", rangeOf(checked.lines, at, end)},
                               {"severity", checked.settings.warningsAsErrors ? kError : kWarning},
                               {"code", warning.name},
                               {"source", "tarnvell"},
                               {"message", warning.message}};
  addRelated(diagnostic, checked, warning.notes, uri);
  // A variable that nothing uses is a name the client may fade.
  constexpr int kUnnecessary = 1;
  if (checked.settings.tagUnnecessary && warning.name == "unused-variable") diagnostic["tags"] = nlohmann::json::array({kUnnecessary});
  return diagnostic;
}

nlohmann::json diagnosticOf(const CheckedText& checked, const Fault& fault, const std::string& uri) {
  std::uint64_t at = fault.place.offset;
  std::uint64_t end = extentEnd(checked.text, at, faultExtent(fault));
  nlohmann::json diagnostic = {{"range", rangeOf(checked.lines, at, end)},
                               {"severity", kError},
                               {"code", fault.code},
                               {"source", "tarnvell"},
                               {"message", messageWithHelp(fault)}};
  addRelated(diagnostic, checked, fault.notes, uri);
  return diagnostic;
}

}  // namespace tarnvell::lsp
