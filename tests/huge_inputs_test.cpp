// Huge and deep generated inputs, run in process (also under the sanitizers): each one loads
// with its exact listing or fails with its exact report, and none crashes or runs out of
// stack. Their speed is the benchmark's business, not these tests'.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/listing_text.h"
#include "tests/runner.h"

namespace tarnvell::test {
namespace {

constexpr int kMillion = 1000000;
constexpr std::size_t kLongLine = 10000000;

std::string repeat(std::string_view piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out.append(piece);
  return out;
}

// The listing of a file that sets nothing.
const std::string kEmptyListing = ExpectedListing().text();

// Compares outputs of many megabytes: a failure shows where they part, not both whole.
::testing::AssertionResult sameText(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  std::size_t from = at > 40 ? at - 40 : 0;
  return ::testing::AssertionFailure()
         << "outputs of " << actual.size() << " and " << expected.size()
         << " bytes part at byte " << at << ":\n  actual:   \"" << actual.substr(from, 100)
         << "\"\n  expected: \"" << expected.substr(from, 100) << "\"";
}

// The rows of the last page of a run's output (the text after its last empty line).
std::vector<std::string> lastPageRows(const std::string& output) {
  std::size_t start = output.rfind("\n\n");
  std::vector<std::string> rows;
  if (start == std::string::npos) return rows;
  start += 2;
  while (start < output.size()) {
    std::size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    rows.push_back(output.substr(start, end - start));
    start = end + 1;
  }
  return rows;
}

std::string readerReport(int line, std::string_view message, std::string_view quote) {
  return "Error in Line " + std::to_string(line) + ":" + std::string(message) + ".\n\"" +
         std::string(quote) + "\"\n";
}

std::string textReport(int line, std::string_view message, std::string_view quote) {
  return "Error in Line " + std::to_string(line) + ": " + std::string(message) + ".\n\"" +
         std::string(quote) + "\"\n";
}

// Parts nested `depth` deep around the text "a", the openers taken in turn from `openers`
// (each closed by its partner), all on one line.
std::string nestedStatement(int depth, std::string_view openers) {
  std::string statement = ".";
  std::string closers;
  for (int i = 0; i < depth; ++i) {
    char opener = openers[static_cast<std::size_t>(i) % openers.size()];
    statement += '?';
    statement += opener;
    closers.insert(closers.begin(), opener == '(' ? ')' : ']');
    closers.insert(closers.begin(), '?');
  }
  return statement + "a" + closers + "?.\n";
}

TEST(HugeInputs, PartsNestThousandDeep) {
  for (std::string_view openers : {"(", "[", "[("}) {
    SCOPED_TRACE(std::string(openers));
    RunResult result = runInProcess(nestedStatement(1000, openers));
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(sameText(result.output.substr(0, header().size() + kEmptyListing.size()),
                         header() + kEmptyListing));
  }
  // Nested choices draw as a link mark per part and then the text, all on one row.
  RunResult choices = runInProcess(nestedStatement(1000, "("));
  EXPECT_TRUE(sameText(choices.output, header() + kEmptyListing + "\n" + repeat("\x10", 1000) + "a\n"));
}

TEST(HugeInputs, PartOpenedThousandAndOneDeepIsGeneralError) {
  for (std::string_view openers : {"(", "[", "[("}) {
    SCOPED_TRACE(std::string(openers));
    std::string statement = nestedStatement(1001, openers);
    // The quote starts at the opener of the 1001st part: the '.' and 1000 openers before it.
    std::string quote = statement.substr(1 + 2 * 1000);
    quote.pop_back();  // the line end
    RunResult result = runInProcess(statement);
    EXPECT_EQ(result.status, 255);
    EXPECT_TRUE(sameText(result.output, header() + readerReport(1, "General Error", quote)));
  }
}

TEST(HugeInputs, MillionAlternativesInOneStatement) {
  std::string statement = ".?(" + repeat("a?/", kMillion - 1) + "a?)?.\n";
  RunResult result = runInProcess(statement);
  ASSERT_EQ(result.status, 0);
  ASSERT_TRUE(sameText(result.output.substr(0, header().size() + kEmptyListing.size()),
                       header() + kEmptyListing));
  // Each alternative has a row of its own, under the column where the choice part began.
  std::vector<std::string> rows = lastPageRows(result.output);
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kMillion));
  EXPECT_EQ(rows.front(), "\x10" "a\x10");
  for (std::size_t i = 1; i + 1 < rows.size(); ++i) ASSERT_EQ(rows[i], " a\x10") << i;
  EXPECT_EQ(rows.back(), " a");
}

