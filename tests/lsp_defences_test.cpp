// The language server against a hostile or broken client: an id nested past any stack, header
// blocks without a usable length, no descriptors to spare, a client that stops reading, and
// memory that runs out. Each must end in a clear answer or a line on standard error, never
// in a crash, a hang or a word on the protocol's stream.
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/framing.h"
#include "lsp/server.h"

namespace tarnvell {
namespace {

using nlohmann::json;

std::string framed(const json& message) { return lsp::frameMessage(message.dump()); }
std::string call(int id, const std::string& method) {
  return framed({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", json::object()}});
}
std::string tell(const std::string& method) { return framed({{"jsonrpc", "2.0"}, {"method", method}}); }
const std::string kStart = call(1, "initialize");
const std::string kEnd = call(9, "shutdown") + tell("exit");

std::vector<json> bodiesOf(const std::string& output) {
  lsp::FrameReader frames;
  frames.feed(output);
  std::vector<json> bodies;
  while (auto frame = frames.next()) bodies.push_back(json::parse(frame->body));
  return bodies;
}

struct Child {
  std::string output;
  std::string errors;
  int status = -1;
};

// Runs `tarnvell --lsp` with `input` as its standard input, under the limit given (none: 0),
// with the descriptor `closed` (none: -1) not open.
Child runServer(const std::string& input, int resource = -1, rlim_t limit = 0, int closed = -1) {
  char folder[] = "/tmp/tarnvell-lsp-XXXXXX";
  EXPECT_NE(mkdtemp(folder), nullptr);
  std::string base = folder;
  {
    std::ofstream file(base + "/in", std::ios::binary);
    file.write(input.data(), static_cast<std::streamsize>(input.size()));
  }
  pid_t child = fork();
  if (child == 0) {
    int in = open((base + "/in").c_str(), O_RDONLY);
    int out = open((base + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open((base + "/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    for (int fd = 3; fd < 64; ++fd) close(fd);
    if (closed >= 0) close(closed);
    alarm(20);  // a server that hangs ends as a signal, not as a test that never ends
    struct rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    if (resource >= 0) {
      struct rlimit bound = {limit, limit};
      if (setrlimit(resource, &bound) != 0) _exit(126);
    }
    execl(TARNVELL_BINARY, TARNVELL_BINARY, "--lsp", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  Child result;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  auto slurp = [](const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  };
  result.output = slurp(base + "/out");
  result.errors = slurp(base + "/err");
  std::system(("rm -rf '" + base + "'").c_str());
  return result;
}

const json kParseError = json::parse(R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"the message is not JSON"}})");

TEST(LspDefences, AnIdNestedPastAnyStackIsRefused) {
  std::string deep = std::string(70000, '[') + std::string(70000, ']');
  std::string body = R"({"jsonrpc":"2.0","id":)" + deep + R"(,"method":7})";
  Child served = runServer(kStart + lsp::frameMessage(body) + kEnd);
  ASSERT_EQ(served.status, 0) << served.errors;
  std::vector<json> bodies = bodiesOf(served.output);
  ASSERT_EQ(bodies.size(), 3u);
  EXPECT_EQ(bodies[1], json::parse(R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,
                                       "message":"the id is neither a number, a string nor null"}})"));
  EXPECT_EQ(bodies[2]["id"], 9);
}

// A header block without a usable length is answered, its body dropped, and every message
// after it served.
TEST(LspDefences, HeadersWithoutAUsableLengthLoseNoLaterMessage) {
  const std::string bodyOfTheLost = R"({"jsonrpc":"2.0","id":5,"method":"shutdown"})";
  for (const char* header : {"Content-Type: application/vscode-jsonrpc\r\n", "Content-Length: -5\r\n",
                             "Content-Length: abc\r\n"}) {
    std::string input = kStart + header + "\r\n" + bodyOfTheLost + call(2, "textDocument/documentSymbol") +
                        header + "\r\n" + bodyOfTheLost + kEnd;
    Child served = runServer(input);
    EXPECT_EQ(served.status, 0) << header << served.errors;
    std::vector<json> bodies = bodiesOf(served.output);
    ASSERT_EQ(bodies.size(), 5u) << header;
    EXPECT_EQ(bodies[1], kParseError) << header;
    EXPECT_EQ(bodies[2]["id"], 2) << header;
    EXPECT_EQ(bodies[3], kParseError) << header;
    EXPECT_EQ(bodies[4], json::parse(R"({"jsonrpc":"2.0","id":9,"result":null})")) << header;
  }
}

TEST(LspDefences, TooFewDescriptorsIsToldOnStandardError) {
  Child served = runServer(kStart + kEnd, RLIMIT_NOFILE, 4);
  EXPECT_EQ(served.status, 1);
  EXPECT_EQ(served.output, "");
  EXPECT_EQ(served.errors, "tarnvell: cannot start the language server: Too many open files\n");
}

TEST(LspDefences, TheEndsOfAClientAreToldOnStandardError) {
  struct Case {
    const char* name;
    std::string input;
    int status;
    const char* errors;
  } cases[] = {
      {"exit after shutdown", kStart + kEnd, 0, ""},
      {"shutdown, then the input ends", kStart + call(9, "shutdown"), 0, ""},
      {"exit without shutdown", kStart + tell("exit"), 1, ""},
      {"the input ends", kStart, 1, "tarnvell: the client's messages ended without shutdown and exit\n"},
  };
  for (const Case& c : cases) {
    Child served = runServer(c.input);
    EXPECT_EQ(served.status, c.status) << c.name;
    EXPECT_EQ(served.errors, c.errors) << c.name;
  }
}

// A client's descriptor that is not open at all: the server must not take its number for a
// pipe of its own and wait there.
TEST(LspDefences, AClientsDescriptorThatIsNotOpenIsToldOnStandardError) {
  struct Case {
    int closed;
    const char* errors;
  } cases[] = {
      {0, "tarnvell: cannot read the client's messages: Bad file descriptor\n"},
      {1, "tarnvell: cannot write to the client: Bad file descriptor\n"},
  };
  for (const Case& c : cases) {
    Child served = runServer(kStart + kEnd, -1, 0, c.closed);
    EXPECT_EQ(served.status, 1) << c.closed;
    EXPECT_EQ(served.output, "") << c.closed;
    EXPECT_EQ(served.errors, c.errors) << c.closed;
  }
}

// The client stops reading: the server's answers meet a closed pipe.
TEST(LspDefences, AClientThatStopsReadingIsToldOnStandardError) {
  int in[2];
  int out[2];
  int err[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  ASSERT_EQ(pipe(err), 0);
  close(out[0]);
  int status = -1;
  std::thread server([&] {
    status = serveLanguage(in[0], out[1], err[1]);
    close(err[1]);
  });
  std::string input = kStart;
  ASSERT_EQ(write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  std::string errors;
  char block[256];
  ssize_t got;
  while ((got = read(err[0], block, sizeof block)) > 0) errors.append(block, static_cast<std::size_t>(got));
  server.join();
  close(in[0]);
  close(in[1]);
  close(out[1]);
  close(err[0]);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(errors, "tarnvell: cannot write to the client: Broken pipe\n");
}

#ifdef TARNVELL_SANITIZED
#define SKIP_UNDER_SANITIZERS() GTEST_SKIP() << "the sanitizers' allocators reserve address space"
#else
#define SKIP_UNDER_SANITIZERS() (void)0
#endif

// Memory runs out while a text larger than the limit is read: the line goes to standard
// error, and the protocol's stream holds only whole answers.
TEST(LspDefences, OutOfMemoryIsToldOnStandardError) {
  SKIP_UNDER_SANITIZERS();
  constexpr rlim_t kLimit = 64 << 20;
  json open = {{"jsonrpc", "2.0"}, {"method", "textDocument/didOpen"},
               {"params", {{"textDocument", {{"uri", "file:///big.def"}, {"languageId", "tarnvell"}, {"version", 1},
                                             {"text", std::string(kLimit, '\'')}}}}}};
  Child served = runServer(kStart + framed(open) + kEnd, RLIMIT_AS, kLimit);
  EXPECT_EQ(served.status, 255);
  EXPECT_EQ(served.errors, "tarnvell: out of memory\n");
  // The answer to initialize may or may not have gone out before the memory ran out.
  EXPECT_EQ(served.output.find("out of memory"), std::string::npos);
  std::vector<json> bodies = bodiesOf(served.output);
  EXPECT_LE(bodies.size(), 1u);
  std::string whole;
  for (const json& body : bodies) whole += framed(body);
  EXPECT_EQ(served.output.size(), whole.size()) << "the protocol's stream holds more than whole answers";
}

}  // namespace
}  // namespace tarnvell
