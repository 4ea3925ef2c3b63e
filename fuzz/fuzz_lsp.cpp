// The language server's fuzz target: any bytes as the client's stream, framed, parsed and
// handled as the server does (frames cut where the input's first byte says, the session
// settled as a burst of messages ends), every answer written as the server writes it. An
// answer that cannot be written, or one written as JSON text that does not parse back, is a
// crash; so is anything the sanitizers find.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lsp/framing.h"
#include "lsp/session.h"

namespace {

using nlohmann::json;

class CheckedOutbox final : public tarnvell::lsp::Outbox {
 public:
  void send(const json& message) override {
    // Written as the server writes it (the tree is JSON by construction).
    std::string text = message.dump(-1, ' ', false, json::error_handler_t::replace);
    if (text.empty() || !message.is_object() || !message.contains("jsonrpc")) std::abort();
  }
  // The answers written by hand as JSON text must parse.
  void sendText(std::string message) override {
    if (!json::accept(message)) std::abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The first byte chooses the size of the pieces the stream arrives in (1 to 256 bytes, or
  // all at once), and every how many frames the session settles.
  std::size_t piece = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]);
  if (!bytes.empty()) bytes.remove_prefix(1);
  if (piece == 0 || piece == 255) piece = bytes.size() + 1;
  std::size_t settleEvery = 1 + (piece % 7);

  CheckedOutbox outbox;
  tarnvell::lsp::Session session(outbox);
  tarnvell::lsp::FrameReader frames;
  std::size_t taken = 0;
  for (std::size_t at = 0; at < bytes.size() && !session.exitStatus(); at += piece) {
    frames.feed(bytes.substr(at, piece));
    while (std::optional<tarnvell::lsp::Frame> frame = frames.next()) {
      if (frame->malformed) {
        session.receiveMalformed();
      } else {
        json message = json::parse(frame->body, nullptr, false);
        if (message.is_discarded()) {
          session.receiveMalformed();
        } else {
          session.receive(std::move(message));
        }
      }
      if (session.exitStatus()) break;
      if (++taken % settleEvery == 0) session.settle();
    }
  }
  if (!session.exitStatus()) {
    session.settle();
    session.inputEnded();
  }
  return 0;
}
