// The protocol's state for one client: its lifecycle (initialize, shutdown, exit), the open
// documents with their newest texts, and the answers to its requests. Messages come in
// parsed; everything sent goes to an Outbox, so a test can hold the whole exchange.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "lsp/checked_text.h"
#include "lsp/client_settings.h"

namespace tarnvell::lsp {

class Outbox {
 public:
  virtual void send(const nlohmann::json& message) = 0;
  // A message already written as JSON text (an answer too large to build as a tree first).
  // NOLINTNEXTLINE(performance-unnecessary-value-param): the writers that override it keep the text
  virtual void sendText(std::string message) { send(nlohmann::json::parse(message)); }

 protected:
  ~Outbox() = default;
};

// The protocol's error codes.
namespace rpc {
constexpr int ParseError = -32700;
constexpr int InvalidRequest = -32600;
constexpr int MethodNotFound = -32601;
constexpr int InvalidParams = -32602;
constexpr int ServerNotInitialized = -32002;
constexpr int RequestCancelled = -32800;
constexpr int RequestFailed = -32803;
}  // namespace rpc

class Session {
 public:
  explicit Session(Outbox& outbox) : outbox_(outbox) {}

  // One message as the client sent it (taken over: a document's text is moved, not copied).
  // A change to a document is only taken in here; the text is checked when settle() comes,
  // or when a request needs it. `idText`: the id as the client wrote it, when writing its
  // value would not give that text back (idAsWritten); its answer carries that text.
  void receive(nlohmann::json message, std::string idText = {});
  // A request the client cancelled before it was taken in: answered RequestCancelled, not
  // carried out.
  void receiveCancelled(const nlohmann::json& message, std::string idText = {});
  // A message that could not be read: its body is no JSON, or its header had no length.
  void receiveMalformed();
  // Checks each document changed since its last check and publishes its diagnostics.
  void settle();

  // After `exit`: the status the server ends with (0 when shutdown came first, else 1).
  std::optional<int> exitStatus() const { return exitStatus_; }
  // The end of the input without `exit`.
  void inputEnded() {
    if (!exitStatus_) exitStatus_ = shuttingDown_ ? 0 : 1;
  }

 private:
  struct Document {
    std::string text;
    std::optional<std::int64_t> version = 0;  // none: the client gave it as null
    bool changed = true;  // the text has not been checked yet
    std::unique_ptr<CheckedText> checked;
    std::string resultId;  // of its last check, for pulled diagnostics
  };

  void request(const nlohmann::json& id, const std::string& method, const nlohmann::json& params);
  void notification(const std::string& method, nlohmann::json& params);
  // The result of a request about a document; none for a method the server does not know.
  std::optional<nlohmann::json> answer(const std::string& method, const nlohmann::json& params);
  void reply(const nlohmann::json& id, nlohmann::json result);
  // A result already written as JSON text.
  void replyText(const nlohmann::json& id, std::string result);
  void fail(const nlohmann::json& id, int code, const std::string& message);
  // The requests of lsp/session_aids.cpp: completion, signature help, selection ranges, inlay
  // hints; none for a method it does not know.
  std::optional<nlohmann::json> answerAid(const std::string& method, const nlohmann::json& params);
  // The answer to textDocument/diagnostic, as JSON text.
  std::string pulledDiagnostics(const nlohmann::json& params);
  // The fix-all action of a document, or null when it has nothing to fix.
  nlohmann::json fixAllAction(const CheckedText& checked, const std::string& uri);
  // A WorkspaceEdit of `changes` as the client takes it.
  nlohmann::json asClientEdit(nlohmann::json edit);
  // The editor's settings: asked for, answered, or sent; each change checks the documents again.
  void askConfiguration();
  void response(const nlohmann::json& id, const nlohmann::json& message);
  void takeSettings(const nlohmann::json& section);
  // The id of an answer as it is written.
  std::string idText(const nlohmann::json& id) const;
  // Tells the client that a notification was not applied.
  void refuse(const std::string& method);
  // The document's checked text, checked now if it changed; null when it is not open.
  const CheckedText* checkedDocument(const std::string& uri);
  void check(const std::string& uri, Document& document);
  // The diagnostics of a checked text, written as text.
  void publishChecked(const std::string& uri, const CheckedText& checked, std::optional<std::int64_t> version);
  void publish(const std::string& uri, nlohmann::json diagnostics,
               std::optional<std::int64_t> version);

  Outbox& outbox_;
  bool initialized_ = false;
  bool shuttingDown_ = false;
  bool hoverInMarkdown_ = true;  // what the client's hover takes, as it said at initialize
  std::optional<int> exitStatus_;
  std::string idText_;  // the text of the id of the message being taken in, if it has one
  std::map<std::string, Document> documents_;
  ClientTraits client_;
  CheckSettings settings_;
  std::uint64_t checks_ = 0;    // the checks made, for each one's result id
  std::uint64_t requests_ = 0;  // the requests the server sent
  std::string configurationAsked_;  // the id of the configuration request awaiting its answer
};

}  // namespace tarnvell::lsp
