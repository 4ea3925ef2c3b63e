// The check of fix-its over made-up diagnostics: fix-its that each mend but not together, two
// that overlap, one that would split a character, one past the text held.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "loader/definition.h"
#include "loader/fix_it_check.h"
#include "lsp/checked_text.h"
#include "lsp/features.h"

namespace tarnvell::test {
namespace {

Diagnostics loaded(const std::string& text) {
  Definition definition;
  LoadOptions options;
  options.warnings = true;
  options.maxFaults = 0;
  return definition.load(std::make_unique<MemorySource>(text), options);
}

FixIt fixItAt(std::uint64_t offset, std::uint64_t length, std::string replacement) {
  FixIt fixIt;
  fixIt.offset = offset;
  fixIt.length = length;
  fixIt.replacement = std::move(replacement);
  return fixIt;
}

// A second way of mending the open choice part, told by a made-up warning: dropping its "?(".
Warning droppingTheChoicePart(const Diagnostics& found) {
  Warning warning;
  warning.name = "made-up";
  warning.place = found.fault->place;
  warning.place.offset = 2;
  warning.fixIts.push_back(fixItAt(2, 2, ""));
  return warning;
}

// A stretch loaded again with the variables declared before it: one it declares itself and
// never uses is warned of at its own declaration (its index counted past those given), not
// at a place read beyond the declarations the load holds. Found by the fuzzer; the address
// sanitizer saw the read.
TEST(FixItCheck, AStretchsUnusedVariableIsPlacedAtItsOwnDeclaration) {
  std::ifstream in(std::string(TARNVELL_SOURCE_DIR) + "/tests/fix_it_inputs/unused-variable-in-a-stretch.def",
                   std::ios::binary);
  ASSERT_TRUE(in);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string text = bytes.str();
  Diagnostics found = loaded(text);
  ASSERT_TRUE(found.fault.has_value());
  checkFixIts(text, true, found);
  std::size_t fixIts = found.fault->fixIts.size();
  for (const Fault& fault : found.furtherFaults) fixIts += fault.fixIts.size();
  EXPECT_GT(fixIts, 0u);
}

TEST(FixItCheck, EachMendsAloneButNotTogether) {
  const std::string text = ".a?(b?.\n";
  Diagnostics alone = loaded(text);
  ASSERT_EQ(alone.fault->fixIts.size(), 1u);
  checkFixIts(text, true, alone);
  EXPECT_TRUE(alone.fault->fixIts[0].machineApplicable);

  Diagnostics both = loaded(text);
  both.warnings.push_back(droppingTheChoicePart(both));
  checkFixIts(text, true, both);
  // ".ab?)?." has a fault: both are still offered, neither as machine-applicable.
  ASSERT_EQ(both.fault->fixIts.size(), 1u);
  ASSERT_EQ(both.warnings[0].fixIts.size(), 1u);
  EXPECT_FALSE(both.fault->fixIts[0].machineApplicable);
  EXPECT_FALSE(both.warnings[0].fixIts[0].machineApplicable);
}

TEST(FixItCheck, OfTwoThatOverlapTheLaterIsANote) {
  const std::string text = ".a?(b?.\n";
  Diagnostics found = loaded(text);
  Warning same = droppingTheChoicePart(found);
  same.place.offset = 6;
  same.fixIts = {fixItAt(5, 0, "?)")};
  found.warnings.push_back(same);
  checkFixIts(text, true, found);
  EXPECT_EQ(found.fault->fixIts.size(), 1u);
  EXPECT_TRUE(found.fault->fixIts[0].machineApplicable);
  EXPECT_TRUE(found.warnings[0].fixIts.empty());
  ASSERT_EQ(found.warnings[0].notes.size(), 1u);
  EXPECT_EQ(found.warnings[0].notes[0].message, "perhaps insert '?)'");
}

TEST(FixItCheck, NoEditSplitsACharacterNorReachesPastTheTextHeld) {
  const std::string text = ".a\xe2\x82\xac?(b?.\n";
  Diagnostics split = loaded(text);
  split.fault->fixIts = {fixItAt(3, 1, "")};
  checkFixIts(text, true, split);
  EXPECT_TRUE(split.fault->fixIts.empty());
  EXPECT_EQ(split.fault->notes.size(), 1u);  // the open part's own note, and no "perhaps"

  // Held up to the next item, the stretch can be checked; held only in part, it cannot.
  const std::string longer = text + ".b?.\n";
  Diagnostics held = loaded(longer);
  checkFixIts(std::string_view(longer).substr(0, text.size() + 2), false, held);
  ASSERT_EQ(held.fault->fixIts.size(), 1u);
  EXPECT_TRUE(held.fault->fixIts[0].machineApplicable);
  Diagnostics cut = loaded(longer);
  checkFixIts(std::string_view(longer).substr(0, text.size() - 2), false, cut);
  EXPECT_TRUE(cut.fault->fixIts.empty());
  EXPECT_EQ(cut.fault->notes.front().message, "perhaps insert '?)'");
}

// The language server prefers a quick fix only when it is machine-applicable.
TEST(FixItCheck, QuickFixesArePreferredOnlyWhenMachineApplicable) {
  const std::string text = ".a?(b?.\n";
  for (bool withSecondWay : {false, true}) {
    lsp::CheckedText checked(text);
    checked.diagnostics = loaded(text);
    if (withSecondWay) checked.diagnostics.warnings.push_back(droppingTheChoicePart(checked.diagnostics));
    checkFixIts(text, true, checked.diagnostics);
    nlohmann::json actions = lsp::codeActionsIn(checked, "file:///t.def", 0, text.size());
    ASSERT_EQ(actions.size(), withSecondWay ? 2u : 1u);
    for (const nlohmann::json& action : actions) EXPECT_EQ(action.at("isPreferred"), !withSecondWay);
  }
}

}  // namespace
}  // namespace tarnvell::test
