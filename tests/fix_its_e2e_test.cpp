// The mistakes users make, each beside the sound file that was meant: its exact gnu report with
// the notes and fix-its, and the json fix-its, which applied to the file give what was meant.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/applied_fix_its.h"
#include "tests/runner.h"

namespace tarnvell::test {
namespace {

// One row of the table below, run by both parameterized tests. The gnu test checks the report on
// the mistake and that the meant file is sound; the json test applies the fix-its and compares the
// result with the meant file. A row fits only if its fix-its are all machine-applicable: a mistake
// for which merely a "perhaps" is offered belongs in the table of the last test in this file.
struct Mistake {
  // The generator at the end of the table's tests hands this to gtest as the last piece of the
  // test's name, so it must be unique in the table and made of letters, digits or underscores.
  const char* name;
  // The bytes written to t.def. A hex escape takes in every hex digit after it, so a row that
  // wants the byte A0 followed by the digit 4 has to break the literal in two: "\xa0" "4\n".
  std::string mistake;
  // The exact bytes the applied fix-its must leave, blanks included, not just a file of equal
  // meaning. "tabs: 4" becomes "tabs= 4" because the colon alone is replaced, and of the two
  // blanks after ".begin?." one stays. The file must also pass --check with nothing on standard
  // error, so it may not draw a warning either.
  std::string meant;
  // Compared whole, so the order of error, excerpt, fix-its and notes counts. A fix-it line names
  // its place only where that differs from the place of the error: the blank in "depth> =1" is
  // removed "at 2:15" while the error stands at 2:16. Columns count characters, not bytes: the
  // closing typographic quote is reported at 1:17, although the three bytes of the opening one put
  // it at the nineteenth byte.
  std::string gnu;  // standard error of --check on the mistake
};

const Mistake kMistakes[] = {
    {"MisspeltVariable", "vars = depth\n.'{' dpeth+1.\n",
     "vars = depth\n.'{' depth+1.\n",
         "t.def:2:6: error: unknown name 'dpeth' (did you mean the variable 'depth'?)\n"
         "     2 | .'{' dpeth+1.\n"
         "       |      ^~~~~\n"
         "fix-it: replace 'dpeth' with 'depth'\n"},
    {"VariableInAnotherCase", "vars = depth\n.'{' Depth+1.\n",
     "vars = depth\n.'{' depth+1.\n",
         "t.def:2:6: error: unknown name 'Depth' (did you mean the variable 'depth'?)\n"
         "     2 | .'{' Depth+1.\n"
         "       |      ^~~~~\n"
         "fix-it: replace 'Depth' with 'depth'\n"},
    {"MisspeltFunction", ".'x' pu(\"x\").\n",
     ".'x' put(\"x\").\n",
         "t.def:1:6: error: unknown name 'pu' (did you mean the function 'put'?)\n"
         "     1 | .'x' pu(\"x\").\n"
         "       |      ^~\n"
         "fix-it: replace 'pu' with 'put'\n"},
    {"MisspeltVariableInAPut", "vars = depth\n.'x' put(dept).\n",
     "vars = depth\n.'x' put(depth).\n",
         "t.def:2:10: error: unknown name 'dept' (did you mean the variable 'depth'?)\n"
         "     2 | .'x' put(dept).\n"
         "       |          ^~~~\n"
         "fix-it: replace 'dept' with 'depth'\n"},
    {"MisspeltVariableInACondition", "vars = depth\n.'x' if(dpth>0)<depth-1>.\n",
     "vars = depth\n.'x' if(depth>0)<depth-1>.\n",
         "t.def:2:9: error: unknown name 'dpth' (did you mean the variable 'depth'?)\n"
         "     2 | .'x' if(dpth>0)<depth-1>.\n"
         "       |         ^~~~\n"
         "fix-it: replace 'dpth' with 'depth'\n"},
    {"MisspeltIf", "vars = depth\n.'x' iff(depth>0)<depth-1>.\n",
     "vars = depth\n.'x' if(depth>0)<depth-1>.\n",
         "t.def:2:6: error: unknown name 'iff' (did you mean 'if'?)\n"
         "     2 | .'x' iff(depth>0)<depth-1>.\n"
         "       |      ^~~\n"
         "fix-it: replace 'iff' with 'if'\n"},
    {"DoubleEqualsInACondition", "vars = depth\n.'x' if(depth==0)<depth+1>.\n",
     "vars = depth\n.'x' if(depth=0)<depth+1>.\n",
         "t.def:2:15: error: '==' is no comparison: a condition compares with a single '='\n"
         "     2 | .'x' if(depth==0)<depth+1>.\n"
         "       |               ^\n"
         "fix-it: remove '='\n"},
    {"DoubleEqualsInAnAction", "vars = depth\n.'x' depth==0.\n",
     "vars = depth\n.'x' depth=0.\n",
         "t.def:2:12: error: '==' sets no value: a variable action sets one with a single '='\n"
         "     2 | .'x' depth==0.\n"
         "       |            ^\n"
         "fix-it: remove '='\n"},
    {"BlankInsideAComparison", "vars = depth\n.'x' if(depth> =1)<depth-1>.\n",
     "vars = depth\n.'x' if(depth>=1)<depth-1>.\n",
         "t.def:2:16: error: a comparison is written without a blank inside: '>='\n"
         "     2 | .'x' if(depth> =1)<depth-1>.\n"
         "       |                ^\n"
         "fix-it: remove ' ' at 2:15\n"},
    {"IfWithoutItsLess", "vars = depth\n.'x' if(depth>0) depth=0>.\n",
     "vars = depth\n.'x' if(depth>0)< depth=0>.\n",
         "t.def:2:18: error: '<' expected, found 'd'\n"
         "     2 | .'x' if(depth>0) depth=0>.\n"
         "       |                  ^~~~~\n"
         "fix-it: insert '<' at 2:17\n"},
    {"IfWithoutItsGreater", "vars = depth\n.'x' if(depth>0)<depth=0.\n",
     "vars = depth\n.'x' if(depth>0)<depth=0>.\n",
         "t.def:2:25: error: if statement not finished with '>'\n"
         "     2 | .'x' if(depth>0)<depth=0.\n"
         "       |                         ^\n"
         "fix-it: insert '>'\n"
         "t.def:2:6: note: the if block began here\n"
         "     2 | .'x' if(depth>0)<depth=0.\n"
         "       |      ^~\n"},
    {"BlankAfterAnEventsDot", ".'{' put(\"{\"). \n",
     ".'{' put(\"{\").\n",
         "t.def:1:15: error: illegal character found: the blank after the event definition's closing '.' begins no item\n"
         "     1 | .'{' put(\"{\"). \n"
         "       |               ^\n"
         "fix-it: remove ' '\n"},
    {"TabAfterAnEventsDot", ".'{' put(\"{\").\t\n",
     ".'{' put(\"{\").\n",
         "t.def:1:15: error: illegal character found: the tab after the event definition's closing '.' begins no item\n"
         "     1 | .'{' put(\"{\").\t\n"
         "       |               ^~\n"
         "fix-it: remove '\\t'\n"},
    {"SecondBlankAfterAStatement", ".begin?.  \n",
     ".begin?. \n",
         "t.def:1:10: error: illegal character found: one blank may follow a statement's \"?.\", and this blank after it begins no item\n"
         "     1 | .begin?.  \n"
         "       |          ^\n"
         "fix-it: remove ' '\n"},
    {"LineBeginningWithBlanks", "  tabs = 4\n",
     "tabs = 4\n",
         "t.def:1:1: error: illegal character found: a line may not begin with a blank (blanks are never skipped at the start of an item)\n"
         "     1 |   tabs = 4\n"
         "       | ^~\n"
         "fix-it: remove '  '\n"},
    {"MisspeltVariableName", "tabz = 4\n",
     "tabs = 4\n",
         "t.def:1:1: error: unknown name 'tabz': neither a setting keyword nor a variable (did you mean 'tabs'?)\n"
         "     1 | tabz = 4\n"
         "       | ^~~~\n"
         "fix-it: replace 'tabz' with 'tabs'\n"},
    {"MisspeltKeyword", "endstatment =\";\"\n",
     "endstatement =\";\"\n",
         "t.def:1:1: error: unknown name 'endstatment': neither a setting keyword nor a variable (did you mean 'endstatement'?)\n"
         "     1 | endstatment =\";\"\n"
         "       | ^~~~~~~~~~~\n"
         "fix-it: replace 'endstatment' with 'endstatement'\n"},
    {"KeywordInAnotherCase", "EndStatement =\";\"\n",
     "endstatement =\";\"\n",
         "t.def:1:1: error: unknown name 'EndStatement': neither a setting keyword nor a variable (did you mean 'endstatement'?)\n"
         "     1 | EndStatement =\";\"\n"
         "       | ^~~~~~~~~~~~\n"
         "fix-it: replace 'EndStatement' with 'endstatement'\n"},
    {"MissingEquals", "tabs 4\n",
     "tabs = 4\n",
         "t.def:1:6: error: '=' expected, found '4'\n"
         "     1 | tabs 4\n"
         "       |      ^\n"
         "fix-it: insert '= '\n"},
    {"MissingEqualsBeforeAString", "endstatement \";\"\n",
     "endstatement =\";\"\n",
         "t.def:1:14: error: '=' expected, found '\"'\n"
         "     1 | endstatement \";\"\n"
         "       |              ^\n"
         "fix-it: insert '='\n"},
    {"MissingEqualsRightAfterTheKeyword", "stringchar\"'\"\n",
     "stringchar=\"'\"\n",
         "t.def:1:11: error: '=' expected, found '\"'\n"
         "     1 | stringchar\"'\"\n"
         "       |           ^\n"
         "fix-it: insert '='\n"},
    {"MissingComma", "vars = a b\n.'x' a+1, b+1.\n",
     "vars = a, b\n.'x' a+1, b+1.\n",
         "t.def:1:10: error: ',' expected, found 'b'\n"
         "     1 | vars = a b\n"
         "       |          ^\n"
         "fix-it: insert ',' at 1:9\n"},
    {"MissingClosingQuote", "onelinecomm =\"//\n",
     "onelinecomm =\"//\"\n",
         "t.def:1:17: error: '\"' expected: the value has no closing '\"' before the end of the line\n"
         "     1 | onelinecomm =\"//\n"
         "       |                 ^\n"
         "fix-it: insert '\"'\n"
         "t.def:1:14: note: the value begins here\n"
         "     1 | onelinecomm =\"//\n"
         "       |              ^\n"},
    {"MissingClosingQuoteCrLf", "onelinecomm =\"//\r\n",
     "onelinecomm =\"//\"\r\n",
         "t.def:1:17: error: '\"' expected: the value has no closing '\"' before the end of the line\n"
         "     1 | onelinecomm =\"//\n"
         "       |                 ^\n"
         "fix-it: insert '\"'\n"
         "t.def:1:14: note: the value begins here\n"
         "     1 | onelinecomm =\"//\n"
         "       |              ^\n"},
    {"FileEndsInsideAStatement", ".begin?[?$?]\n",
     ".begin?[?$?]?.\n",
         "t.def:1:13: error: the file ends inside a keyword statement\n"
         "     1 | .begin?[?$?]\n"
         "       |             ^\n"
         "fix-it: insert '?.'\n"
         "t.def:1:1: note: the keyword statement began here\n"
         "     1 | .begin?[?$?]\n"
         "       | ^\n"},
    {"ChoicePartLeftOpen", ".a?(b?/c?.\n",
     ".a?(b?/c?)?.\n",
         "t.def:1:9: error: choice part not terminated\n"
         "     1 | .a?(b?/c?.\n"
         "       |         ^~\n"
         "fix-it: insert '?)'\n"
         "t.def:1:3: note: the choice part began here\n"
         "     1 | .a?(b?/c?.\n"
         "       |   ^~\n"},
    {"OptionalPartLeftOpen", ".a?[b?(c?)d?.\n",
     ".a?[b?(c?)d?]?.\n",
         "t.def:1:12: error: optional part not terminated\n"
         "     1 | .a?[b?(c?)d?.\n"
         "       |            ^~\n"
         "fix-it: insert '?]'\n"
         "t.def:1:3: note: the optional part began here\n"
         "     1 | .a?[b?(c?)d?.\n"
         "       |   ^~\n"},
    {"OptionalClosingAChoicePart", ".a?(b?]?.\n",
     ".a?(b?)?.\n",
         "t.def:1:6: error: choice part not terminated\n"
         "     1 | .a?(b?]?.\n"
         "       |      ^~\n"
         "fix-it: replace '?]' with '?)'\n"
         "t.def:1:3: note: the choice part began here\n"
         "     1 | .a?(b?]?.\n"
         "       |   ^~\n"},
    {"ChoicePartLeftOpenInAnOptionalOne", ".a?[b?(c?]?.\n",
     ".a?[b?(c?)?]?.\n",
         "t.def:1:9: error: choice part not terminated\n"
         "     1 | .a?[b?(c?]?.\n"
         "       |         ^~\n"
         "fix-it: insert '?)'\n"
         "t.def:1:6: note: the choice part began here\n"
         "     1 | .a?[b?(c?]?.\n"
         "       |      ^~\n"},
    {"FileEndsInsideNestedParts", ".a?[b?(c\n",
     ".a?[b?(c?)?]?.\n",
         "t.def:1:9: error: choice part not terminated\n"
         "     1 | .a?[b?(c\n"
         "       |         ^\n"
         "fix-it: insert '?)?]?.'\n"
         "t.def:1:6: note: the choice part began here\n"
         "     1 | .a?[b?(c\n"
         "       |      ^~\n"
         "t.def:1:1: note: the keyword statement began here\n"
         "     1 | .a?[b?(c\n"
         "       | ^\n"},
    // The statement's last event has no '.' of its own: the fix-it gives it one before the
    // closing commands, which would otherwise be read as more of its actions.
    {"FileEndsInsideAStatementsEvent", "vars = d\n.begin\n?[x?d+1\n",
     "vars = d\n.begin\n?[x?d+1.?]?.\n",
         "t.def:3:8: error: optional part not terminated\n"
         "     3 | ?[x?d+1\n"
         "       |        ^\n"
         "fix-it: insert '.?]?.'\n"
         "t.def:3:1: note: the optional part began here\n"
         "     3 | ?[x?d+1\n"
         "       | ^~\n"
         "t.def:2:1: note: the keyword statement began here\n"
         "     2 | .begin\n"
         "       | ^\n"},
    {"FileEndsInsideAnIf", "vars = d\n.'x' if(d=1)<d+1\n",
     "vars = d\n.'x' if(d=1)<d+1>\n",
         "t.def:2:17: error: if statement not finished with '>'\n"
         "     2 | .'x' if(d=1)<d+1\n"
         "       |                 ^\n"
         "fix-it: insert '>'\n"
         "t.def:2:6: note: the if block began here\n"
         "     2 | .'x' if(d=1)<d+1\n"
         "       |      ^~\n"
         "t.def:2:6: note: the action text began here, and the file ends before its closing '.'\n"
         "     2 | .'x' if(d=1)<d+1\n"
         "       |      ^~\n"},
    {"ActionsRightAfterTheKey", ".'x'put(\"x\").\n",
     ".'x' put(\"x\").\n",
         "t.def:1:5: error: a blank is missing after the key's closing apostrophe: the character 'p' there is passed over unread\n"
         "     1 | .'x'put(\"x\").\n"
         "       |     ^~~\n"
         "fix-it: insert ' '\n"},
    // A character that stands for the wanted one is replaced, not kept beside it.
    {"NoBreakSpaceBeforeEquals", "tabs\xc2\xa0= 4\n",
     "tabs = 4\n",
         "t.def:1:5: error: '=' expected, found U+00A0 NO-BREAK SPACE\n"
         "     1 | tabs\xC2\xA0= 4\n"
         "       |     ^\n"
         "fix-it: replace '\xC2\xA0' with ' '\n"},
    {"NoBreakSpaceForEquals", "tabs\xc2\xa0" "4\n",
     "tabs=4\n",
         "t.def:1:5: error: '=' expected, found U+00A0 NO-BREAK SPACE\n"
         "     1 | tabs\xC2\xA0" "4\n"
         "       |     ^\n"
         "fix-it: replace '\xC2\xA0' with '='\n"},
    {"ColonForEquals", "tabs: 4\n",
     "tabs= 4\n",
         "t.def:1:5: error: '=' expected, found ':'\n"
         "     1 | tabs: 4\n"
         "       |     ^\n"
         "fix-it: replace ':' with '='\n"},
    {"ColonBeforeAString", "endstatement: \";\"\n",
     "endstatement=\";\"\n",
         "t.def:1:13: error: '=' expected, found ':'\n"
         "     1 | endstatement: \";\"\n"
         "       |             ^~\n"
         "fix-it: replace ': ' with '='\n"},
    {"TypographicQuotes", "endstatement =\u201c;\u201d\n",
     "endstatement =\";\"\n",
         "t.def:1:15: error: '\"' expected, found U+201C LEFT DOUBLE QUOTATION MARK, which only looks like one: a value is written between plain double quotes\n"
         "     1 | endstatement =\xE2\x80\x9C;\xE2\x80\x9D\n"
         "       |               ^~~\n"
         "fix-it: replace '\xE2\x80\x9C' with '\"'\n"
         "fix-it: replace '\xE2\x80\x9D' with '\"' at 1:17\n"},
    {"ValueInApostrophes", "onelinecomm ='//'\n",
     "onelinecomm =\"//\"\n",
         "t.def:1:14: error: '\"' expected, found \"'\": a value is written between double quotes\n"
         "     1 | onelinecomm ='//'\n"
         "       |              ^~~~\n"
         "fix-it: replace ''' with '\"'\n"
         "fix-it: replace ''' with '\"' at 1:17\n"},
    {"ValueWithoutQuotes", "onelinecomm = //\n",
     "onelinecomm =\"//\"\n",
         "t.def:1:14: error: '\"' expected, found a blank: a value is written between double quotes\n"
         "     1 | onelinecomm = //\n"
         "       |              ^\n"
         "fix-it: replace ' ' with '\"'\n"
         "fix-it: insert '\"' at 1:17\n"},
    {"BackslashTakingTheClosingQuote", "duplicate =\"\\\"\n",
     "duplicate =\"\\\\\"\n",
         "t.def:1:13: error: '\"' expected: the '\\' before the last '\"' makes that quote part of the value, which so has no closing '\"' (a backslash in a value is written '\\\\')\n"
         "     1 | duplicate =\"\\\"\n"
         "       |             ^\n"
         "fix-it: replace '\\' with '\\\\'\n"},
    {"PlainParenClosingAChoicePart", ".a?(b?/c)?.\n",
     ".a?(b?/c?)?.\n",
         "t.def:1:9: error: choice part not terminated\n"
         "     1 | .a?(b?/c)?.\n"
         "       |         ^\n"
         "fix-it: replace ')' with '?)'\n"
         "t.def:1:3: note: the choice part began here\n"
         "     1 | .a?(b?/c)?.\n"
         "       |   ^~\n"},
    {"PlainBracketClosingAnOptionalPart", ".a?[b]?.\n",
     ".a?[b?]?.\n",
         "t.def:1:6: error: optional part not terminated\n"
         "     1 | .a?[b]?.\n"
         "       |      ^\n"
         "fix-it: replace ']' with '?]'\n"
         "t.def:1:3: note: the optional part began here\n"
         "     1 | .a?[b]?.\n"
         "       |   ^~\n"},
    // An event whose key lost its apostrophes, not a statement to be closed.
    {"KeyWithoutItsApostrophes", ".{ put(\"{\").\n",
     ".'{' put(\"{\").\n",
         "t.def:1:2: error: the file ends inside the keyword statement that '.{' begins: an event definition's key stands between apostrophes (.'{')\n"
         "     1 | .{ put(\"{\").\n"
         "       |  ^\n"
         "fix-it: replace '{' with ''{''\n"
         "t.def:1:1: note: the keyword statement began here\n"
         "     1 | .{ put(\"{\").\n"
         "       | ^\n"},
    {"PlainParenAtTheEnd", ".a?(b?/c)\n",
     ".a?(b?/c?)?.\n",
         "t.def:1:9: error: choice part not terminated\n"
         "     1 | .a?(b?/c)\n"
         "       |         ^\n"
         "fix-it: replace ')' with '?)?.'\n"
         "t.def:1:3: note: the choice part began here\n"
         "     1 | .a?(b?/c)\n"
         "       |   ^~\n"
         "t.def:1:1: note: the keyword statement began here\n"
         "     1 | .a?(b?/c)\n"
         "       | ^\n"},
};

// The fixture has no state of its own and only gives the TEST_P bodies their row through GetParam.
// The plain TESTs further down use the same suite name but not this class: gtest registers the
// parameterized ones as "Table/Mistakes", so the two groups stay apart, and GetParam is not
// available in the plain ones.
class Mistakes : public testing::TestWithParam<Mistake> {};

// Checks a row from both ends: the mistake must give exactly the expected report, and the meant
// file must give none. The second half guards the table itself, since a meant file with a fault or
// a warning of its own would make the json test mend one mistake into another.
TEST_P(Mistakes, GnuReportNamesTheWayOut) {
  const Mistake& m = GetParam();
  // The file is named t.def in the arguments and in every expected report, so the name has to
  // change in all of them at once. No --format is given: this is the report --check writes by
  // default.
  RunResult faulty = runOnFiles({{"t.def", m.mistake}}, {"--check", "t.def"});
  EXPECT_EQ(faulty.errors, m.gnu);
  // The gnu report goes to standard error alone. The json report of the next test is read from
  // standard output instead, so a mix-up of the two streams shows here.
  EXPECT_EQ(faulty.output, "");
  // A fault ends the run with 255. A warning alone leaves the status at 0, as the test of the
  // second event for a key shows.
  EXPECT_EQ(faulty.status, 255);
  RunResult meant = runOnFiles({{"t.def", m.meant}}, {"--check", "t.def"});
  EXPECT_EQ(meant.errors, "");
  EXPECT_EQ(meant.status, 0);
}

// Follows the path a tool would take: read the json report, apply its fix-its to the text, compare
// with what was meant, then check the mended text again. The gnu test cannot stand in for this,
// since it compares the wording of the fix-its and never applies them.
TEST_P(Mistakes, JsonFixItsMendTheFile) {
  const Mistake& m = GetParam();
  RunResult faulty = runOnFiles({{"t.def", m.mistake}}, {"--check", "--format=json", "t.def"});
  nlohmann::json report = nlohmann::json::parse(faulty.output);
  // An ASSERT, because a report that calls the mistaken file sound leaves nothing to mend, and the
  // checks after it would only repeat that failure in other words.
  ASSERT_EQ(report.at("sound"), false);
  // The whole report is handed over, not one diagnostic, because some rows need more than one edit
  // to come right. For "onelinecomm ='//'" both apostrophes have to become double quotes; with the
  // first alone replaced the value would still have no closing quote.
  std::string mended = appliedFixIts(m.mistake, report);
  EXPECT_EQ(mended, m.meant);
  // Getting the meant text does not show that the edits were offered as certain, so each one's
  // applicability is checked as well. A diagnostic may carry no "fixits" key at all, hence the
  // empty array as the default: at() would throw there. The report is attached to the failure
  // since the row's name does not tell which edit was at fault.
  for (const nlohmann::json& diagnostic : report.at("diagnostics")) {
    for (const nlohmann::json& fixIt : diagnostic.value("fixits", nlohmann::json::array())) {
      EXPECT_EQ(fixIt.at("applicability"), "machine-applicable") << faulty.output;
    }
  }
  // Checks the text that was really produced, not the meant one from the table. As the comparison
  // above is an EXPECT, this still runs when the two differ, and then tells whether the edits gave
  // another sound file or one that still has a fault.
  RunResult again = runOnFiles({{"t.def", mended}}, {"--check", "--format=json", "t.def"});
  EXPECT_EQ(nlohmann::json::parse(again.output).at("sound"), true) << again.output;
  EXPECT_EQ(again.status, 0);
}

// Each row becomes two tests, such as Table/Mistakes.JsonFixItsMendTheFile/MissingComma. Without
// the naming function gtest would number the rows, and a row put in the middle would rename all
// those after it.
INSTANTIATE_TEST_SUITE_P(Table, Mistakes, testing::ValuesIn(kMistakes),
                         [](const testing::TestParamInfo<Mistake>& test) { return test.param.name; });

// The classic report of the same mistakes is as it always was: no hint, no note, no fix-it.
TEST(Mistakes, ClassicReportsAreUnchanged) {
  struct Case {
    std::string file;
    std::string report;
  } cases[] = {
      {"vars = depth\n.'{' dpeth+1.\n", "Error in Line 2: ( expected.\n\"+1\"\n"},
      {".'x' pu(\"x\").\n", "Error in Line 1: Unsoported Key function.\n\"pu\"\n"},
      {"vars = depth\n.'x' if(depth==0)<>.\n",
       "Error in Line 2: Illegal number format.only (+),(-),0-9 are allowed.\n\"=0)<>\"\n"},
      {".'{' put(\"{\"). \n", "Error in Line 1:Illegal character found.\n\" \"\n"},
      {"tabz = 4\n", "Error in Line 1:Unknown variable name.\n\"tabz = 4\"\n"},
      {".a?(b?/c?.\n", "Error in Line 1:Choice Part not terminated.\n\"?.\"\n"},
      {".begin?[?$?]\n", "Error in Line 2:General Error.\n\"\"\n"},
  };
  // The run has no --check, and that is what gives the classic report. It comes on standard output
  // after the header, not on standard error as the gnu one does, while the status for a faulty
  // file is 255 in both.
  for (const Case& c : cases) {
    RunResult run = runOnFile(c.file);
    EXPECT_EQ(run.output, header() + c.report) << c.file;
    EXPECT_EQ(run.status, 255);
  }
}

// A statement or an event that took in the next item: the fix-it of its warning puts back
// what was left out, and the file loads as two items without a warning.
TEST(Mistakes, SwallowedItemsAreGivenBack) {
  // A pair as in the big table, but the mistaken file loads with a warning instead of a fault, so
  // it has no row there. In the first case ".end." lacks its "?", and the statement runs on to the
  // "?." of ".else?."; one inserted character parts them again. The second case does the same with
  // CR LF line ends, which the edit must leave whole, and in the third an event lacks its closing
  // ".".
  struct Case {
    std::string mistake;
    std::string meant;
  } cases[] = {
      {".begin?[?$?]?.\n.end.\n.else?.\n", ".begin?[?$?]?.\n.end?.\n.else?.\n"},
      {".a\r\n.b?.\r\n", ".a?.\r\n.b?.\r\n"},
      {"vars = depth\n.'{' depth+1\n.'}' depth-1.\n", "vars = depth\n.'{' depth+1.\n.'}' depth-1.\n"},
  };
  for (const Case& c : cases) {
    RunResult warned = runOnFiles({{"t.def", c.mistake}}, {"--check", "--format=json", "t.def"});
    nlohmann::json report = nlohmann::json::parse(warned.output);
    // Exactly one diagnostic is wanted, since a second would mean the swallowed line was also
    // reported as something else. It is an ASSERT because the next line takes element 0.
    ASSERT_EQ(report.at("diagnostics").size(), 1u) << warned.output;
    EXPECT_EQ(report.at("diagnostics")[0].at("name"), "swallowed-item");
    std::string mended = appliedFixIts(c.mistake, report);
    EXPECT_EQ(mended, c.meant);
    // The mended text is checked with -Werror so that a warning left over counts against it; the
    // empty standard error then shows that none was written.
    RunResult again = runOnFiles({{"t.def", mended}}, {"--check", "-Werror", "t.def"});
    EXPECT_EQ(again.errors, "");
    EXPECT_EQ(again.status, 0);
  }
}

// A warning's note: where the first of two event definitions for a key stands.
TEST(Mistakes, SecondEventForAKeyNotesTheFirst) {
  RunResult run = runOnFiles({{"t.def", ".'{' put(\"{\").\n.'}' put(\"}\").\n.'{' put(\"[\").\n"}},
                             {"--check", "t.def"});
  EXPECT_EQ(run.errors,
            "t.def:3:3: warning: a second event definition for the key '{' (the first is on line 1); "
            "both are kept, and the second was probably meant for another key [-Wduplicate-event]\n"
            "     3 | .'{' put(\"[\").\n"
            "       |   ^\n"
            "t.def:1:3: note: the first event definition for this key is here\n"
            "     1 | .'{' put(\"{\").\n"
            "       |   ^\n");
  // A doubled key is only warned of, both events being kept, so the run still succeeds.
  EXPECT_EQ(run.status, 0);
}

// Mistakes whose fix-it would have given a sound file of another meaning: a setting or an
// event taken into a statement, an event made a statement, a fix-it that leaves its fault or
// splits a character. None is offered as an edit; where one was near, a note says "perhaps".
TEST(Mistakes, NoFixItGivesASoundFileOfAnotherMeaning) {
  // There is no meant text here, because no edit may be offered. A near miss is told as a
  // "perhaps" note in the expected report, and the rows with keys of several bytes have not even
  // that.
  struct Case {
    // The byte 0xFF is written in octal, as \377, on purpose: an octal escape ends after three
    // digits, while a hex escape would read on into the "cd" that follows it.
    std::string mistake;
    // For the key '(' the report's own words show why an apostrophe would not help. The two
    // characters after a key are passed over, so in ".'('if(column>1)" these would be the
    // apostrophe and the "i", and the actions would begin with "f(column>1)".
    std::string gnu;
  } cases[] = {
      // The statement's "?." forgotten: closing it at the end takes the event in.
      {"vars = depth\n.begin?depth+1.\n.'{' depth+1,put(\"{\").\n",
       "t.def:3:1: warning: a line of this keyword statement (begun on line 2) begins with '.': its "
       "\"?.\" was probably written \".\", and the next statement was taken into it [-Wswallowed-item]\n"
       "     3 | .'{' depth+1,put(\"{\").\n"
       "       | ^\n"
       "t.def:2:15: note: perhaps insert '?'\n"
       "     2 | .begin?depth+1.\n"
       "       |               ^\n"
       "t.def:3:23: error: the file ends inside a keyword statement\n"
       "     3 | .'{' depth+1,put(\"{\").\n"
       "       |                       ^\n"
       "t.def:3:23: note: perhaps insert '?.'\n"
       "     3 | .'{' depth+1,put(\"{\").\n"
       "       |                       ^\n"
       "t.def:2:1: note: the keyword statement began here\n"
       "     2 | .begin?depth+1.\n"
       "       | ^\n"},
      // Closing the statement after the setting would lose the setting.
      {".begin?[?$?]\ntabs = 4\n.end?.\n",
       "t.def:3:1: warning: a line of this keyword statement (begun on line 1) begins with '.': its "
       "\"?.\" was probably written \".\", and the next statement was taken into it [-Wswallowed-item]\n"
       "     3 | .end?.\n"
       "       | ^\n"
       "t.def:2:9: note: perhaps insert '?.'\n"
       "     2 | tabs = 4\n"
       "       |         ^\n"},
      // The byte 0xFF ends the input where it stands: "?." after it mends nothing.
      {".ab\377cd?.\n",
       "t.def:1:5: error: the file ends inside a keyword statement\n"
       "     1 | .ab\377cd?.\n"
       "       |     ^~\n"
       "t.def:1:5: note: perhaps insert '?.'\n"
       "     1 | .ab\377cd?.\n"
       "       |     ^~\n"
       "t.def:1:1: note: the keyword statement began here\n"
       "     1 | .ab\377cd?.\n"
       "       | ^\n"},
      // The key "(i" meant: an apostrophe after '(' leaves a fault where it is.
      {".'(if(column>1)<put(\"x\")>.\n",
       "t.def:1:4: error: \"'\" expected after the key '(': an event definition's key stands between "
       "apostrophes, and the two characters after it are passed over unread\n"
       "     1 | .'(if(column>1)<put(\"x\")>.\n"
       "       |    ^~\n"
       "t.def:1:4: note: perhaps insert '''\n"
       "     1 | .'(if(column>1)<put(\"x\")>.\n"
       "       |    ^~\n"},
      // A key of several bytes: the place stands at the start of its character, and no edit
      // goes inside one.
      {"vars = depth\n.'\xf0\x9f\x98\x80' put(\"x\").\n",
       "t.def:2:3: warning: an event key is one byte: '\xf0\x9f\x98\x80' (U+1F600) takes 4 bytes, so the key is "
       "its first byte 0xF0 and the rest of it is passed over unread [-Wignored-character]\n"
       "     2 | .'\xf0\x9f\x98\x80' put(\"x\").\n"
       "       |   ^~\n"
       "t.def:2:3: error: '(' expected, found '\xf0\x9f\x98\x80' (U+1F600)\n"
       "     2 | .'\xf0\x9f\x98\x80' put(\"x\").\n"
       "       |   ^~\n"},
      {"vars = depth\n.'\xe2\x82\xac' put(\"x\").\n",
       "t.def:2:3: warning: an event key is one byte: '\xe2\x82\xac' (U+20AC) takes 3 bytes, so the key is "
       "its first byte 0xE2 and the rest of it is passed over unread [-Wignored-character]\n"
       "     2 | .'\xe2\x82\xac' put(\"x\").\n"
       "       |   ^\n"
       "t.def:2:4: error: '(' expected, found \"'\"\n"
       "     2 | .'\xe2\x82\xac' put(\"x\").\n"
       "       |    ^\n"},
  };
  // Each mistake is run in both formats, since the exact gnu text proves that no "fix-it:" line is
  // printed but says nothing of what the json report offers to tools. No status is checked because
  // the rows do not agree on one kind of result: the statement that takes in the setting is only
  // warned of, while the others have an error.
  for (const Case& c : cases) {
    RunResult gnu = runOnFiles({{"t.def", c.mistake}}, {"--check", "t.def"});
    EXPECT_EQ(gnu.errors, c.gnu) << c.mistake;
    RunResult json = runOnFiles({{"t.def", c.mistake}}, {"--check", "--format=json", "t.def"});
    nlohmann::json report = nlohmann::json::parse(json.output);
    // Goes over every diagnostic, warnings included, because a swallowed item is told by a warning
    // that could carry an edit of its own. The key must be missing altogether; an empty list would
    // fail too.
    for (const nlohmann::json& diagnostic : report.at("diagnostics")) {
      EXPECT_FALSE(diagnostic.contains("fixits")) << c.mistake << json.output;
    }
  }
}

}  // namespace
}  // namespace tarnvell::test