TEST(HugeInputs, MillionEventsInOneStatement) {
  std::string statement = ".a" + repeat("?tabs+1.", kMillion) + "?.\n";
  RunResult result = runInProcess(statement);
  ASSERT_EQ(result.status, 0);
  ASSERT_TRUE(sameText(result.output.substr(0, header().size() + kEmptyListing.size()),
                       header() + kEmptyListing));
  // The event marks count on past 16 bits; the last rows of the page end with the last marks.
  std::string tail;
  for (const std::string& row : lastPageRows(result.output)) tail += row;
  const std::string end = "\x10?999999\x10?1000000";
  ASSERT_GE(tail.size(), end.size());
  EXPECT_TRUE(sameText(tail.substr(tail.size() - end.size()), end));
}

TEST(HugeInputs, MillionEventDefinitions) {
  RunResult result = runInProcess(repeat(".'k' tabs+1, if(spaces>2)< put(\"x\") >.\n", kMillion));
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(sameText(result.output, header() + kEmptyListing));
}

TEST(HugeInputs, MillionStatements) {
  RunResult result = runInProcess(repeat(".s?(x?/y?)?.\n", kMillion));
  ASSERT_EQ(result.status, 0);
  EXPECT_TRUE(sameText(result.output, header() + kEmptyListing + repeat("\ns\x10x\x10\n  y\n", kMillion)));
}

TEST(HugeInputs, MillionLineCommentFile) {
  std::string file = repeat("' a comment line of an ordinary length\n", kMillion);
  RunResult result = runInProcess(file);
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(sameText(result.output, header() + kEmptyListing));
  // A fault after them still names its true line.
  RunResult fault = runInProcess(file + "-\n");
  EXPECT_EQ(fault.status, 255);
  EXPECT_TRUE(sameText(fault.output, header() + readerReport(kMillion + 1, "Illegal character found", "-")));
}

TEST(HugeInputs, LongSettingValueIsKeptWhole) {
  std::string value(kLongLine, 'v');
  RunResult result = runInProcess("onelinecomm =\"" + value + "\"\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(sameText(result.output, header() + ExpectedListing().set(2, value).text()));
}

TEST(HugeInputs, LongVariableNameIsKeptWhole) {
  std::string name(kLongLine, 'n');
  RunResult result = runInProcess("vars = " + name + "\n" + name + " = 7\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(sameText(result.output, header() + ExpectedListing().variable(name, 7).text()));
}

TEST(HugeInputs, LongSettingLineQuotesWholeRest) {
  std::string rest = "-" + std::string(kLongLine, 'r');
  RunResult result = runInProcess("a" + rest + "\r\n");
  EXPECT_EQ(result.status, 255);
  EXPECT_TRUE(sameText(result.output, header() + readerReport(1, "= expected", rest)));
}

TEST(HugeInputs, LongPatternRunIsKeptWhole) {
  RunResult result = runInProcess("." + std::string(kLongLine, 'x') + "?.\n");
  ASSERT_EQ(result.status, 0);
  EXPECT_TRUE(sameText(result.output, header() + kEmptyListing + "\n" + std::string(kLongLine, 'x') + "\n"));
}

TEST(HugeInputs, LongActionTextIsKeptWhole) {
  std::string text(kLongLine, 't');
  RunResult sound = runInProcess(".'k' put(\"" + text + "\").\n");
  EXPECT_EQ(sound.status, 0);
  EXPECT_TRUE(sameText(sound.output, header() + kEmptyListing));
  RunResult fault = runInProcess(".'k' >" + text + ".\n");
  EXPECT_EQ(fault.status, 255);
  EXPECT_TRUE(sameText(fault.output,
            header() + textReport(1, "misplaced '>' - no if statement to end", ">" + text)));
}

TEST(HugeInputs, LongLineIsQuotedWhole) {
  std::string line = " " + std::string(kLongLine, 'q');
  RunResult blank = runInProcess("' first\n" + line + "\n");
  EXPECT_EQ(blank.status, 255);
  EXPECT_TRUE(sameText(blank.output, header() + readerReport(2, "Illegal character found", line)));
  std::string rest = "?/" + std::string(kLongLine, 'q');
  RunResult slash = runInProcess(".a" + rest + "\n");
  EXPECT_EQ(slash.status, 255);
  EXPECT_TRUE(sameText(slash.output,
            header() + readerReport(1, "Slash ('?/') not allowed outside of Choice Part", rest)));
}

}  // namespace
}  // namespace tarnvell::test
