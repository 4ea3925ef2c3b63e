// The language server against inputs that would make it grow past what a client can take or
// wait for: a hover's drawing cut to its corner, positions and ids of every size and kind, a
// queued request cancelled.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/checked_text.h"
#include "lsp/features.h"
#include "lsp/framing.h"
#include "lsp/message_id.h"
#include "lsp/message_queue.h"
#include "lsp/server.h"
#include "lsp/session.h"
#include "tests/lsp_exchange.h"

namespace tarnvell::lsp {
namespace {

// The plain text of the hover at the statement's first character.
std::string drawingHover(const std::string& text) {
  // Position{0, 1} is the character just after the opening full stop. The false asks for plain
  // text; without it the drawing comes inside a markdown fence. A null hover becomes "(none)", so
  // a missing hover fails as a readable mismatch.
  std::unique_ptr<CheckedText> checked = checkText(text);
  json hover = hoverAt(*checked, Position{0, 1}, false);
  return hover.is_null() ? "(none)" : hover["contents"]["value"].get<std::string>();
}

// `.a?(b?/...b?/c?)?.`: the first row "a►b►", then a row "  b►" for each further b, then "  c".
std::string stackedAlternatives(int bs) {
  // With bs = 2 the text is `.a?(b?/b?/c?)?.`, drawn as three rows: in general bs + 1 rows, the
  // widest being the four columns of "a►b►".
  std::string text = ".a?(";
  for (int i = 0; i < bs; ++i) text += "b?/";
  return text + "c?)?.\n";
}

// Starts on the page's final newline and steps back one newline per line wanted: for "a\nb\nc\n"
// and 2 it goes from 5 to 3 to 1 and returns "b\nc\n". With too few lines rfind gives npos, at + 1
// wraps to 0, and the whole page comes back.
std::string lastLines(const std::string& page, int count) {
  std::size_t at = page.size() - 1;
  for (int i = 0; i < count && at != std::string::npos && at > 0; ++i) at = page.rfind('\n', at - 1);
  return page.substr(at + 1);
}

TEST(LspBounds, AHoverDrawsAtMost200RowsBy400Columns) {
  const std::string x400(400, 'x');
  EXPECT_EQ(drawingHover("." + x400 + "?.\n"), x400 + "\n") << "as wide as a hover shows";
  // The note gives the size of the whole drawing, 400 + 100 columns, not of the part shown. Below,
  // the wide character counts as two columns: 399 + 2 + 1 = 402.
  EXPECT_EQ(drawingHover("." + x400 + std::string(100, 'y') + "?.\n"),
            x400 + "\n\u2026 (cut: the drawing is 1 row by 500 columns)\n");
  // A wide character that the edge would halve is left out.
  EXPECT_EQ(drawingHover("." + std::string(399, 'x') + "\xE6\xBC\xA2y?.\n"),
            std::string(399, 'x') + "\n\u2026 (cut: the drawing is 1 row by 402 columns)\n");

  // 199 rows of b and the one of c make exactly 200, so nothing is cut and the last row is still "
  // c".
  std::string tallest = drawingHover(stackedAlternatives(199));
  EXPECT_EQ(std::count(tallest.begin(), tallest.end(), '\n'), 200);
  EXPECT_EQ(lastLines(tallest, 2), "  b\u25BA\n  c\n");
  // One row more: 200 rows and the note make 201 newlines, and the row lost is that of c.
  std::string cut = drawingHover(stackedAlternatives(200));
  EXPECT_EQ(std::count(cut.begin(), cut.end(), '\n'), 201);
  EXPECT_EQ(lastLines(cut, 2), "  b\u25BA\n\u2026 (cut: the drawing is 201 rows by 4 columns)\n");

  // In markdown the cut drawing is a code block like any other.
  const std::string wide = "." + x400 + "y?.\n";
  std::unique_ptr<CheckedText> checked = checkText(wide);
  EXPECT_EQ(hoverAt(*checked, Position{0, 1})["contents"]["value"],
            "```text\n" + x400 + "\n\u2026 (cut: the drawing is 1 row by 401 columns)\n```");
}

// One statement whose drawing is W rows by W columns: its page would be W² bytes.
TEST(LspBounds, AHoverOfAHugeStatementCostsWhatItShows) {
  // The first row is the 100000 x, an arrow, an a and another arrow, which gives the 100003
  // columns expected below.
  constexpr int kWidth = 100000;
  std::string text = "." + std::string(kWidth, 'x') + "?(";
  for (int i = 0; i < kWidth; ++i) text += "a?/";
  text += "?)?.\n";
  std::string page = drawingHover(text);
  // 200 rows of 400 one-byte columns and a newline each, with 100 bytes to spare for the note.
  EXPECT_LE(page.size(), 200u * 401u + 100u);
  EXPECT_EQ(page.substr(0, 400), std::string(400, 'x'));
  EXPECT_EQ(lastLines(page, 1), "\u2026 (cut: the drawing is 100000 rows by 100003 columns)\n");
}

json hoverAtPosition(int id, json line, json character) {
  return request(id, "textDocument/hover",
                 {{"textDocument", {{"uri", kUri}}}, {"position", {{"line", std::move(line)}, {"character", std::move(character)}}}});
}

TEST(LspBounds, APositionOutsideTheProtocolsRangeIsInvalidParams) {
  const json invalid = {{"code", rpc::InvalidParams}, {"message", "the parameters of textDocument/hover are not as expected"}};
  // 2147483648 is one past the largest place accepted, and 4294967296 would turn into 0 if it were
  // narrowed to 32 bits. The string "0" is refused for its kind, not its size.
  const json refusedNumbers[] = {1e300, -1, 1.5, 4294967296LL, 2147483648LL, -1e300, "0"};
  for (const json& number : refusedNumbers) {
    // Each value is tried once as the line and once as the character, with 0 for the other, so
    // neither check can hide behind the other.
    for (bool asLine : {true, false}) {
      Recorder recorder;
      Session session(recorder);
      session.receive(initialize());
      session.receive(opened("vars = depth\n"));
      session.receive(asLine ? hoverAtPosition(2, number, 0) : hoverAtPosition(2, 0, number));
      EXPECT_EQ(recorder.sent.back(), json({{"jsonrpc", "2.0"}, {"id", 2}, {"error", invalid}})) << number << asLine;
    }
  }
  // The largest there is, and a whole number written with a fraction, are places.
  Recorder recorder;
  Session session(recorder);
  session.receive(initialize());
  session.receive(opened("vars = depth\n"));
  // A place far past the end of the text is valid, so the answer is a null result and not an
  // error.
  session.receive(hoverAtPosition(2, 2147483647, 2147483647));
  // Character 9 falls inside "depth", which covers columns 7 to 12, the end not included.
  session.receive(hoverAtPosition(3, 0.0, 9.0));
  // The first two messages come from initialize and the opened text, so the hovers' answers are at
  // 2 and 3.
  ASSERT_EQ(recorder.sent.size(), 4u);
  EXPECT_EQ(recorder.sent[2], result(2, nullptr));
  EXPECT_EQ(recorder.sent[3]["result"]["range"], range(0, 7, 12));
}

// What the session sends, as the text that goes to the client.
struct TextRecorder : Outbox {
  std::vector<std::string> sent;
  void send(const json& message) override { sent.push_back(message.dump()); }
  // Kept as text, because parsing it again would lose the spelling under test: 1.50 and 1.5 are
  // the same JSON value.
  void sendText(std::string message) override { sent.push_back(std::move(message)); }
};

TEST(LspBounds, AnIdIsEchoedAsTheClientWroteIt) {
  struct Case {
    const char* body;
    // The keys stand in alphabetical order, as nlohmann's json writes them, whatever their order
    // in the request.
    const char* answer;
  } cases[] = {
      {R"({"jsonrpc":"2.0","id":18446744073709551616,"method":"shutdown"})",
       R"({"id":18446744073709551616,"jsonrpc":"2.0","result":null})"},
      {R"({"jsonrpc":"2.0","id":18446744073709551615,"method":"shutdown"})",
       R"({"id":18446744073709551615,"jsonrpc":"2.0","result":null})"},
      {R"({"jsonrpc":"2.0","id":-9223372036854775808,"method":"shutdown"})",
       R"({"id":-9223372036854775808,"jsonrpc":"2.0","result":null})"},
      {R"({"jsonrpc":"2.0","id":1.50,"method":"x"})",
       R"({"error":{"code":-32601,"message":"unknown method x"},"id":1.50,"jsonrpc":"2.0"})"},
      {R"({"params":{"id":2.5},"jsonrpc":"2.0","id":1e300,"method":"textDocument/documentSymbol"})",
       R"({"error":{"code":-32602,"message":"the parameters of textDocument/documentSymbol are not as expected"},"id":1e300,"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","id":3E+2,"method":"textDocument/documentSymbol","params":{"textDocument":{"uri":"file:///t.def"}}})",
       R"({"id":3E+2,"jsonrpc":"2.0","result":[]})"},
      {R"({"jsonrpc":"2.0","id":"1e400","method":"shutdown"})", R"({"id":"1e400","jsonrpc":"2.0","result":null})"},
  };
  for (const Case& c : cases) {
    TextRecorder recorder;
    Session session(recorder);
    session.receive(initialize());
    json message = json::parse(c.body);
    // Parsing has already turned an id such as 18446744073709551616, one past the largest 64-bit
    // integer, into a floating-point number, so the spelling has to be taken from the raw body.
    session.receive(message, idAsWritten(message, c.body));
    ASSERT_EQ(recorder.sent.size(), 2u) << c.body;
    EXPECT_EQ(recorder.sent[1], c.answer) << c.body;
  }
}

TEST(LspBounds, AQueuedRequestThatIsCancelledIsMarked) {
  MessageQueue queue;
  auto cancel = [](json id) { return Incoming{Incoming::Kind::Message, notification("$/cancelRequest", {{"id", std::move(id)}}), {}}; };
  queue.push({Incoming::Kind::Message, at(5, "hover", 0, 0), {}});
  queue.push({Incoming::Kind::Message, request(6, "shutdown"), {}});
  queue.push({Incoming::Kind::Message, json{{"jsonrpc", "2.0"}, {"id", "s"}, {"method", "shutdown"}}, {}});
  // A cancellation marks the waiting request where it stands: the request keeps its turn and comes
  // out as Cancelled.
  queue.push(cancel(5));
  queue.push(cancel("s"));
  queue.push(cancel(99));  // none such
  EXPECT_EQ(queue.take().kind, Incoming::Kind::Cancelled);
  Incoming taken = queue.take();
  EXPECT_EQ(taken.kind, Incoming::Kind::Message);
  queue.push(cancel(6));  // already taken: answered as it stands
  EXPECT_EQ(queue.take().kind, Incoming::Kind::Cancelled);
  // The four cancellations themselves, for 5, "s", 99 and 6, stay in the queue as ordinary
  // messages.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(queue.take().kind, Incoming::Kind::Message) << i;
  EXPECT_TRUE(queue.empty());
}

// The client cancels a request while the server checks a large text: the request is not
// carried out but answered as cancelled, and the requests around it are answered.
TEST(LspBounds, ARequestCancelledWhileTheServerIsBusyIsAnsweredAsCancelled) {
  // At least 2 MiB, so that checking it takes long enough for the cancellation to be queued before
  // the hover's turn comes.
  std::string large;
  while (large.size() < (2u << 20)) large += ".s?(a?/b?)?.\n.'k' put(\"x\").\n";
  auto framed = [](const json& message) { return frameMessage(message.dump()); };
  // The shutdown request is framed from raw text, since going through json would rewrite its id.
  std::string input = framed(initialize()) + framed(opened(large)) +
                      framed(request(2, "textDocument/documentSymbol", {{"textDocument", {{"uri", kUri}}}})) +
                      framed(at(3, "hover", 0, 1)) + framed(notification("$/cancelRequest", {{"id", 3}})) +
                      frameMessage(R"({"jsonrpc":"2.0","id":18446744073709551616,"method":"shutdown"})") +
                      framed(notification("exit"));
  int in[2];
  int out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  int status = -1;
  std::thread server([&] {
    status = serveLanguage(in[0], out[1]);
    // Without this the reading loop below would never see the end of the output.
    close(out[1]);
  });
  // The input is larger than a pipe holds, so it is written from a thread of its own while the
  // main thread reads the answers. Doing both in turn could leave client and server each waiting
  // for the other.
  std::thread client([&] {
    for (std::size_t at = 0; at < input.size();) {
      ssize_t n = write(in[1], input.data() + at, input.size() - at);
      if (n <= 0) break;
      // write may take only part of what is offered, so the next round goes on from there.
      at += static_cast<std::size_t>(n);
    }
    close(in[1]);
  });
  FrameReader frames;
  std::vector<std::string> answers;
  char block[1 << 16];
  ssize_t got;
  while ((got = read(out[0], block, sizeof block)) > 0) {
    // A block may end in the middle of a frame or hold several, hence the inner loop that takes
    // out every whole one.
    frames.feed(std::string_view(block, static_cast<std::size_t>(got)));
    while (auto frame = frames.next()) {
      // Only short bodies with an id are kept word for word. The long list of symbols is recorded
      // by the placeholder below, which still shows its place in the order.
      if (frame->body.find("\"id\":") != std::string::npos && frame->body.size() < 200) answers.push_back(frame->body);
      if (frame->body.find("\"id\":2,") != std::string::npos) answers.push_back("(the symbols)");
    }
  }
  // Both threads must be joined before status is read, since the server's thread writes it.
  client.join();
  server.join();
  close(in[0]);
  close(out[0]);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(answers, (std::vector<std::string>{
                         "(the symbols)",
                         R"({"error":{"code":-32800,"message":"the request was cancelled"},"id":3,"jsonrpc":"2.0"})",
                         R"({"id":18446744073709551616,"jsonrpc":"2.0","result":null})"}));
}

}  // namespace
}  // namespace tarnvell::lsp
