// Warnings: each fires on the mistake it names, at the place it names, and stays quiet on the
// sound file that says what was meant. None after the fault's place; all in file order.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "loader/definition.h"

namespace tarnvell {
namespace {

// "LINE:COLUMN name" for each warning, then "LINE:COLUMN error N" for the fault.
std::string warningsOf(const std::string& contents, std::size_t piece = 0) {
  Definition definition;
  LoadOptions options;
  options.warnings = true;
  Diagnostics d = definition.load(std::make_unique<MemorySource>(contents, piece), options);
  std::string shown;
  for (const Warning& w : d.warnings) {
    shown += std::to_string(w.place.line) + ":" + std::to_string(w.place.column) + " " + w.name + "\n";
  }
  // The fault goes last whatever its place, and further faults are left out, so an empty result
  // means neither a warning nor a first fault.
  if (d.fault) {
    shown += std::to_string(d.fault->place.line) + ":" + std::to_string(d.fault->place.column) +
             " error " + std::to_string(d.fault->code) + "\n";
  }
  return shown;
}

struct WarningCase {
  const char* name;
  std::string mistake;
  std::string shown;  // what the mistake gives
  std::string meant;  // the sound file it probably meant: no warning
};

// The parameterized suite runs as "Mistakes/Warnings", so the plain TEST(Warnings, ...) cases
// below can share the name without clashing over the fixture; an empty prefix would make the two
// collide.
class Warnings : public testing::TestWithParam<WarningCase> {};

TEST_P(Warnings, FireOnTheMistakeAndNotOnWhatWasMeant) {
  const WarningCase& c = GetParam();
  // Both piece sizes must give the same text, so a place may not depend on how the contents are
  // cut up on their way to the reader.
  for (std::size_t piece : {0, 2}) {
    EXPECT_EQ(warningsOf(c.mistake, piece), c.shown) << "pieces of " << piece;
    EXPECT_EQ(warningsOf(c.meant, piece), "") << "pieces of " << piece;
  }
}

// Lines and columns count from 1, and a place points to where the reading went wrong, not to the
// start of the item. In "spaces =\r\n" the equals sign is column 8, so the missing number is
// reported at 9; in ".'a' d=-," it is the comma at 9, after the sign. A row with an empty `shown`
// guards against a false alarm and repeats its text as `meant`.
const WarningCase kWarnings[] = {
    {"StatementEndedByDot", ".a.\n.b?.\n", "2:1 swallowed-item\n", ".a?.\n.b?.\n"},
    {"StatementLineOfWildDotsIsNoMistake", ".a\n...?.\n", "", ".a\n...?.\n"},
    {"EventWithoutItsDot", "vars = depth\n.'a' depth+1\n.'b' depth+2.\n",
     "3:1 swallowed-item\n", "vars = depth\n.'a' depth+1.\n.'b' depth+2.\n"},
    {"StatementEventWithoutItsDot", "vars = d\n.a?d+1\n.b?.\n", "3:1 swallowed-item\n",
     "vars = d\n.a?d+1\n.\nb?.\n"},
    {"CharacterAfterStatementEnd", ".begin?.x\n", "1:9 ignored-character\n", ".begin?.\n"},
    {"ValueLineWithoutDigit", "tabs = four\n", "1:8 not-a-number\n", "tabs = 4\n"},
    {"EmptyValueLine", "spaces =\r\n", "1:9 not-a-number\n", "spaces = 0\r\n"},
    {"VariableActionSignWithoutDigit", "vars = d\n.'a' d=-, put(\"x\").\n", "2:9 not-a-number\n",
     "vars = d\n.'a' d=-1, put(\"x\").\n"},
    {"BlankBeforeSettingQuote", "endstatement = \";\"\n", "1:15 empty-setting\n",
     "endstatement =\";\"\n"},
    {"BlankAfterSettingComma", "stringchar =\"'\", \"\\\"\"\n", "1:17 empty-setting\n",
     "stringchar =\"'\",\"\\\"\"\n"},
    {"VariableNeverUsed", "vars = a, b\n.'k' if(a=1)<>.\n", "1:11 unused-variable\n",
     "vars = a, b\n.'k' if(a=1)<b+1>.\n"},
    {"VariableUsedInStatementEvent", "vars = a\n.x?put(a).?.\n", "", "vars = a\n.x?put(a).?.\n"},
    {"SecondEventForKey", ".'a' put(\"1\").\n.'b' put(\"2\").\n.'a' put(\"3\").\n",
     "3:3 duplicate-event\n", ".'a' put(\"1\").\n.'b' put(\"2\").\n.'c' put(\"3\").\n"},
};

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Mistakes, Warnings, testing::ValuesIn(kWarnings),
                         [](const testing::TestParamInfo<WarningCase>& test) { return test.param.name; });

TEST(Warnings, ComeInFileOrderBeforeTheFaultAndNoneAfterIt) {
  // The last line's "z=-." would give not-a-number like the row above, but it lies past the fault
  // at 4:1.
  EXPECT_EQ(warningsOf("vars = z\ntabs = x\n.a?.b\n- \n.'a' z=-.\n"),
            "2:8 not-a-number\n3:5 ignored-character\n4:1 error 1\n");
}

TEST(Warnings, UnusedVariablesAreNotJudgedInAFileWithAFault) {
  // Nothing uses `a`, yet only the fault is shown: a use could still have followed it.
  EXPECT_EQ(warningsOf("vars = a\n.x?/?.\n"), "2:3 error 3\n");
}

TEST(Warnings, TheShippedExamplesHaveNone) {
  for (const char* name : {"sample.def", "clike.def"}) {
    // Binary mode keeps line ends as they are on disk.
    std::ifstream file(std::string(TARNVELL_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
    std::stringstream contents;
    contents << file.rdbuf();
    // A file that can't be opened also leaves the text empty, so this stops the test instead of
    // judging an empty definition.
    ASSERT_FALSE(contents.str().empty()) << name;
    EXPECT_EQ(warningsOf(contents.str()), "") << name;
  }
}

}  // namespace
}  // namespace tarnvell
