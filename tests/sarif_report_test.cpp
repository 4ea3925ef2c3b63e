// The sarif report of a run: one log for every file, its rules, and a result's region counted
// in code points, its fix as a replacement, its notes as related locations.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/runner.h"

namespace tarnvell::test {
namespace {

// Three arguments give three results in argument order: a misspelt variable, a choice part left
// open, and gone.def, which is never written to the folder.
TEST(SarifReport, OneLogForTheRunWithRegionsAndFixes) {
  RunResult run = runOnFiles({{"euro cost.def", "' costs 10 \xe2\x82\xac\nvars = depth\n.'x' dpeth+1.\n"},
                              {"open.def", ".a?(b?.\n"}},
                             {"--check", "--format=sarif", "euro cost.def", "open.def", "gone.def"});
  EXPECT_EQ(run.status, 255);
  // The missing file shows up only as a result in the log, so standard error stays empty.
  EXPECT_EQ(run.errors, "");
  // parse throws on text before or after the JSON value, so this also checks that no banner
  // surrounds the log.
  nlohmann::json log = nlohmann::json::parse(run.output);
  EXPECT_EQ(log.at("version"), "2.1.0");
  ASSERT_EQ(log.at("runs").size(), 1u);
  const nlohmann::json& only = log.at("runs")[0];
  EXPECT_EQ(only.at("tool").at("driver").at("name"), "tarnvell");
  EXPECT_EQ(only.at("tool").at("driver").at("version"), "1.00");
  EXPECT_EQ(only.at("columnKind"), "unicodeCodePoints");
  const nlohmann::json& rules = only.at("tool").at("driver").at("rules");
  ASSERT_EQ(rules.size(), 36u);  // the 29 codes, the 6 warnings, the file that cannot be read
  // A code's number is its index in the rules, from 0 to 28, so the first warning stands at 29.
  EXPECT_EQ(rules[12].at("id"), "E12");
  EXPECT_EQ(rules[29].at("id"), "swallowed-item");

  const nlohmann::json& results = only.at("results");
  // Stops the test here on a wrong count, since operator[] on a const array does not check its
  // index.
  ASSERT_EQ(results.size(), 3u);
  const char* misspelt = R"json({
    "ruleId": "E12", "ruleIndex": 12, "level": "error",
    "message": {"text": "unknown name 'dpeth' (did you mean the variable 'depth'?)"},
    "locations": [{"physicalLocation": {"artifactLocation": {"uri": "euro%20cost.def"},
      "region": {"startLine": 3, "startColumn": 6, "endLine": 3, "endColumn": 11,
                 "charOffset": 31, "charLength": 5, "snippet": {"text": "dpeth"}}}}],
    "fixes": [{"description": {"text": "replace 'dpeth' with 'depth'"},
      "artifactChanges": [{"artifactLocation": {"uri": "euro%20cost.def"},
        "replacements": [{"deletedRegion": {"charOffset": 31, "charLength": 5},
                          "insertedContent": {"text": "depth"}}]}],
      "properties": {"applicability": "machine-applicable"}}]})json";
  // Compares parsed values, so key order and spacing are free, but an added or missing property
  // fails.
  EXPECT_EQ(results[0], nlohmann::json::parse(misspelt));
  const nlohmann::json& related = results[1].at("relatedLocations");
  ASSERT_EQ(related.size(), 1u);
  EXPECT_EQ(related[0].at("message").at("text"), "the choice part began here");
  EXPECT_EQ(related[0].at("physicalLocation").at("region").at("snippet").at("text"), "?(");
  EXPECT_EQ(results[2].at("ruleId"), "unreadable-file");
  EXPECT_EQ(results[2].at("analysisTarget").at("uri"), "gone.def");
}

// The help of an unknown variable follows its message; the region is the name.
TEST(SarifReport, HelpFollowsTheMessage) {
  RunResult run = runOnFiles({{"t.def", "vars = depth\n.'{' count+1.\n"}}, {"--check", "--format=sarif", "t.def"});
  nlohmann::json log = nlohmann::json::parse(run.output);
  const nlohmann::json& result = log.at("runs")[0].at("results").at(0);
  EXPECT_EQ(result.at("message").at("text"), "unknown variable 'count'\nhelp: declare it: vars = count");
  const nlohmann::json& region = result.at("locations")[0].at("physicalLocation").at("region");
  EXPECT_EQ(region.at("snippet").at("text"), "count");
  // The fix adds to the vars line that already names depth, hence the comma, while the help shows
  // a whole declaration.
  EXPECT_EQ(result.at("fixes")[0].at("description").at("text"), "insert ', count'");
}

}  // namespace
}  // namespace tarnvell::test
