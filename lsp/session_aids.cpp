// The protocol's side of the aids to writing (lsp/editing_aids.h): each request's parameters
// read, the plain values turned into the protocol's answers; pulled diagnostics; and the
// editor's settings, asked for with workspace/configuration, sent at initialize or with
// didChangeConfiguration.
#include <set>

#include "lsp/editing_aids.h"
#include "lsp/features.h"
#include "lsp/session.h"

namespace tarnvell::lsp {

using nlohmann::json;

namespace {

constexpr const char* kSection = "tarnvell";

// A missing key or a value that is not a number makes the JSON library throw; Session::request
// catches that and answers InvalidParams.
Position positionOf(const json& position) {
  return Position{position.at("line").get<std::int64_t>(), position.at("character").get<std::int64_t>()};
}

json documentation(std::string_view text, bool markdown) {
  if (markdown) return {{"kind", "markdown"}, {"value", std::string(text)}};
  return asShown(text, false);
}

// Reads through `at.word`, so it must not be null. Each signature of the word carries the same
// documentation, the word's own; only the labels and parameters differ.
json signatureHelpOf(const SignatureAt& at, bool markdown) {
  json signatures = json::array();
  for (int i = 0; i < at.word->signatureCount; ++i) {
    const ActionSignature& signature = at.word->signatures[i];
    json parameters = json::array();
    for (int p = 0; p < signature.parameterCount; ++p) {
      parameters.push_back({{"label", std::string(signature.parameters[p].label)},
                            {"documentation", documentation(signature.parameters[p].meaning, markdown)}});
    }
    signatures.push_back({{"label", std::string(signature.label)},
                          {"documentation", documentation(at.word->does, markdown)},
                          {"parameters", std::move(parameters)}});
  }
  return {{"signatures", std::move(signatures)}, {"activeSignature", at.activeSignature},
          {"activeParameter", at.activeParameter}};
}

// Walks the list from its end, so that the first range becomes the object returned and each later
// one the parent of the one before: [a, b, c] gives a, with parent b, with parent c. The protocol
// wants a parent to contain its child, so the list must run from the innermost range outwards. An
// empty list gives null.
json selectionRangeOf(const LineIndex& lines, const std::vector<std::pair<std::uint64_t, std::uint64_t>>& ranges) {
  json outer;
  for (auto range = ranges.rbegin(); range != ranges.rend(); ++range) {
    json inner = {{"range", rangeOf(lines, range->first, range->second)}};
    // Null only on the first turn: the last range in the list gets no parent key.
    if (!outer.is_null()) inner["parent"] = std::move(outer);
    outer = std::move(inner);
  }
  return outer;
}

// Each hint stands at its statement's offset and reads as number over total: the second of five is
// shown as "2/5".
json inlayHintsOf(const LineIndex& lines, const std::vector<StatementNumber>& numbers) {
  json hints = json::array();
  for (const StatementNumber& number : numbers) {
    Position at = lines.position(number.offset);
    hints.push_back({{"position", {{"line", at.line}, {"character", at.character}}},
                     {"label", std::to_string(number.number) + "/" + std::to_string(number.total)},
                     {"paddingRight", true}});
  }
  return hints;
}

}  // namespace

// Session::answer comes here last, with the methods it did not take itself; none from here ends as
// MethodNotFound in Session::request. Looking up the document may check it first, so its
// diagnostics can go out ahead of the answer.
std::optional<json> Session::answerAid(const std::string& method, const json& params) {
  static const std::set<std::string> kAids = {"textDocument/completion", "textDocument/signatureHelp",
                                              "textDocument/selectionRange", "textDocument/inlayHint"};
  if (kAids.count(method) == 0) return std::nullopt;
  std::string uri = params.at("textDocument").at("uri").get<std::string>();
  const CheckedText* checked = checkedDocument(uri);
  if (method == "textDocument/completion") {
    if (checked == nullptr) return json::array();
    return completionAt(*checked, positionOf(params.at("position")),
                        CompletionStyle{client_.snippets, client_.completionDocsInMarkdown});
  }
  if (method == "textDocument/signatureHelp") {
    if (checked == nullptr) return json(nullptr);
    std::optional<SignatureAt> at = signatureAt(*checked, checked->lines.offset(positionOf(params.at("position"))));
    return at ? signatureHelpOf(*at, client_.signatureInMarkdown) : json(nullptr);
  }
  if (method == "textDocument/selectionRange") {
    json ranges = json::array();
    // One element for each position asked, in the same order, since the client matches them by
    // index.
    for (const json& position : params.at("positions")) {
      // Read before the document is looked at, so a position that does not fit is refused even
      // when the document is not open.
      Position asked = positionOf(position);
      if (checked == nullptr) {
        // For a document that is not open, an empty range at the position itself keeps the answer
        // as long as the question.
        ranges.push_back({{"range", {{"start", position}, {"end", position}}}});
        continue;
      }
      ranges.push_back(selectionRangeOf(checked->lines, selectionAt(*checked, checked->lines.offset(asked))));
    }
    return ranges;
  }
  // textDocument/inlayHint
  if (checked == nullptr) return json::array();
  const json& range = params.at("range");
  std::uint64_t begin = checked->lines.offset(positionOf(range.at("start")));
  std::uint64_t end = checked->lines.offset(positionOf(range.at("end")));
  return inlayHintsOf(checked->lines, statementNumbers(*checked, begin, end));
}

std::string Session::pulledDiagnostics(const json& params) {
  std::string uri = params.at("textDocument").at("uri").get<std::string>();
  const CheckedText* checked = checkedDocument(uri);
  if (checked == nullptr) return R"({"items":[],"kind":"full"})";
  // Read only after checkedDocument, which gives the document a new id when it checks it. The
  // entry exists, since a checked text was found for this URI.
  const std::string& resultId = documents_.at(uri).resultId;
  std::string answer = "{\"kind\":";
  // An equal id means no check since the client's last pull. If that pull gave "3" and the text or
  // the settings changed since, the new check has a higher number and the full list is sent.
  if (params.value("previousResultId", std::string()) == resultId) {
    return answer + "\"unchanged\",\"resultId\":" + json(resultId).dump() + "}";
  }
  // The same as published, with the id of the check they come from; written as text one
  // diagnostic at a time, as they are published.
  answer += "\"full\",\"resultId\":" + json(resultId).dump() + ",\"items\":[";
  bool first = true;
  auto add = [&](const json& diagnostic) {
    if (!first) answer.push_back(',');
    first = false;
    answer += diagnostic.dump(-1, ' ', false, json::error_handler_t::replace);
  };
  inFileOrder(
      checked->diagnostics, [&](const Warning& warning) { add(diagnosticOf(*checked, warning, uri)); },
      [&](const Fault& fault) { add(diagnosticOf(*checked, fault, uri)); });
  return answer + "]}";
}

// Null rather than an action without edits: Session::answer then adds nothing to its list.
json Session::fixAllAction(const CheckedText& checked, const std::string& uri) {
  std::vector<FixIt> fixIts = fixItsForAll(checked.diagnostics);
  if (fixIts.empty()) return nullptr;
  json edits = json::array();
  for (const FixIt& fixIt : fixIts) {
    // The end is exclusive: a fix at offset 10 of length 3 replaces 10 to 13. All ranges refer to
    // the text as checked, not to the text after earlier edits.
    edits.push_back({{"range", rangeOf(checked.lines, fixIt.offset, fixIt.offset + fixIt.length)},
                     {"newText", fixIt.replacement}});
  }
  return {{"title", "Fix all"},
          {"kind", "source.fixAll.tarnvell"},
          {"edit", asClientEdit({{"changes", {{uri, std::move(edits)}}}})}};
}

// Turns the map of URI to edits into a list with each document's version, for a client that takes
// documentChanges; the version lets it notice an edit made for an older text. Other clients, and
// an edit without "changes", get it back as it came.
json Session::asClientEdit(json edit) {
  if (!client_.documentChanges || !edit.contains("changes")) return edit;
  json documentChanges = json::array();
  for (auto& [uri, edits] : edit["changes"].items()) {
    auto found = documents_.find(uri);
    json version = nullptr;  // a document the client gave no version, or one not open
    if (found != documents_.end() && found->second.version) version = *found->second.version;
    documentChanges.push_back({{"textDocument", {{"uri", uri}, {"version", std::move(version)}}},
                               {"edits", std::move(edits)}});
  }
  return {{"documentChanges", std::move(documentChanges)}};
}

void Session::askConfiguration() {
  if (!client_.configuration) return;
  // Only the newest request is remembered: once a second is sent, an answer to the first no longer
  // matches and is dropped.
  configurationAsked_ = "tarnvell/configuration/" + std::to_string(++requests_);
  outbox_.send({{"jsonrpc", "2.0"},
                {"id", configurationAsked_},
                {"method", "workspace/configuration"},
                {"params", {{"items", {{{"section", kSection}}}}}}});
}

void Session::response(const json& id, const json& message) {
  if (configurationAsked_.empty() || id != configurationAsked_) return;
  // Forgotten before the result is looked at, so an error or an unusable result also ends the wait
  // and leaves the settings as they were.
  configurationAsked_.clear();
  auto result = message.find("result");
  if (result == message.end() || !result->is_array() || result->empty()) return;
  // One section was asked for, so its value is the first element.
  takeSettings((*result)[0]);
}

// Updates the settings in place and logs each unknown name to the client. Nothing is checked here:
// the documents are only marked, and the next settle() or a request that needs one checks it.
void Session::takeSettings(const json& section) {
  for (const std::string& unknown : applySettings(section, settings_)) {
    constexpr int kWarningMessage = 2;
    outbox_.send({{"jsonrpc", "2.0"},
                  {"method", "window/logMessage"},
                  {"params", {{"type", kWarningMessage}, {"message", "tarnvell: unknown warning setting '" + unknown + "'"}}}});
  }
  // Every open document is checked again with the new settings.
  for (auto& [uri, document] : documents_) document.changed = true;
}

}  // namespace tarnvell::lsp
