// The language server's protocol, in process: sequences of client messages, each batch taken
// in as the server takes in what is queued, against the exact responses and notifications.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/session.h"

namespace tarnvell::lsp {
namespace {

using nlohmann::json;

struct Recorder : Outbox {
  std::vector<json> sent;
  void send(const json& message) override { sent.push_back(message); }
};

const std::string kUri = "file:///t.def";

// What the client sends. A malformed message is the string "!".
json request(int id, const std::string& method, json params = json::object()) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}};
}
json notification(const std::string& method, json params = json::object()) {
  return {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
}
json initialize(int id = 1) { return request(id, "initialize", {{"capabilities", json::object()}}); }
json opened(const std::string& text, int version = 1) {
  return notification("textDocument/didOpen",
                      {{"textDocument", {{"uri", kUri}, {"languageId", "tarnvell"}, {"version", version}, {"text", text}}}});
}
json changed(const std::string& text, int version) {
  return notification("textDocument/didChange",
                      {{"textDocument", {{"uri", kUri}, {"version", version}}}, {"contentChanges", {{{"text", text}}}}});
}
json closed() { return notification("textDocument/didClose", {{"textDocument", {{"uri", kUri}}}}); }
json at(int id, const std::string& method, int line, int character) {
  return request(id, "textDocument/" + method,
                 {{"textDocument", {{"uri", kUri}}}, {"position", {{"line", line}, {"character", character}}}});
}

// What the server sends.
json result(int id, json value) { return {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(value)}}; }
json error(json id, int code, const std::string& message) {
  return {{"jsonrpc", "2.0"}, {"id", std::move(id)}, {"error", {{"code", code}, {"message", message}}}};
}
json published(json diagnostics, std::optional<int> version) {
  json params = {{"uri", kUri}, {"diagnostics", std::move(diagnostics)}};
  if (version) params["version"] = *version;
  return {{"jsonrpc", "2.0"}, {"method", "textDocument/publishDiagnostics"}, {"params", std::move(params)}};
}
json range(int line, int from, int to) {
  return {{"start", {{"line", line}, {"character", from}}}, {"end", {{"line", line}, {"character", to}}}};
}

json capabilities() {
  return json::parse(R"({"capabilities":{"positionEncoding":"utf-16",
    "textDocumentSync":{"openClose":true,"change":1,"save":{"includeText":false}},
    "hoverProvider":true,"documentSymbolProvider":true,"definitionProvider":true,
    "completionProvider":{}},"serverInfo":{"name":"tarnvell","version":"1.00"}})");
}

struct Exchange {
  const char* name;
  std::vector<std::vector<json>> batches;  // each batch is taken in, then the session settles
  std::vector<json> expected;
  std::optional<int> exitStatus;
};

void expectExchange(const Exchange& exchange) {
  Recorder recorder;
  Session session(recorder);
  for (const std::vector<json>& batch : exchange.batches) {
    for (const json& message : batch) {
      if (message == "!") {
        session.receiveMalformed();
      } else {
        session.receive(message);
      }
      if (session.exitStatus()) break;
    }
    if (session.exitStatus()) break;
    session.settle();
  }
  std::string got;
  for (const json& message : recorder.sent) got += message.dump() + "\n";
  std::string want;
  for (const json& message : exchange.expected) want += message.dump() + "\n";
  EXPECT_EQ(got, want) << exchange.name;
  EXPECT_EQ(session.exitStatus(), exchange.exitStatus) << exchange.name;
}

TEST(LspSession, Lifecycle) {
  const Exchange exchanges[] = {
      {"initialize, shutdown, exit",
       {{initialize(), notification("initialized"), request(2, "shutdown"), notification("exit")}},
       {result(1, capabilities()), result(2, nullptr)},
       0},
      {"exit without shutdown", {{initialize(), notification("exit")}}, {result(1, capabilities())}, 1},
      {"exit before initialize", {{notification("exit")}}, {}, 1},
      {"requests before initialize",
       {{request(1, "shutdown"), at(2, "hover", 0, 0), opened("x"), initialize(3)}},
       {error(1, rpc::ServerNotInitialized, "the server is not initialized"),
        error(2, rpc::ServerNotInitialized, "the server is not initialized"), result(3, capabilities())},
       std::nullopt},
      {"initialize twice",
       {{initialize(1), initialize(2)}},
       {result(1, capabilities()), error(2, rpc::InvalidRequest, "initialize was sent before")},
       std::nullopt},
      {"requests after shutdown",
       {{initialize(), request(2, "shutdown"), at(3, "hover", 0, 0), notification("exit")}},
       {result(1, capabilities()), result(2, nullptr),
        error(3, rpc::InvalidRequest, "the server is shutting down")},
       0},
      {"string ids are answered with the same id",
       {{json{{"jsonrpc", "2.0"}, {"id", "a7"}, {"method", "initialize"}, {"params", json::object()}}}},
       {{{"jsonrpc", "2.0"}, {"id", "a7"}, {"result", capabilities()}}},
       std::nullopt},
  };
  for (const Exchange& exchange : exchanges) expectExchange(exchange);
}

TEST(LspSession, UnknownAndMalformedMessages) {
  const Exchange exchanges[] = {
      {"an unknown request, an unknown notification, then one that is known",
       {{initialize(), request(2, "textDocument/rename"), notification("$/setTrace"), request(3, "shutdown")}},
       {result(1, capabilities()), error(2, rpc::MethodNotFound, "unknown method textDocument/rename"),
        result(3, nullptr)},
       std::nullopt},
      {"a body that is no JSON, then the server goes on",
       {{initialize(), "!", request(2, "shutdown")}},
       {result(1, capabilities()), error(nullptr, rpc::ParseError, "the message is not JSON"), result(2, nullptr)},
       std::nullopt},
      {"JSON that is no request",
       {{initialize(), json::array({1, 2}), json{{"jsonrpc", "2.0"}, {"id", 4}},
         json{{"jsonrpc", "2.0"}, {"id", 5}, {"method", 7}},
         json{{"jsonrpc", "2.0"}, {"id", json::array()}, {"method", "shutdown"}},
         json{{"jsonrpc", "2.0"}, {"id", 9}, {"result", nullptr}}}},
       {result(1, capabilities()), error(nullptr, rpc::InvalidRequest, "a message must be a JSON object"),
        error(4, rpc::InvalidRequest, "a message without a method"),
        error(5, rpc::InvalidRequest, "the method is not a string"),
        error(nullptr, rpc::InvalidRequest, "the id is neither a number nor a string")},
       std::nullopt},
      {"parameters that do not fit",
       {{initialize(), request(2, "textDocument/hover", {{"textDocument", 3}}),
         notification("textDocument/didOpen", {{"textDocument", {{"uri", kUri}}}})}},
       {result(1, capabilities()),
        error(2, rpc::InvalidParams, "the parameters of textDocument/hover are not as expected")},
       std::nullopt},
      {"a document that is not open",
       {{initialize(), at(2, "hover", 0, 0), at(3, "completion", 0, 0), at(4, "definition", 0, 0),
         request(5, "textDocument/documentSymbol", {{"textDocument", {{"uri", kUri}}}})}},
       {result(1, capabilities()), result(2, nullptr), result(3, json::array()), result(4, nullptr),
        result(5, json::array())},
       std::nullopt},
  };
  for (const Exchange& exchange : exchanges) expectExchange(exchange);
}

}  // namespace
}  // namespace tarnvell::lsp
