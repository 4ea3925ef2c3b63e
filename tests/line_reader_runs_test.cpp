// The reader's bulk runs (appendUntil, skipUntil) against the same walk done with get and
// putBack, character by character: the same text, line count and position after every run,
// across buffer edges (memory handed out a byte or a few at a time), carriage returns, a
// Ctrl-Z and the end of the input.
#include <gtest/gtest.h>

#include <string>

#include "reader/line_reader.h"

namespace tarnvell {
namespace {

constexpr StopSet kStops{'?', '.', 255};

struct Walk {
  std::string text;
  std::int64_t line;
  std::uint64_t position;
  int stop;  // the character taken after the run
  bool operator==(const Walk& other) const {
    return text == other.text && line == other.line && position == other.position &&
           stop == other.stop;
  }
};

// Runs up to each stop, then takes the stop, until the end; `bulk` chooses the way.
std::vector<Walk> walk(const std::string& bytes, std::size_t piece, bool bulk) {
  LineReader reader;
  reader.open(std::make_unique<MemorySource>(bytes, piece));
  std::vector<Walk> walks;
  for (int guard = 0; guard < 1000; ++guard) {
    Walk step;
    if (bulk) {
      reader.appendUntil(step.text, kStops);
    } else {
      for (;;) {
        int c = reader.get();
        if (c == LineReader::kEnd || kStops.has(static_cast<unsigned char>(c))) {
          reader.putBack(static_cast<unsigned char>(c));
          break;
        }
        step.text.push_back(static_cast<char>(c));
      }
    }
    step.line = reader.line();
    step.position = reader.position();
    step.stop = reader.get();
    walks.push_back(step);
    if (step.stop == LineReader::kEnd) break;
  }
  return walks;
}

TEST(LineReaderRuns, SameAsCharacterWalk) {
  const std::string inputs[] = {
      "",
      "plain text with no stop",
      "ab?cd.ef\ngh?",
      "a\r\nb\r\n?\r\n.\r\nc",
      "\r\r\r?\r\r.\r",
      "x\r?y.\r\n\r\nz",
      std::string("ab\0cd?e\xff" "f.g", 12),
      "before\x1a" "after?.",
      "?.?.\n\n..??",
      std::string(300000, 'w') + "\r\n?" + std::string(300000, 'v') + ".",
  };
  for (const std::string& input : inputs) {
    for (std::size_t piece : {0, 1, 3, 7}) {
      SCOPED_TRACE(testing::Message() << "input of " << input.size() << " bytes, piece " << piece);
      EXPECT_TRUE(walk(input, piece, true) == walk(input, piece, false));
    }
  }
}

TEST(LineReaderRuns, PutBackAfterRunCrossesCarriageReturn) {
  LineReader reader;
  reader.open(std::make_unique<MemorySource>("ab\r\n?", 1));
  std::string text;
  reader.appendUntil(text, kStops);
  EXPECT_EQ(text, "ab\n");
  EXPECT_EQ(reader.line(), 2);
  reader.putBack('\n');
  EXPECT_EQ(reader.position(), 3u);
  reader.putBack('b');
  EXPECT_EQ(reader.position(), 1u);
  EXPECT_EQ(reader.line(), 1);
  EXPECT_EQ(reader.get(), 'b');
  EXPECT_EQ(reader.get(), '\n');  // the carriage return is dropped again
  EXPECT_EQ(reader.position(), 4u);
  EXPECT_EQ(reader.line(), 2);
  text.clear();
  reader.appendUntil(text, kStops);
  EXPECT_EQ(text, "");
  EXPECT_EQ(reader.get(), '?');
}

TEST(LineReaderRuns, SkipUntilDropsTheRun) {
  LineReader reader;
  reader.open(std::make_unique<MemorySource>("skip\r\nme\n.rest", 2));
  reader.skipUntil(StopSet{'.'});
  EXPECT_EQ(reader.line(), 3);
  EXPECT_EQ(reader.get(), '.');
  EXPECT_EQ(reader.get(), 'r');
}

}  // namespace
}  // namespace tarnvell
