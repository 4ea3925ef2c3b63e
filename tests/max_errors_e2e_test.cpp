// --max-errors end to end: files with two, three and cascading faults -> the exact reports
// and exit status; the classic report stays of the first fault alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/runner.h"

namespace tarnvell::test {
namespace {

const std::vector<FileToWrite> kFiles = {
    {"two.def", "vars = a, a\n.x?/?.\n.ok?.\n"},
    // A warning between the second fault and the third.
    {"three.def", "tabs 4\n.a\\qb?.\ntabs = x\n.b?]?.\n"},
    // The event's fault is in an action text that runs on to its closing '.' on line 4: the
    // lines between are not read as items, so that they cause no second fault.
    {"cascade.def", "vars = depth\n.'{' depth+x,\ndepth=0,\nput(\"{\").\n"},
    {"sound.def", "tabs = 4\n"},
};

const std::string kTwo =
    "two.def:1:11: error: duplicate variable 'a': it is declared already\n"
    "     1 | vars = a, a\n"
    "       |           ^\n"
    "fix-it: remove ', a' at 1:9\n"
    "two.def:1:8: note: first declared here\n"
    "     1 | vars = a, a\n"
    "       |        ^\n"
    "two.def:2:3: error: slash ('?/') not allowed outside of a choice part\n"
    "     2 | .x?/?.\n"
    "       |   ^~\n";
const std::string kThreeFirstTwo =
    "three.def:1:6: error: '=' expected, found '4'\n"
    "     1 | tabs 4\n"
    "       |      ^\n"
    "fix-it: insert '= '\n"
    "three.def:2:3: error: illegal character after '\\'; use '\\t', '\\n' or '\\\\'\n"
    "     2 | .a\\qb?.\n"
    "       |   ^\n";
const std::string kThree = kThreeFirstTwo +
    "three.def:3:8: warning: the value of 'tabs' holds no digit, so it is set to 0 (a number is "
    "probably missing) [-Wnot-a-number]\n"
    "     3 | tabs = x\n"
    "       |        ^\n"
    "three.def:4:3: error: optional part not started; use '?[' to start\n"
    "     4 | .b?]?.\n"
    "       |   ^~\n";
const std::string kCascade =
    "cascade.def:2:12: error: illegal number format; only (+), (-) and 0-9 are allowed, found 'x'\n"
    "     2 | .'{' depth+x,\n"
    "       |            ^\n";

struct Case {
  const char* name;
  std::vector<std::string> args;
  std::string output;
  std::string errors;
  int status;
};

class MaxErrors : public testing::TestWithParam<Case> {};

TEST_P(MaxErrors, OutputErrorsAndStatus) {
  const Case& c = GetParam();
  RunResult run = runOnFiles(kFiles, c.args);
  EXPECT_EQ(run.output, c.output);
  EXPECT_EQ(run.errors, c.errors);
  EXPECT_EQ(run.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, MaxErrors,
    testing::Values(
        Case{"TwoFaults", {"--check", "--max-errors=0", "two.def"}, "", kTwo, 255},
        Case{"ThreeFaultsAndAWarningBetween", {"--check", "--max-errors=0", "three.def"}, "", kThree, 255},
        Case{"AsManyAsAsked", {"--check", "--max-errors=3", "three.def"}, "", kThree, 255},
        // The load stops at the second fault: the warning after it is not looked for.
        Case{"StopsAtTheLimit", {"--check", "--max-errors=2", "three.def"}, "", kThreeFirstTwo, 255},
        Case{"CascadingFaults", {"--check", "--max-errors=0", "cascade.def"}, "", kCascade, 255},
        Case{"EveryFileInTurn", {"--check", "--max-errors=0", "two.def", "sound.def", "cascade.def"},
             "", kTwo + kCascade, 255},
        Case{"DefaultIsTheFirstFault", {"--check", "two.def"}, "", kTwo.substr(0, kTwo.find("two.def:2")), 255},
        Case{"SoundFile", {"--check", "--max-errors=0", "sound.def"}, "", "", 0},
        Case{"Json", {"--check", "--format=json", "--max-errors=0", "two.def"},
             "{\"file\":\"two.def\",\"sound\":false,\"diagnostics\":[{\"severity\":\"error\",\"code\":18,"
             "\"message\":\"duplicate variable 'a': it is declared already\",\"line\":1,\"column\":11,\"offset\":10,"
             "\"notes\":[{\"message\":\"first declared here\",\"line\":1,\"column\":8,\"offset\":7,"
             "\"endLine\":1,\"endColumn\":9,\"endOffset\":8}],"
             "\"fixits\":[{\"offset\":8,\"length\":3,\"replacement\":\"\",\"applicability\":\"machine-applicable\"}],"
             "\"endLine\":1,\"endColumn\":12,\"endOffset\":11},"
             "{\"severity\":\"error\",\"code\":3,\"message\":\"slash ('?/') not allowed outside of a "
             "choice part\",\"line\":2,\"column\":3,\"offset\":14,\"endLine\":2,\"endColumn\":5,"
             "\"endOffset\":16}]}\n",
             "", 255},
        // The classic report is of the first fault, with or without the option.
        Case{"ClassicView", {"--max-errors=0", "three.def"},
             header("three.def") + "Error in Line 1:= expected.\n\"4\"\n", "", 255},
        Case{"GnuView", {"--format=gnu", "--max-errors=0", "two.def"}, header("two.def"), kTwo, 255},
        Case{"NotANumber", {"--check", "--max-errors=x", "two.def"}, "",
             "tarnvell: invalid number of errors 'x'\nTry 'tarnvell --help' for more information.\n", 2},
        Case{"NoCount", {"--check", "--max-errors=", "two.def"}, "",
             "tarnvell: invalid number of errors ''\nTry 'tarnvell --help' for more information.\n", 2}),
    [](const testing::TestParamInfo<Case>& test) { return test.param.name; });

}  // namespace
}  // namespace tarnvell::test
