// The diagnostics of a checked text. A fault's range runs from the offending character to the
// end of its quoted text on that line; a warning's covers the word (or the one character) at
// its place, and so does a note's, given as related information.

#include "console/utf8_text.h"
#include "diag/plain_message.h"
#include "lsp/features.h"
#include "reader/char_class.h"

namespace tarnvell::lsp {

namespace {

constexpr int kError = 1;
constexpr int kWarning = 2;

// Just after one character at `offset`: its whole UTF-8 sequence; nothing at a line end.
std::uint64_t afterCharacter(std::string_view text, std::uint64_t offset) {
  if (offset >= text.size() || text[offset] == '\n' || text[offset] == '\r') return offset;
  std::size_t length = utf8SequenceLength(text, static_cast<std::size_t>(offset));
  std::uint64_t end = offset + (length == 0 ? 1 : length);
  return end < text.size() ? end : text.size();
}

std::uint64_t faultEnd(std::string_view text, const Fault& fault) {
  std::uint64_t at = fault.place.offset;
  // A fault about a name that its fix-it replaces covers that name.
  for (const FixIt& fixIt : fault.fixIts) {
    if (fixIt.offset == at && fixIt.length > 0) return at + fixIt.length;
  }
  if (!fault.quoted || fault.quote.empty()) return afterCharacter(text, at);
  // The quote had its carriage returns dropped: count only the other bytes.
  std::size_t wanted = fault.quote.find('\n');
  if (wanted == std::string::npos) wanted = fault.quote.size();
  std::size_t counted = 0;
  while (at < text.size() && counted < wanted && text[at] != '\n') {
    if (text[at] != '\r') ++counted;
    ++at;
  }
  if (at == fault.place.offset) return afterCharacter(text, at);
  return at;
}

std::uint64_t warningEnd(std::string_view text, std::uint64_t offset) {
  std::uint64_t at = offset;
  while (at < text.size() && isWordByte(static_cast<unsigned char>(text[at]))) ++at;
  return at > offset ? at : afterCharacter(text, offset);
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
    related.push_back({{"location", {{"uri", uri}, {"range", rangeOf(checked.lines, at, warningEnd(checked.text, at))}}},
                       {"message", note.message}});
  }
  diagnostic["relatedInformation"] = std::move(related);
}

nlohmann::json diagnosticOf(const CheckedText& checked, const Warning& warning, const std::string& uri) {
  std::uint64_t at = warning.place.offset;
  nlohmann::json diagnostic = {{"range", rangeOf(checked.lines, at, warningEnd(checked.text, at))},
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
  nlohmann::json diagnostic = {{"range", rangeOf(checked.lines, at, faultEnd(checked.text, fault))},
                               {"severity", kError},
                               {"code", fault.code},
                               {"source", "tarnvell"},
                               {"message", std::string(plainMessage(fault))}};
  addRelated(diagnostic, checked, fault.notes, uri);
  return diagnostic;
}

}  // namespace tarnvell::lsp
