// Statements and event definitions read beside the loader: many batches of items, variables
// declared between them, faults in every order, the reading again when a side reading parts,
// and the program's own threads on a file large enough for them. (Every in-process run also
// compares the side reading with the loader's own; these files are made to need many batches.)
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <ostream>
#include <string>
#include <vector>

#include "console/end_run.h"
#include "driver/run.h"
#include "reader/byte_source.h"
#include "loader/item_pool.h"
#include "tests/runner.h"

namespace tarnvell {
namespace {

using test::RunResult;
using test::runInProcess;

// One line per item: a statement with parts and an event, an event definition using the
// variable `v`, a comment. Item i is on line first + i.
std::string items(int count) {
  static const char* const kItems[] = {
      ".if ?(x?/y ?[z?]?) then?v+1, put(\"a.b\").?.\n",
      ".'k' v=2, if(v>1)<put(v)>.\n",
      "' a comment\n",
      ".while?[ ?$?] do ...?.\n",
  };
  std::string text;
  for (int i = 0; i < count; ++i) text += kItems[i % 4];
  return text;
}

constexpr int kItemCount = 20000;  // about 600 KB: many batches of items

TEST(SideReading, ManyBatchesWithVariablesDeclaredBetweenThem) {
  std::string file = "vars = v\n" + items(kItemCount / 2) + "vars = w\n.'w' w+1.\n" +
                     items(kItemCount / 2) + ".'z' w-1, v+1.\n";
  RunResult result = runInProcess(file);
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.output.find("v=0\nw=0\n"), std::string::npos);
}

struct FaultCase {
  const char* name;
  std::string file;
  std::string report;  // what the output ends with
};
// Shown by its name when a case fails.
void PrintTo(const FaultCase& c, std::ostream* to) { *to << c.name; }

// The file's line number of the line that `text` ends just before.
std::string lineAfter(const std::string& text) {
  return std::to_string(1 + std::count(text.begin(), text.end(), '\n'));
}

std::vector<FaultCase> faultCases() {
  std::string head = "vars = v\n" + items(kItemCount / 2);
  std::string tail = items(kItemCount / 2);
  const std::string actionFault = ".'k' undeclared+1.\n";
  const std::string statementFault = ".a?#?.\n";
  return {
      {"ActionFaultBeforeLoaderFault", head + actionFault + tail + "nosuch = 1\n",
       "Error in Line " + lineAfter(head) + ": ( expected.\n\"+1\"\n"},
      {"StatementFaultBeforeActionFault", head + statementFault + tail + actionFault,
       "Error in Line " + lineAfter(head) + ":Unsoported Key function.\n\"?#?.\"\n"},
      {"LoaderFaultBeforeSideFaults", head + "-\n" + tail + statementFault + actionFault,
       "Error in Line " + lineAfter(head) + ":Illegal character found.\n\"-\"\n"},
      {"VariableUsedBeforeItsDeclaration", head + ".'k' later+1.\nvars = later\n" + tail,
       "Error in Line " + lineAfter(head) + ": ( expected.\n\"+1\"\n"},
      {"LastItemCutOffAtTheEnd", head + tail + ".a?(x",
       "Error in Line " + lineAfter(head + tail) + ":Choice Part not terminated.\n\"\"\n"},
      // The parser looks two characters past a '.' before it meets the byte 255.
      {"ByteEndingTextAfterADot", head + ".x.\xff?.\n" + tail,
       "Error in Line " + lineAfter(head) + ":General Error.\n\"?.\"\n"},
      {"FaultInTheVeryFirstItem", statementFault + head,
       "Error in Line 1:Unsoported Key function.\n\"?#?.\"\n"},
  };
}

class SideReadingFault : public testing::TestWithParam<FaultCase> {};

TEST_P(SideReadingFault, TheFirstFaultInTheFileIsReported) {
  const FaultCase& c = GetParam();
  RunResult result = runInProcess(c.file);
  EXPECT_EQ(result.status, 255);
  ASSERT_GE(result.output.size(), c.report.size());
  EXPECT_EQ(result.output.substr(result.output.size() - c.report.size()), c.report);
}

INSTANTIATE_TEST_SUITE_P(Orders, SideReadingFault, testing::ValuesIn(faultCases()),
                         [](const testing::TestParamInfo<FaultCase>& info) {
                           return std::string(info.param.name);
                         });

// Files broken at random places: whatever each one gives, it gives the same read both ways
// (runInProcess compares them).
TEST(SideReading, BrokenFilesGiveTheSameRunBothWays) {
  const std::string base = "vars = v\n" + items(kItemCount);
  const std::string breakers = "?.\\\"'()[]/<>$*\r\n\x1a\xff -=,x";
  std::mt19937 random(7);
  for (int trial = 0; trial < 12; ++trial) {
    std::string file = base;
    for (int change = 0; change < 3; ++change) {
      file[random() % file.size()] = breakers[random() % breakers.size()];
    }
    if (trial % 3 == 0) file.resize(random() % file.size());
    runInProcess(file);
  }
}

// Runs the check with its '.' items read by two workers, one of whose readings parts.
RunResult runWithPartedReading(const std::string& file, std::uint64_t partAt) {
  SideReading& side = sideReading();
  side.from = 0;
  side.workers = 2;
  side.partAt = partAt;
  RunResult result = test::captureRun([&] {
    checkDefinition("t.def", std::make_unique<MemorySource>(file), nullptr);
    endRun(0);
  });
  side.from = SideReading().from;
  side.workers = SideReading().workers;
  side.partAt = SideReading().partAt;
  result.output = test::banner() + result.output;
  return result;
}

TEST(SideReading, APartedReadingHasTheFileReadAgainByTheLoader) {
  std::string head = "vars = v\n" + items(kItemCount / 2);
  std::string sound = head + items(kItemCount / 2);
  std::string faulty = head + ".'k' undeclared+1.\n" + items(10) + "nosuch = 1\n";
  for (const std::string& file : {sound, faulty}) {
    RunResult alone = runInProcess(file);
    int partedBefore = sideReading().parted;
    RunResult parted = runWithPartedReading(file, 10);  // the first item, after "vars = v\n."
    EXPECT_EQ(sideReading().parted, partedBefore + 1);
    EXPECT_TRUE(parted.output == alone.output);
    EXPECT_EQ(parted.status, alone.status);
  }
}

TEST(SideReading, TheProgramReadsALargeFileOnItsThreadsAsTheLoaderAlone) {
  std::string file = "vars = v\n";
  while (file.size() < (3 << 20)) file += items(4000);
  for (const std::string& contents : {file, file + "-\n", file + ".'k' undeclared+1.\n"}) {
    RunResult program = test::runOnFile(contents);
    RunResult alone = runInProcess(contents);
    EXPECT_EQ(program.status, alone.status);
    EXPECT_TRUE(program.output == alone.output);
  }
}

}  // namespace
}  // namespace tarnvell
