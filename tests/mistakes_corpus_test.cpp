// The corpus of mistakes (tests/mistakes/, cases.tsv): each broken file beside the file meant.
// Case by case, the fix-its of the json report under --max-errors=20, applied together, give
// either a file that is still faulty, the file meant, or a sound file that means the same (the
// same listing and counts), never a sound file that means something else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/applied_fix_its.h"
#include "tests/runner.h"

namespace tarnvell::test {
namespace {

const std::string kCorpus = std::string(TARNVELL_SOURCE_DIR) + "/tests/mistakes/";

std::string contentsOf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

std::vector<std::string> caseNames() {
  std::vector<std::string> names;
  std::istringstream lines(contentsOf(kCorpus + "cases.tsv"));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    names.push_back(line.substr(0, line.find('\t')));
  }
  return names;
}

nlohmann::json reportOn(const std::string& text, std::vector<std::string> args) {
  args.insert(args.begin(), {"--check", "--format=json"});
  args.push_back("t.def");
  return nlohmann::json::parse(runOnFiles({{"t.def", text}}, args).output);
}

// What a sound file means: its listing and pages, and the counts of the check.
std::string meaningOf(const std::string& text) {
  nlohmann::json counts = reportOn(text, {});
  return runOnFiles({{"t.def", text}}, {"t.def"}).output + counts.at("statements").dump() +
         counts.at("events").dump() + counts.at("variables").dump();
}

class MistakesCorpus : public testing::TestWithParam<std::string> {};

TEST_P(MistakesCorpus, FixItsNeverGiveAnotherSoundFile) {
  const std::string& name = GetParam();
  std::string bad = contentsOf(kCorpus + name + ".bad.def");
  std::string good = contentsOf(kCorpus + name + ".good.def");
  ASSERT_EQ(reportOn(good, {"-w"}).at("sound"), true) << "the file meant is faulty";
  nlohmann::json report = reportOn(bad, {"--max-errors=20"});
  ASSERT_EQ(report.at("sound"), false) << "the broken file is sound";
  std::string mended = appliedFixIts(bad, report);
  if (mended == good || reportOn(mended, {"-w"}).at("sound") == false) return;
  EXPECT_EQ(meaningOf(mended), meaningOf(good)) << "the fix-its give another sound file:\n" << mended;
}

INSTANTIATE_TEST_SUITE_P(Cases, MistakesCorpus, testing::ValuesIn(caseNames()),
                         [](const testing::TestParamInfo<std::string>& test) {
                           std::string shown;
                           for (char c : test.param) shown.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
                           return shown;
                         });

}  // namespace
}  // namespace tarnvell::test
