// Lines longer than the part of a line a report shows: a comment line of any length passes
// through the reader without being held, and a report on a long line shows the line's start,
// the cut and the text from the place on, in its true column.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/line_reader.h"
#include "tests/runner.h"

namespace tarnvell::test {
namespace {

constexpr std::size_t kBound = LineReader::kLineBound;

std::string repeat(std::string_view piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out.append(piece);
  return out;
}

std::string gnuReport(std::int64_t line, std::int64_t column, const std::string& shown,
                      const std::string& padding) {
  return "t.def:" + std::to_string(line) + ":" + std::to_string(column) +
         ": error: illegal character found: a Ctrl-Z (0x1A) after this character, an old "
         "end-of-file mark, which begins no item and ends the reading\n     " +
         std::to_string(line) + " | " + shown + "\n       | " + padding + "^\n";
}

struct LongLineCase {
  const char* name;
  std::string file;
  std::string classic;  // the classic report after the header
  std::string gnu;      // standard error of --check --format=gnu
  std::string json;     // the diagnostic's place in --check --format=json
};

// Every fault here is a Ctrl-Z, which the loader reports at the character before it, or on
// its own line where it begins one.
std::vector<LongLineCase> cases() {
  std::vector<LongLineCase> all;
  const std::string classic = "Error in Line 1:Illegal character found.\n\"c\"\n";
  {
    // The place is kBound bytes into the line: the line is shown whole.
    std::string line = "'" + std::string(kBound, 'c') + "\x1a" "cd";
    all.push_back({"PlaceAtTheBound", line + "\n", classic,
                   gnuReport(1, kBound + 1, line, std::string(kBound, ' ')),
                   "\"line\":1,\"column\":" + std::to_string(kBound + 1) + ",\"offset\":" + std::to_string(kBound)});
  }
  {
    std::string line = "'" + std::string(kBound + 1, 'c') + "\x1a" "cd";
    all.push_back({"PlaceJustPastTheBound", line + "\r\n", classic,
                   gnuReport(1, kBound + 2, line.substr(0, kBound) + "[...]" + line.substr(kBound + 1),
                             std::string(kBound + 5, ' ')),
                   "\"line\":1,\"column\":" + std::to_string(kBound + 2) + ",\"offset\":" + std::to_string(kBound + 1)});
  }
  {
    // Far past the bound, on a line of tabs and two-byte characters that is let go of as it
    // is read: the column still counts every one of them.
    std::size_t pairs = 3 * kBound;
    std::string line = "'" + repeat("\xc3\xa9\t", pairs) + "ab\x1a" "cd";
    std::string head = line.substr(0, kBound);
    std::size_t headPairs = (kBound - 1) / 3;
    all.push_back({"PlaceFarPastTheBound", "' first\n" + line + "\n",
                   "Error in Line 2:Illegal character found.\n\"b\"\n",
                   gnuReport(2, static_cast<std::int64_t>(2 + 8 * pairs), head + "[...]b\x1a" "cd",
                             " " + repeat(" \t", headPairs) + std::string(5, ' ')),
                   "\"line\":2,\"column\":" + std::to_string(2 + 8 * pairs) +
                       ",\"offset\":" + std::to_string(8 + 1 + 3 * pairs + 1)});
  }
  {
    // The text after the place is cut too.
    std::string line = "'c\x1a" + std::string(2 * kBound, 'd');
    all.push_back({"LongLineAfterThePlace", line + "\n", classic,
                   gnuReport(1, 2, line.substr(0, 1 + kBound) + "[...]", " "),
                   "\"line\":1,\"column\":2,\"offset\":1"});
  }
  {
    // A Ctrl-Z that begins the next line is reported there, on its own line.
    std::string line = "'" + std::string(3 * kBound, 'c');
    all.push_back({"CtrlZAfterALongComment", line + "\n\x1a",
                   "Error in Line 2:Illegal character found.\n\"\"\n",
                   "t.def:2:1: error: illegal character found: Ctrl-Z (0x1A), an old end-of-file mark, "
                   "which begins no item and ends the reading\n     2 | \x1a\n       | ^\nfix-it: remove '\x1a'\n",
                   "\"line\":2,\"column\":1,\"offset\":" + std::to_string(3 * kBound + 2)});
  }
  return all;
}

class LongLines : public testing::TestWithParam<LongLineCase> {};

TEST_P(LongLines, ShowTheirStartAndThePlace) {
  const LongLineCase& c = GetParam();
  RunResult classic = runOnFiles({{"t.def", c.file}}, {"t.def"});
  EXPECT_EQ(classic.status, 255);
  EXPECT_TRUE(classic.output == header() + c.classic) << classic.output.substr(0, 300);
  RunResult gnu = runOnFiles({{"t.def", c.file}}, {"--check", "--format=gnu", "t.def"});
  EXPECT_EQ(gnu.status, 255);
  EXPECT_EQ(gnu.errors.size(), c.gnu.size());
  EXPECT_TRUE(gnu.errors == c.gnu) << gnu.errors.substr(0, 200);
  RunResult json = runOnFiles({{"t.def", c.file}}, {"--check", "--format=json", "t.def"});
  EXPECT_NE(json.output.find(c.json), std::string::npos) << json.output;
  // In process, in small pieces and on several threads, the classic report is the same.
  RunResult inProcess = runInProcess(c.file, 4096);
  EXPECT_TRUE(inProcess.output == header() + c.classic) << inProcess.output.substr(0, 300);
}

INSTANTIATE_TEST_SUITE_P(Table, LongLines, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<LongLineCase>& test) { return test.param.name; });

TEST(LongLines, ACommentLineIsNotHeldWhole) {
  std::string file = "'" + std::string(16 * kBound, 'c') + "\nrest";
  LineReader reader;
  reader.open(std::make_unique<MemorySource>(file, 1000));
  reader.get();
  reader.cutLineFrom(0, [](std::int64_t column, std::string_view bytes) {
    return column + static_cast<std::int64_t>(bytes.size());
  });
  reader.skipUntil(StopSet{'\n'});
  EXPECT_LT(reader.position() - reader.heldFrom(), 2 * kBound);
  EXPECT_EQ(reader.get(), '\n');
  reader.stopCutting();
  std::string rest;
  reader.readLine(rest, '\n');
  EXPECT_EQ(rest, "rest");
  EXPECT_EQ(reader.line(), 3);
}

}  // namespace
}  // namespace tarnvell::test
