// The language server's protocol in process, for the tables of its tests: what a client
// sends, what the server sends back, and the run of a table's batches against a session.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/session.h"

namespace tarnvell::lsp {

using nlohmann::json;

// Builds the JSON-RPC messages a test sends to a Session and those it expects back, and plays one
// table row of them against a fresh session. The session writes through the Outbox it is given,
// here a recorder that keeps a copy of each message in sending order. expectExchange hands over
// the batches, settles the session between them, then compares what was recorded with what was
// expected, as text. The document messages built here share one URI.
struct Recorder : Outbox {
  std::vector<json> sent;
  void send(const json& message) override { sent.push_back(message); }
};

inline const std::string kUri = "file:///t.def";

// What the client sends. A malformed message is the string "!".
inline json request(int id, const std::string& method, json params = json::object()) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}};
}
inline json notification(const std::string& method, json params = json::object()) {
  return {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
}
inline json initialize(int id = 1) { return request(id, "initialize", {{"capabilities", json::object()}}); }
inline json opened(const std::string& text, int version = 1) {
  return notification("textDocument/didOpen",
                      {{"textDocument", {{"uri", kUri}, {"languageId", "tarnvell"}, {"version", version}, {"text", text}}}});
}
// A change that has a text but no range replaces the whole document, so `text` is the full new
// text. The extra braces make contentChanges an array holding one object.
inline json changed(const std::string& text, int version) {
  return notification("textDocument/didChange",
                      {{"textDocument", {{"uri", kUri}, {"version", version}}}, {"contentChanges", {{{"text", text}}}}});
}
inline json closed() { return notification("textDocument/didClose", {{"textDocument", {{"uri", kUri}}}}); }
// The method comes without its prefix: "hover" is sent as "textDocument/hover". Line and character
// count from zero.
inline json at(int id, const std::string& method, int line, int character) {
  return request(id, "textDocument/" + method,
                 {{"textDocument", {{"uri", kUri}}}, {"position", {{"line", line}, {"character", character}}}});
}

// What the server sends.
inline json result(int id, json value) { return {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(value)}}; }
// The id is a json rather than an int so that it can be null, as JSON-RPC answers a message whose
// id could not be read.
inline json error(json id, int code, const std::string& message) {
  return {{"jsonrpc", "2.0"}, {"id", std::move(id)}, {"error", {{"code", code}, {"message", message}}}};
}
// Without a version the key is left out, not set to null: the two give different text when
// messages are compared.
inline json published(json diagnostics, std::optional<int> version) {
  json params = {{"uri", kUri}, {"diagnostics", std::move(diagnostics)}};
  if (version) params["version"] = *version;
  return {{"jsonrpc", "2.0"}, {"method", "textDocument/publishDiagnostics"}, {"params", std::move(params)}};
}
// The end is exclusive: in "vars = depth" the name is range(0, 7, 12), five characters.
inline json range(int line, int from, int to) {
  return {{"start", {{"line", line}, {"character", from}}}, {"end", {{"line", line}, {"character", to}}}};
}

// The order of tokenTypes matters, since semantic tokens name their type by its index in this
// list.
inline json capabilities() {
  return json::parse(R"({"capabilities":{"positionEncoding":"utf-16",
    "textDocumentSync":{"openClose":true,"change":2,"save":{"includeText":false}},
    "hoverProvider":true,"documentSymbolProvider":true,"definitionProvider":true,
    "referencesProvider":true,"documentHighlightProvider":true,"renameProvider":{"prepareProvider":true},
    "foldingRangeProvider":true,"codeActionProvider":{"codeActionKinds":["quickfix","source.fixAll.tarnvell"]},
    "semanticTokensProvider":{"legend":{"tokenTypes":["keyword","variable","string","operator","function",
      "number","comment","event","regexp","macro"],"tokenModifiers":["declaration"]},"full":true},
    "completionProvider":{"triggerCharacters":["?"]},"signatureHelpProvider":{"triggerCharacters":["(",","]},
    "selectionRangeProvider":true,"inlayHintProvider":true,
    "diagnosticProvider":{"interFileDependencies":false,"workspaceDiagnostics":false}},"serverInfo":{"name":"tarnvell","version":"1.00"}})");
}

struct Exchange {
  const char* name;
  std::vector<std::vector<json>> batches;  // each batch is taken in, then the session settles
  std::vector<json> expected;
  // Empty when the session is expected to be still running after the last batch.
  std::optional<int> exitStatus;
};

inline void expectExchange(const Exchange& exchange) {
  Recorder recorder;
  Session session(recorder);
  for (const std::vector<json>& batch : exchange.batches) {
    for (const json& message : batch) {
      if (message == "!") {
        session.receiveMalformed();
      } else {
        session.receive(message);
      }
      // Once the session has an exit status the rest of the batch and later batches are not handed
      // over, and the session is not settled again.
      if (session.exitStatus()) break;
    }
    if (session.exitStatus()) break;
    session.settle();
  }
  std::string got;
  // Each message becomes one line, so a failure shows which message differs. Object keys are
  // dumped in sorted order, so the order they were built in does not count, while the order of
  // messages does.
  for (const json& message : recorder.sent) got += message.dump() + "\n";
  std::string want;
  for (const json& message : exchange.expected) want += message.dump() + "\n";
  EXPECT_EQ(got, want) << exchange.name;
  EXPECT_EQ(session.exitStatus(), exchange.exitStatus) << exchange.name;
}

inline json markdown(const std::string& value) { return {{"kind", "markdown"}, {"value", value}}; }
inline json span(int line, int from, int toLine, int to) {
  return {{"start", {{"line", line}, {"character", from}}}, {"end", {{"line", toLine}, {"character", to}}}};
}

}  // namespace tarnvell::lsp
