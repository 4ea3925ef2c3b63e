// The incremental sync fuzz target: a text opened in a language server session, then changed
// by ranged edits (several to a didChange or one each, the session settling now and then),
// must get the same diagnostics as the final text opened fresh in another session. The input
// gives the first text and the edits; texts are made well-formed UTF-8 without carriage
// returns, so that the client's positions (UTF-16, lines split at line feeds) are plain to
// compute here.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "console/utf8_text.h"
#include "lsp/session.h"

namespace {

using nlohmann::json;

constexpr const char* kUri = "file:///fuzz.def";

// Keeps the diagnostics published last for the document.
class LastDiagnostics final : public tarnvell::lsp::Outbox {
 public:
  void send(const json& message) override {
    if (message.value("method", "") == "textDocument/publishDiagnostics") {
      diagnostics = message.at("params").at("diagnostics");
    }
  }
  void sendText(std::string message) override { send(json::parse(message)); }
  json diagnostics;
};

// Bytes as a client would send them: well-formed UTF-8 (a byte outside a sequence becomes
// '?'), carriage returns as blanks.
std::string clientText(std::string_view bytes) {
  std::string text;
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t length = tarnvell::utf8SequenceLength(bytes, at);
    if (length == 0) {
      text.push_back('?');
      ++at;
      continue;
    }
    if (bytes[at] == '\r') {
      text.push_back(' ');
    } else {
      text.append(bytes, at, length);
    }
    at += length;
  }
  return text;
}

// The start of the character that holds `offset`.
std::size_t characterStart(const std::string& text, std::size_t offset) {
  while (offset > 0 && offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80) --offset;
  return offset;
}

json position(const std::string& text, std::size_t offset) {
  std::int64_t line = 0;
  std::int64_t character = 0;
  for (std::size_t at = 0; at < offset;) {
    if (text[at] == '\n') {
      ++line;
      character = 0;
      ++at;
      continue;
    }
    std::size_t length = tarnvell::utf8SequenceLength(text, at);
    character += length == 4 ? 2 : 1;
    at += length == 0 ? 1 : length;
  }
  return {{"line", line}, {"character", character}};
}

json message(const char* method, json params) {
  return {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
}

void open(tarnvell::lsp::Session& session, const std::string& text) {
  session.receive({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", {{"capabilities", json::object()}}}});
  session.receive(message("initialized", json::object()));
  session.receive(message("textDocument/didOpen",
                          {{"textDocument", {{"uri", kUri}, {"languageId", "tarnvell"}, {"version", 1}, {"text", text}}}}));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.empty()) return 0;
  std::size_t first = std::min<std::size_t>(bytes.size() - 1, static_cast<unsigned char>(bytes[0]) * 4u);
  std::string text = clientText(bytes.substr(1, first));
  bytes.remove_prefix(1 + first);

  LastDiagnostics edited;
  tarnvell::lsp::Session session(edited);
  open(session, text);
  std::int64_t version = 1;
  json changes = json::array();
  auto sendChanges = [&] {
    if (changes.empty()) return;
    session.receive(message("textDocument/didChange",
                            {{"textDocument", {{"uri", kUri}, {"version", ++version}}}, {"contentChanges", changes}}));
    changes = json::array();
  };
  // Each edit: two bytes for where it begins, one for how much it takes out (low four bits)
  // and whether a new didChange (bit 4) or a settling (bit 5) comes first, one for the length
  // of the text it puts in, which follows.
  while (bytes.size() >= 4) {
    auto at = static_cast<std::size_t>(static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8);
    auto flags = static_cast<unsigned char>(bytes[2]);
    std::size_t inserted = std::min<std::size_t>(static_cast<unsigned char>(bytes[3]) % 32, bytes.size() - 4);
    std::string replacement = clientText(bytes.substr(4, inserted));
    bytes.remove_prefix(4 + inserted);
    if (flags & 0x10) sendChanges();
    if (flags & 0x20) {
      sendChanges();
      session.settle();
    }
    std::size_t begin = characterStart(text, at % (text.size() + 1));
    std::size_t end = characterStart(text, std::min(text.size(), begin + (flags & 15)));
    if (end < begin) end = begin;
    changes.push_back({{"range", {{"start", position(text, begin)}, {"end", position(text, end)}}}, {"text", replacement}});
    text.replace(begin, end - begin, replacement);
  }
  sendChanges();
  session.settle();

  LastDiagnostics fresh;
  tarnvell::lsp::Session again(fresh);
  open(again, text);
  again.settle();
  if (edited.diagnostics != fresh.diagnostics) std::abort();
  return 0;
}
