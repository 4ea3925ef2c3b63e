// The language server over pipes, in process: the client's bytes arrive in small pieces, the
// answers come back framed, the exit status follows the lifecycle, and of a burst of changes
// the newest text is the last one published.
#include <gtest/gtest.h>

#include <thread>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "lsp/framing.h"
#include "lsp/server.h"

namespace tarnvell {
namespace {

using nlohmann::json;

// What one run of the server left behind: the status serveLanguage returned and the parsed body of
// each frame it wrote, in the order written. The initial -1 differs from both statuses the tests
// expect, 0 and 1.
struct Served {
  int status = -1;
  std::vector<json> sent;
};

// Runs the server on `input`, written in pieces of `piece` bytes, then closed.
Served serve(const std::string& input, std::size_t piece) {
  // In each pair [0] is the end to read from and [1] the end to write to: `in` carries the
  // client's bytes to the server, `out` its answers back.
  int in[2];
  int out[2];
  EXPECT_EQ(pipe(in), 0);
  EXPECT_EQ(pipe(out), 0);
  Served served;
  // Server and client get threads of their own while this one reads the answers. A pipe holds a
  // limited number of bytes, so writing all the input before reading anything could leave both
  // sides blocked on full pipes.
  std::thread server([&] {
    served.status = serveLanguage(in[0], out[1]);
    // Gives the reading loop its end of file; with this end left open, read would wait forever.
    close(out[1]);
  });
  std::thread client([&] {
    // The last piece may be shorter: 10 bytes in pieces of 7 go out as 7 and 3. `piece` must not
    // be 0, or `at` would never advance.
    for (std::size_t at = 0; at < input.size(); at += piece) {
      std::size_t size = std::min(piece, input.size() - at);
      if (write(in[1], input.data() + at, size) != static_cast<ssize_t>(size)) break;
    }
    close(in[1]);
  });
  lsp::FrameReader frames;
  char block[4096];
  ssize_t got;
  // A read may end inside a frame or bring several at once, so each block is fed first and then
  // every finished frame is taken out.
  while ((got = read(out[0], block, sizeof block)) > 0) {
    frames.feed(std::string_view(block, static_cast<std::size_t>(got)));
    while (auto frame = frames.next()) served.sent.push_back(json::parse(frame->body));
  }
  // Both threads use this function's locals by reference, and `status` is set on the server's
  // thread, so both must end before `served` is returned.
  client.join();
  server.join();
  // Closed only after the client has ended: the server may stop at exit with input still unread,
  // and a write to a pipe without a reader raises SIGPIPE.
  close(in[0]);
  close(out[0]);
  return served;
}

std::string framed(const json& message) { return lsp::frameMessage(message.dump()); }
std::string call(int id, const std::string& method) {
  return framed({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", json::object()}});
}
std::string tell(const std::string& method, json params = json::object()) {
  return framed({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
}

TEST(LspServer, ExitStatusFollowsTheLifecycle) {
  // Holds one request and one notification, hence one answer; a shutdown that is read adds the
  // second.
  const std::string start = call(1, "initialize") + tell("initialized");
  struct Case {
    const char* name;
    std::string input;
    int status;
    std::size_t answers;
  } cases[] = {
      {"shutdown, exit", start + call(2, "shutdown") + tell("exit"), 0, 2},
      {"exit alone", start + tell("exit"), 1, 1},
      {"the input ends", start, 1, 1},
      {"shutdown, then the input ends", start + call(2, "shutdown"), 0, 2},
      {"nothing after exit is read", start + call(2, "shutdown") + tell("exit") + call(3, "shutdown"), 0, 2},
  };
  for (const Case& c : cases) {
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, c.input.size()}) {
      Served served = serve(c.input, piece);
      EXPECT_EQ(served.status, c.status) << c.name << ", pieces of " << piece;
      ASSERT_EQ(served.sent.size(), c.answers) << c.name << ", pieces of " << piece;
      EXPECT_EQ(served.sent[0]["id"], 1) << c.name;
      EXPECT_TRUE(served.sent[0]["result"].contains("capabilities")) << c.name;
    }
  }
}

TEST(LspServer, AMalformedFrameIsAnsweredAndReadingGoesOn) {
  // The body {x} is 3 bytes long as its header says, but is not JSON; the second frame has no
  // length at all. Both get the same error with a null id.
  Served served = serve(call(1, "initialize") + "Content-Length: 3\r\n\r\n{x}" + "X-Junk: 1\r\n\r\n" +
                            call(2, "shutdown") + tell("exit"),
                        5);
  ASSERT_EQ(served.sent.size(), 4u);
  for (int i : {1, 2}) {
    EXPECT_EQ(served.sent[static_cast<std::size_t>(i)],
              json::parse(R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"the message is not JSON"}})"));
  }
  EXPECT_EQ(served.sent[3]["id"], 2);
  EXPECT_EQ(served.status, 0);
}

TEST(LspServer, OfABurstOfChangesTheNewestIsPublishedLast) {
  const std::string uri = "file:///burst.def";
  std::string input = call(1, "initialize") + tell("initialized") +
                      tell("textDocument/didOpen",
                           {{"textDocument", {{"uri", uri}, {"version", 0}, {"languageId", "tarnvell"}, {"text", "tabs = 1\n"}}}});
  constexpr int kChanges = 200;
  for (int version = 1; version <= kChanges; ++version) {
    input += tell("textDocument/didChange",
                  {{"textDocument", {{"uri", uri}, {"version", version}}},
                   {"contentChanges", {{{"text", "tabs = " + std::to_string(version) + "\n"}}}}});
  }
  input += call(2, "shutdown") + tell("exit");
  Served served = serve(input, 4096);
  // How many versions are published depends on timing, so only their order and the last one are
  // checked.
  std::vector<int> versions;
  for (const json& message : served.sent) {
    if (message.value("method", "") == "textDocument/publishDiagnostics") {
      versions.push_back(message["params"]["version"].get<int>());
    }
  }
  ASSERT_FALSE(versions.empty());
  EXPECT_EQ(versions.back(), kChanges);
  // is_sorted lets equal neighbours pass and adjacent_find rejects them, so together they demand
  // strictly rising versions: 1, 3, 200 passes, 1, 3, 3 does not.
  EXPECT_TRUE(std::is_sorted(versions.begin(), versions.end()) &&
              std::adjacent_find(versions.begin(), versions.end()) == versions.end())
      << "an older text was published after a newer one";
  EXPECT_EQ(served.status, 0);
}

}  // namespace
}  // namespace tarnvell
