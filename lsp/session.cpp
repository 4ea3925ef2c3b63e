// The lifecycle and the dispatch of requests and notifications. Text changes only replace a
// document's text; it is checked once the queued messages are taken in (or when a request
// needs it), so a burst of changes is checked once, at its newest text.
#include "lsp/session.h"

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "lsp/editable_text.h"
#include "lsp/features.h"
#include "lsp/json_text.h"

namespace tarnvell::lsp {

using nlohmann::json;

namespace {

// Parameters whose values are of the right kinds but not of the protocol's ranges.
struct NotAsExpected {};

// A line or character of a position: a whole number from 0 to 2^31 - 1, the protocol's
// uinteger; any other number is refused rather than converted.
std::int64_t uintegerOf(const json& value) {
  constexpr std::int64_t kMost = std::numeric_limits<std::int32_t>::max();
  if (value.is_number_unsigned()) {
    if (value.get<std::uint64_t>() <= static_cast<std::uint64_t>(kMost)) return value.get<std::int64_t>();
  } else if (value.is_number_integer()) {
    std::int64_t number = value.get<std::int64_t>();
    if (number >= 0 && number <= kMost) return number;
  } else if (value.is_number_float()) {
    double number = value.get<double>();
    if (number >= 0 && number <= static_cast<double>(kMost) && std::floor(number) == number) {
      return static_cast<std::int64_t>(number);
    }
  } else {
    return value.get<std::int64_t>();  // of another kind: refused as such
  }
  throw NotAsExpected{};
}

Position positionOf(const json& position) {
  return Position{uintegerOf(position.at("line")), uintegerOf(position.at("character"))};
}

// A document's version: an integer, or null where the client keeps none; `missing` when the
// client leaves it out.
std::optional<std::int64_t> versionOf(const json& identifier, std::optional<std::int64_t> missing) {
  auto found = identifier.find("version");
  if (found == identifier.end()) return missing;
  if (found->is_null()) return std::nullopt;
  if (found->is_number_unsigned()) {
    if (found->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return found->get<std::int64_t>();
    }
  } else if (found->is_number_integer()) {
    return found->get<std::int64_t>();
  }
  throw NotAsExpected{};
}

Position positionParam(const json& params) { return positionOf(params.at("position")); }

// The URI is used as the document's key exactly as the client spelled it, so two spellings of one
// file are two documents.
std::string uriParam(const json& params) { return params.at("textDocument").at("uri").get<std::string>(); }

json capabilities() {
  json legend = {{"tokenTypes", json::array()}, {"tokenModifiers", json::array()}};
  for (const char* type : kSemanticTokenTypes) legend["tokenTypes"].push_back(type);
  for (const char* modifier : kSemanticTokenModifiers) legend["tokenModifiers"].push_back(modifier);
  return {{"capabilities",
           {{"positionEncoding", "utf-16"},
            // Ranged changes are applied: a client need not send the whole text each time.
            {"textDocumentSync", {{"openClose", true}, {"change", 2}, {"save", {{"includeText", false}}}}},
            {"hoverProvider", true},
            {"documentSymbolProvider", true},
            {"definitionProvider", true},
            {"referencesProvider", true},
            {"documentHighlightProvider", true},
            {"renameProvider", {{"prepareProvider", true}}},
            {"foldingRangeProvider", true},
            {"semanticTokensProvider", {{"legend", std::move(legend)}, {"full", true}}},
            {"codeActionProvider", {{"codeActionKinds", {"quickfix", "source.fixAll.tarnvell"}}}},
            {"completionProvider", {{"triggerCharacters", {"?"}}}},
            {"signatureHelpProvider", {{"triggerCharacters", {"(", ","}}}},
            {"selectionRangeProvider", true},
            {"inlayHintProvider", true},
            {"diagnosticProvider", {{"interFileDependencies", false}, {"workspaceDiagnostics", false}}}}},
          {"serverInfo", {{"name", "tarnvell"}, {"version", "1.00"}}}};
}

// Whether the client takes markdown in a hover: its first format of the two it names, and
// markdown when it names neither.
bool hoverInMarkdown(const json& params) {
  const json* formats = &params;
  for (const char* key : {"capabilities", "textDocument", "hover", "contentFormat"}) {
    // The test must come before the lookup below, because indexing a const JSON object with a key
    // it lacks is undefined.
    if (!formats->is_object() || !formats->contains(key)) return true;
    formats = &(*formats)[key];
  }
  if (!formats->is_array()) return true;
  // The list is in the client's order of preference and other formats are skipped: plaintext
  // before markdown gives false, markdown before plaintext gives true.
  for (const json& format : *formats) {
    if (format == "markdown") return true;
    if (format == "plaintext") return false;
  }
  return true;
}

// A request that the server understood and will not carry out, with the reason.
struct Refused {
  std::string reason;
};

// The text after the changes of a didChange, applied in order, each over the text the one
// before left: a whole text, or a range replaced. Every change is read before any is
// applied, so that one that does not fit leaves the text as it was.
std::string changedText(const std::string& text, const json& changes) {
  struct Ranged {
    Position start;
    Position end;
    const std::string* replacement;
  };
  const std::string* whole = nullptr;  // the last whole text given, from which the ranges go on
  std::vector<Ranged> ranged;
  for (const json& change : changes) {
    const std::string& replacement = change.at("text").get_ref<const std::string&>();
    if (!change.contains("range")) {
      whole = &replacement;
      ranged.clear();
      continue;
    }
    const json& range = change.at("range");
    ranged.push_back({positionOf(range.at("start")), positionOf(range.at("end")), &replacement});
  }
  const std::string& from = whole != nullptr ? *whole : text;
  if (ranged.empty()) return from;
  EditableText editing(from);
  for (const Ranged& change : ranged) editing.replace(change.start, change.end, *change.replacement);
  return editing.text();
}

}  // namespace

void Session::receive(json message, std::string idText) {
  idText_ = std::move(idText);
  if (!message.is_object()) {
    fail(nullptr, rpc::InvalidRequest, "a message must be a JSON object");
    return;
  }
  auto method = message.find("method");
  auto id = message.find("id");
  // An id is judged before anything else, and one of another kind is never copied: it may
  // nest as deep as the client likes.
  if (id != message.end() && !id->is_number() && !id->is_string() && !id->is_null()) {
    fail(nullptr, rpc::InvalidRequest, "the id is neither a number, a string nor null");
    return;
  }
  if (method == message.end()) {
    // A response to a request of the server.
    if (id != message.end() && (message.contains("result") || message.contains("error"))) {
      response(*id, message);
      return;
    }
    fail(id != message.end() ? *id : json(nullptr), rpc::InvalidRequest, "a message without a method");
    return;
  }
  if (!method->is_string()) {
    fail(id != message.end() ? *id : json(nullptr), rpc::InvalidRequest, "the method is not a string");
    return;
  }
  json noParams = json::object();
  auto params = message.find("params");
  json& given = params != message.end() ? *params : noParams;
  if (id == message.end()) {
    notification(method->get<std::string>(), given);
  } else {
    request(*id, method->get<std::string>(), given);
  }
}

void Session::receiveCancelled(const json& message, std::string idText) {
  idText_ = std::move(idText);
  fail(message.at("id"), rpc::RequestCancelled, "the request was cancelled");
}

void Session::receiveMalformed() { fail(nullptr, rpc::ParseError, "the message is not JSON"); }

void Session::request(const json& id, const std::string& method, const json& params) {
  if (method == "initialize") {
    if (initialized_) {
      fail(id, rpc::InvalidRequest, "initialize was sent before");
      return;
    }
    initialized_ = true;
    hoverInMarkdown_ = hoverInMarkdown(params);
    client_ = clientTraitsOf(params);
    settings_.tagUnnecessary = client_.tagUnnecessary;
    if (params.is_object() && params.contains("initializationOptions")) takeSettings(params["initializationOptions"]);
    reply(id, capabilities());
    return;
  }
  if (!initialized_) {
    fail(id, rpc::ServerNotInitialized, "the server is not initialized");
    return;
  }
  if (shuttingDown_) {
    fail(id, rpc::InvalidRequest, "the server is shutting down");
    return;
  }
  if (method == "shutdown") {
    // What was opened or changed before is still published.
    settle();
    shuttingDown_ = true;
    reply(id, nullptr);
    return;
  }
  try {
    using WholeText = std::string (*)(const CheckedText&);
    static const std::map<std::string, WholeText> kOfWholeText = {
        {"textDocument/documentSymbol", symbolsOf},
        {"textDocument/semanticTokens/full", semanticTokensOf},
        {"textDocument/foldingRange", foldingRangesOf},
    };
    if (auto feature = kOfWholeText.find(method); feature != kOfWholeText.end()) {
      const CheckedText* checked = checkedDocument(uriParam(params));
      if (checked != nullptr) {
        replyText(id, feature->second(*checked));
      } else {
        reply(id, method == "textDocument/semanticTokens/full" ? json(nullptr) : json::array());
      }
      return;
    }
    if (method == "textDocument/diagnostic") {
      replyText(id, pulledDiagnostics(params));
      return;
    }
    std::optional<json> result = answer(method, params);
    if (result) {
      reply(id, std::move(*result));
    } else {
      fail(id, rpc::MethodNotFound, "unknown method " + method);
    }
  } catch (const json::exception&) {
    fail(id, rpc::InvalidParams, "the parameters of " + method + " are not as expected");
  } catch (const NotAsExpected&) {
    fail(id, rpc::InvalidParams, "the parameters of " + method + " are not as expected");
  } catch (const Refused& refused) {
    fail(id, rpc::RequestFailed, refused.reason);
  }
}

std::optional<json> Session::answer(const std::string& method, const json& params) {
  using Feature = json (*)(const CheckedText&, Position);
  static const std::map<std::string, Feature> kAtPosition = {
      {"textDocument/documentHighlight", highlightsAt},
  };
  if (auto feature = kAtPosition.find(method); feature != kAtPosition.end()) {
    const CheckedText* checked = checkedDocument(uriParam(params));
    Position at = positionParam(params);
    if (checked == nullptr) return json(nullptr);
    return feature->second(*checked, at);
  }
  if (method == "textDocument/hover") {
    const CheckedText* checked = checkedDocument(uriParam(params));
    Position at = positionParam(params);
    return checked == nullptr ? json(nullptr) : hoverAt(*checked, at, hoverInMarkdown_);
  }
  if (method == "textDocument/codeAction") {
    std::string uri = uriParam(params);
    const json& range = params.at("range");
    // Quick fixes, and fix all for a client that asks for it by its kind (or by "source").
    bool wanted = true;
    bool fixAll = false;
    if (params.contains("context") && params.at("context").contains("only")) {
      wanted = false;
      for (const json& kind : params.at("context").at("only")) {
        const std::string& name = kind.get_ref<const std::string&>();
        if (name.empty() || name == "quickfix") wanted = true;
        if (!name.empty() && std::string("source.fixAll.tarnvell").rfind(name, 0) == 0) fixAll = true;
      }
    }
    const CheckedText* checked = checkedDocument(uri);
    if (checked == nullptr || (!wanted && !fixAll)) return json::array();
    auto offset = [&](const json& position) {
      return checked->lines.offset(positionOf(position));
    };
    json actions = wanted ? codeActionsIn(*checked, uri, offset(range.at("start")), offset(range.at("end")))
                          : json::array();
    if (fixAll) {
      json all = fixAllAction(*checked, uri);
      if (!all.is_null()) actions.push_back(std::move(all));
    }
    return actions;
  }
  static const std::set<std::string> kAboutAVariable = {"textDocument/definition", "textDocument/references",
                                                         "textDocument/prepareRename", "textDocument/rename"};
  if (kAboutAVariable.count(method) != 0) {
    std::string uri = uriParam(params);
    const CheckedText* checked = checkedDocument(uri);
    Position at = positionParam(params);
    if (method == "textDocument/references") {
      bool withDeclaration = params.contains("context") && params.at("context").value("includeDeclaration", false);
      return checked == nullptr ? json::array() : referencesAt(*checked, at, withDeclaration, uri);
    }
    if (checked == nullptr) return json(nullptr);
    if (method == "textDocument/definition") return definitionAt(*checked, at, uri);
    RenameAnswer answer = method == "textDocument/prepareRename"
                              ? prepareRenameAt(*checked, at)
                              : renameAt(*checked, at, params.at("newName").get<std::string>(), uri);
    if (!answer.refusal.empty()) throw Refused{answer.refusal};
    if (method == "textDocument/rename" && !answer.result.is_null()) return asClientEdit(std::move(answer.result));
    return std::move(answer.result);
  }
  return answerAid(method, params);
}

void Session::notification(const std::string& method, json& params) {
  if (method == "exit") {
    exitStatus_ = shuttingDown_ ? 0 : 1;
    return;
  }
  if (!initialized_) return;
  // A notification never gets an answer: one with parameters that do not fit is not applied
  // in any part, and the client is told. Each reads all it needs before it stores anything.
  try {
    if (method == "initialized") {
      askConfiguration();
    } else if (method == "workspace/didChangeConfiguration") {
      const json* settings = params.is_object() && params.contains("settings") ? &params["settings"] : nullptr;
      if (settings != nullptr && settings->is_object() && settings->contains("tarnvell")) {
        takeSettings((*settings)["tarnvell"]);
      } else {
        askConfiguration();
      }
    } else if (method == "textDocument/didOpen") {
      json& item = params.at("textDocument");
      std::string uri = item.at("uri").get<std::string>();
      std::optional<std::int64_t> version = versionOf(item, 0);
      Document document;
      document.text = std::move(item.at("text").get_ref<std::string&>());
      document.version = version;
      documents_[uri] = std::move(document);
    } else if (method == "textDocument/didChange") {
      auto found = documents_.find(uriParam(params));
      if (found == documents_.end()) return;
      Document& document = found->second;
      std::optional<std::int64_t> version = versionOf(params.at("textDocument"), document.version);
      const json& changes = params.at("contentChanges");
      if (!changes.is_array()) throw NotAsExpected{};
      document.text = changedText(document.text, changes);
      document.version = version;
      document.changed = true;
    } else if (method == "textDocument/didSave") {
      auto found = documents_.find(uriParam(params));
      if (found == documents_.end() || !params.contains("text")) return;
      found->second.text = params.at("text").get<std::string>();
      found->second.changed = true;
    } else if (method == "textDocument/didClose") {
      std::string uri = uriParam(params);
      if (documents_.erase(uri) > 0) publish(uri, json::array(), std::nullopt);
    }
  } catch (const json::exception&) {
    refuse(method);
  } catch (const NotAsExpected&) {
    refuse(method);
  }
}

void Session::refuse(const std::string& method) {
  outbox_.send({{"jsonrpc", "2.0"},
                {"method", "window/showMessage"},
                {"params", {{"type", 1}, {"message", "the parameters of " + method + " are not as expected, so it was not applied"}}}});
}

// Runs after each batch from the queue and before shutdown is answered. A document that a request
// already had checked is passed over, so its diagnostics are not sent twice.
void Session::settle() {
  for (auto& [uri, document] : documents_) {
    if (document.changed) check(uri, document);
  }
}

// Null means that the document is not open. A changed text is checked first, and its diagnostics
// go out before the answer that asked for it. The document owns the result: the pointer holds only
// until the next check or the close.
const CheckedText* Session::checkedDocument(const std::string& uri) {
  auto found = documents_.find(uri);
  if (found == documents_.end()) return nullptr;
  if (found->second.changed) check(uri, found->second);
  return found->second.checked.get();
}

void Session::check(const std::string& uri, Document& document) {
  document.checked.reset();  // before the new check, so that the two never stand at once
  document.checked = checkText(document.text, settings_);
  document.changed = false;
  document.resultId = std::to_string(++checks_);
  publishChecked(uri, *document.checked, document.version);
}

void Session::publishChecked(const std::string& uri, const CheckedText& checked,
                             std::optional<std::int64_t> version) {
  // Written as text one diagnostic at a time: a text with many warnings never stands as a
  // tree of JSON values all at once.
  std::string message = "{\"jsonrpc\":\"2.0\",\"method\":\"textDocument/publishDiagnostics\",\"params\":{\"uri\":";
  appendJsonString(message, uri);
  if (version) message += ",\"version\":" + std::to_string(*version);
  message += ",\"diagnostics\":[";
  bool first = true;
  auto add = [&](const json& diagnostic) {
    if (!first) message.push_back(',');
    first = false;
    message += diagnostic.dump(-1, ' ', false, json::error_handler_t::replace);
  };
  inFileOrder(
      checked.diagnostics, [&](const Warning& warning) { add(diagnosticOf(checked, warning, uri)); },
      [&](const Fault& fault) { add(diagnosticOf(checked, fault, uri)); });
  message += "]}}";
  outbox_.sendText(std::move(message));
}

void Session::publish(const std::string& uri, json diagnostics, std::optional<std::int64_t> version) {
  json params = {{"uri", uri}};
  params["diagnostics"] = std::move(diagnostics);
  if (version) params["version"] = *version;
  outbox_.send({{"jsonrpc", "2.0"}, {"method", "textDocument/publishDiagnostics"}, {"params", std::move(params)}});
}

std::string Session::idText(const json& id) const {
  return id.is_number_float() && !idText_.empty() ? idText_ : id.dump();
}

void Session::reply(const json& id, json result) {
  if (id.is_number_float() && !idText_.empty()) {
    replyText(id, result.dump(-1, ' ', false, json::error_handler_t::replace));
    return;
  }
  outbox_.send({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
}

void Session::replyText(const json& id, std::string result) {
  // The envelope goes around the result where it lies: a large one is not copied.
  result.insert(0, "{\"id\":" + idText(id) + ",\"jsonrpc\":\"2.0\",\"result\":");
  result.push_back('}');
  outbox_.sendText(std::move(result));
}

void Session::fail(const json& id, int code, const std::string& message) {
  json error = {{"code", code}, {"message", message}};
  if (id.is_number_float() && !idText_.empty()) {
    outbox_.sendText("{\"error\":" + error.dump(-1, ' ', false, json::error_handler_t::replace) +
                     ",\"id\":" + idText_ + ",\"jsonrpc\":\"2.0\"}");
    return;
  }
  outbox_.send({{"jsonrpc", "2.0"}, {"id", id}, {"error", std::move(error)}});
}

}  // namespace tarnvell::lsp
