// The framing of the language server's input: messages split anywhere, several in one read,
// other headers, and header blocks that give no usable length.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lsp/framing.h"

namespace tarnvell::lsp {
namespace {

// "!" stands for a malformed frame.
std::vector<std::string> framesOf(const std::string& input, std::size_t piece) {
  FrameReader reader;
  std::vector<std::string> frames;
  for (std::size_t at = 0; at < input.size(); at += piece) {
    reader.feed(std::string_view(input).substr(at, piece));
    while (auto frame = reader.next()) frames.push_back(frame->malformed ? "!" : frame->body);
  }
  return frames;
}

struct FramingCase {
  const char* name;
  std::string input;
  std::vector<std::string> frames;
};

TEST(LspFraming, SplitsTheStreamIntoBodies) {
  const FramingCase cases[] = {
      {"one", "Content-Length: 2\r\n\r\n{}", {"{}"}},
      {"two back to back", "Content-Length: 2\r\n\r\n{}Content-Length: 3\r\n\r\n[1]", {"{}", "[1]"}},
      {"other headers, any case",
       "Content-Type: application/vscode-jsonrpc; charset=utf-8\r\ncontent-length:  4 \r\n\r\n\"ab\"",
       {"\"ab\""}},
      {"a body holding a header block", "Content-Length: 25\r\n\r\nContent-Length: 1\r\n\r\nxyz!", {"Content-Length: 1\r\n\r\nxyz!"}},
      {"bare line feeds", "Content-Length: 1\n\n7", {"7"}},
      {"an empty body", "Content-Length: 0\r\n\r\nContent-Length: 1\r\n\r\n1", {"", "1"}},
      {"no length, then a message", "Content-Type: x\r\n\r\nContent-Length: 1\r\n\r\n1", {"!", "1"}},
      {"a length that is no number", "Content-Length: 1x\r\n\r\nContent-Length: 1\r\n\r\n2", {"!", "2"}},
      {"an incomplete body waits", "Content-Length: 10\r\n\r\nabc", {}},
      // After a block with no usable length, the bytes up to the next Content-Length are
      // dropped: its body is not read as headers.
      {"no length: its body is dropped", "Content-Type: x\r\n\r\n{\"id\":1}Content-Length: 2\r\n\r\n{}", {"!", "{}"}},
      {"a negative length", "Content-Length: -5\r\n\r\n{\"id\":1}Content-Length: 1\r\n\r\n3", {"!", "3"}},
      {"letters for a length", "Content-Length: abc\r\n\r\n[2]\r\nCONTENT-length:1\r\n\r\n4", {"!", "4"}},
      {"a length too long to be read", "Content-Length: " + std::string(80, '0') + "1\r\n\r\nx" +
       "Content-Length: 1\r\n\r\n5", {"!", "5"}},
      {"two bad blocks in a row", "A: 1\r\n\r\nB: 2\r\n\r\nContent-Length: 1\r\n\r\n6X: 1\r\n\r\n", {"!", "6", "!"}},
      {"a name like the length's", "Content-Lengthy: 1\r\n\r\ncontent-lengt Content-Length: 1\r\n\r\n7", {"!", "7"}},
  };
  for (const FramingCase& c : cases) {
    for (std::size_t piece : {c.input.size() + 1, std::size_t{1}, std::size_t{3}}) {
      EXPECT_EQ(framesOf(c.input, piece), c.frames) << c.name << ", pieces of " << piece;
    }
  }
}

TEST(LspFraming, ALargeBodyArrivingInPiecesIsWhole) {
  std::string body(1 << 20, 'x');
  std::string input = frameMessage(body) + frameMessage("{}");
  std::vector<std::string> frames = framesOf(input, 65536);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0], body);
  EXPECT_EQ(frames[1], "{}");
}

// A stream of header lines that never ends its block is read once and not kept: the reader
// holds no more than a line's first bytes, and the message after the flood is served.
TEST(LspFraming, AFloodOfHeaderLinesIsNotKept) {
  FrameReader reader;
  std::string lines;
  for (int i = 0; i < 5000; ++i) lines += "X-Flood: " + std::to_string(i) + "\r\n";
  lines += "X-Long: " + std::string(100000, 'y') + "\r\n";
  for (int round = 0; round < 200; ++round) {
    reader.feed(lines);
    EXPECT_FALSE(reader.next());
    ASSERT_LE(reader.held(), 64u) << "round " << round;
  }
  reader.feed("Content-Length: 2\r\n\r\n{}");
  auto frame = reader.next();
  ASSERT_TRUE(frame);
  EXPECT_FALSE(frame->malformed);
  EXPECT_EQ(frame->body, "{}");
}

// A length is only a claim: the memory for a body grows with the bytes that come.
TEST(LspFraming, ALengthWithoutItsBytesTakesNoMemory) {
  FrameReader reader;
  reader.feed("Content-Length: 3333333331\r\n\r\n{}");
  EXPECT_FALSE(reader.next());
  EXPECT_LT(reader.reserved(), std::size_t{1} << 16);
}

TEST(LspFraming, FramesWhatItWrites) {
  EXPECT_EQ(frameMessage("{\"a\":1}"), "Content-Length: 7\r\n\r\n{\"a\":1}");
}

}  // namespace
}  // namespace tarnvell::lsp
