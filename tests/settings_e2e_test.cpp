// Setting lines end to end: value lines, vars lines, the string settings, their errors with
// the exact quote in LF and CR LF files, and the listing of what they stored.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/listing_text.h"
#include "tests/runner.h"

namespace tarnvell::test {
namespace {

// Runs small definition files made of setting lines in this process and compares the output and
// status with what each case expects. A case expects either an error report, built by report, or a
// listing, built by chaining calls on ExpectedListing. The parameterized test runs each input as
// it stands and again with CR LF line ends, and wants the same result from both. Three groups of
// cases cover values, declarations and strings; two plain tests at the end cover very long names,
// values and quotes.
struct Case {
  // Also becomes part of the test's name, so it must be letters and digits and differ from the
  // others in its group.
  const char* name;
  std::string input;
  std::string expected;  // after the header
  // 0 where a listing is expected, 255 where an error is reported.
  int status;
};
// Shown by its name when a case fails.
void PrintTo(const Case& c, std::ostream* to) { *to << c.name; }

std::string report(int line, const std::string& message, const std::string& quote) {
  return "Error in Line " + std::to_string(line) + ":" + message + ".\n\"" + quote + "\"\n";
}

std::string listing(const ExpectedListing& expected) { return expected.text(); }

// The same file with CR LF line ends must give the same output.
std::string crlf(const std::string& text) {
  std::string converted;
  for (char c : text) {
    // An input whose last line has no newline stays without one, so those cases still test an
    // unfinished last line.
    if (c == '\n') converted += '\r';
    converted += c;
  }
  return converted;
}

class SettingLines : public testing::TestWithParam<Case> {};

TEST_P(SettingLines, OutputAndStatus) {
  const Case& c = GetParam();
  RunResult run = runInProcess(c.input);
  EXPECT_EQ(run.output, header() + c.expected);
  EXPECT_EQ(run.status, c.status);
  // Pieces of 5 bytes make names, values and CR LF pairs fall across the borders between reads.
  RunResult crlfRun = runInProcess(crlf(c.input), 5);
  EXPECT_EQ(crlfRun.output, header() + c.expected) << "CR LF";
  EXPECT_EQ(crlfRun.status, c.status) << "CR LF";
}

// varsLine(0, 3) gives "vars = v0, v1, v2" and a newline.
std::string varsLine(int first, int count) {
  std::string line = "vars = ";
  for (int i = 0; i < count; ++i) line += (i ? ", v" : "v") + std::to_string(first + i);
  return line + "\n";
}

// Values keep their low 16 bits, read as signed: 32768 becomes -32768, 4294967297 (2^32 + 1)
// becomes 1 and -65535 becomes 1. A value without digits stores 0 over the earlier one. When "="
// is missing, the quote starts where it was wanted, so "a-b = 3" is quoted from "-b"; an unknown
// name is quoted from its own start.
INSTANTIATE_TEST_SUITE_P(
    Values, SettingLines,
    testing::Values(
        Case{"Plain", "tabs = 4\nspaces=-2\n", listing(ExpectedListing().variable("tabs", 4).variable("spaces", -2)), 0},
        Case{"TrailingTextIgnored", "tabs = 3 apples\n", listing(ExpectedListing().variable("tabs", 3)), 0},
        Case{"NoDigitsIsZero", "tabs = 9\ntabs =\nspaces = 8\nspaces = none\n", listing(ExpectedListing()), 0},
        Case{"Low16Bits", "tabs = 32768\nspaces = 4294967297\n", listing(ExpectedListing().variable("tabs", -32768).variable("spaces", 1)), 0},
        Case{"SignAndCWhiteSpace", "tabs =\t\v\f+7\nspaces = -65535\n", listing(ExpectedListing().variable("tabs", 7).variable("spaces", 1)), 0},
        Case{"CtrlZAfterALastLineWithoutNewline", "tabs = 5\x1a", report(2, "Illegal character found", "5"), 255},
        Case{"LastLineWinsWithoutNewline", "tabs = 1\ntabs = 2", listing(ExpectedListing().variable("tabs", 2)), 0},
        Case{"EqualsMissing", "stringchar\n", report(1, "= expected", ""), 255},
        Case{"EqualsMissingAfterName", "\na-b = 3\n", report(2, "= expected", "-b = 3"), 255},
        Case{"UnknownName", "Tabs = 3\n", report(1, "Unknown variable name", "Tabs = 3"), 255},
        Case{"MisspeltKeyword", "' c\nstringchr =\"a\"\n", report(2, "Unknown variable name", "stringchr =\"a\""), 255}),
    [](const testing::TestParamInfo<Case>& test) { return test.param.name; });

// There is room for 128 variables, and the predefined tabs and spaces take two, so 126 more fit.
// In the case past the limit the first line declares v0 to v99 and the second gets as far as v125;
// v126 is refused and the quote starts there. With the table full, a repeated name is still
// reported as a duplicate, so that check comes before the limit. Once declared, a variable wins
// over a keyword of the same name.
INSTANTIATE_TEST_SUITE_P(
    Declarations, SettingLines,
    testing::Values(
        Case{"InOrderFromIndexTwo", "vars = a, b\nb = 5\n", listing(ExpectedListing().variable("a", 0).variable("b", 5)), 0},
        Case{"Empty", "vars =\n", listing(ExpectedListing()), 0},
        Case{"ValueBeforeDeclarationIsUnknown", "a = 1\nvars = a\n", report(1, "Unknown variable name", "a = 1"), 255},
        Case{"DuplicateOnTheLine", "vars = a, a\n", report(1, "duplicate variable defined", "a"), 255},
        Case{"DuplicateOfPredefined", "vars = x, tabs , y\n", report(1, "duplicate variable defined", "tabs , y"), 255},
        Case{"CommaAtTheEnd", "vars = a,\n", report(1, "name expected", ""), 255},
        Case{"CommaFirst", "vars = ,a\n", report(1, "name expected", ",a"), 255},
        Case{"MissingComma", "vars = a b\n", report(1, ", expected", "b"), 255},
        Case{"MissingCommaAtEndOfFile", "vars = a b", report(1, ", expected", "b"), 255},
        Case{"ByteZeroIsNoLineEnd", std::string("vars = a\0b\n", 11), report(1, ", expected", std::string("\0b", 2)), 255},
        Case{"StrayCarriageReturns", "vars = a\r\r b c\n", report(1, ", expected", "b c"), 255},
        Case{"VarsCanBeAVariable", "vars = vars\nvars = 3\n", listing(ExpectedListing().variable("vars", 3)), 0},
        Case{"VariableHidesKeyword", "vars = duplicate\nduplicate = 5\n", listing(ExpectedListing().variable("duplicate", 5)), 0},
        Case{"HundredTwentyEightFit", varsLine(0, 126), [] {
               // The loop needs a lambda called on the spot: v0 to v125, each with the value 0.
               ExpectedListing expected;
               for (int i = 0; i < 126; ++i) expected.variable("v" + std::to_string(i), 0);
               return listing(expected);
             }(), 0},
        Case{"HundredTwentyNinthIsRefused", varsLine(0, 100) + varsLine(100, 30), report(2, "General Error", "v126, v127, v128, v129"), 255},
        Case{"DuplicateBeforeTheLimit", varsLine(0, 126) + "vars = v3\n", report(2, "duplicate variable defined", "v3"), 255}),
    [](const testing::TestParamInfo<Case>& test) { return test.param.name; });

// The first argument of set is the slot: stringchar has 0 and 1, startblock 6 and 7, endblock 8
// and 9, the other settings one each. A value beyond a setting's slots replaces the last one. The
// character right after "=" counts as the opening quote even when it is a blank, so the real quote
// then closes an empty value. In a value \n and \t become newline and tab, and a backslash before
// another character gives that character.
INSTANTIATE_TEST_SUITE_P(
    Strings, SettingLines,
    testing::Values(
        Case{"OneValue", "endstatement =\";\"\n", listing(ExpectedListing().set(5, ";")), 0},
        Case{"TwoValues", "stringchar =\"'\",\"\\\"\"\n", listing(ExpectedListing().set(0, "'").set(1, "\"")), 0},
        Case{"BlankAfterEqualsIsTheOpeningQuote", "stringchar = \"'\",\"\\\"\"\n", listing(ExpectedListing().set(0, "")), 0},
        Case{"SecondValueReplacesForSingleSlot", "onelinecomm =\"a\",\"b\"\n", listing(ExpectedListing().set(2, "b")), 0},
        Case{"ThirdValueReplacesSecond", "stringchar =\"a\",\"b\",\"c\"\n", listing(ExpectedListing().set(0, "a").set(1, "c")), 0},
        Case{"EmptySecondValueShows", "startblock =\"{\",\"\"\nendblock =\"}\"\n", listing(ExpectedListing().set(6, "{").set(7, "").set(8, "}")), 0},
        Case{"AllEight", "stringchar =\"a\",\"b\"\nonelinecomm =\"//\"\nstartblockcomm =\"/*\"\nendblockcomm =\"*/\"\nendstatement =\";\"\nstartblock =\"{\",\"begin\"\nendblock =\"}\",\"end\"\nduplicate =\"\\\\\"\n",
             listing(ExpectedListing().set(0, "a").set(1, "b").set(2, "//").set(3, "/*").set(4, "*/").set(5, ";").set(6, "{").set(7, "begin").set(8, "}").set(9, "end").set(10, "\\")), 0},
        Case{"Escapes", "endstatement =\"a\\nb\\tc\\qd\\\\e\\\"\"\n", listing(ExpectedListing().set(5, "a\nb\tcqd\\e\"")), 0},
        Case{"ByteZeroKept", std::string("endstatement =\"a\0b\"\n", 20), listing(ExpectedListing().set(5, std::string("a\0b", 3))), 0},
        Case{"TrailingTextIgnored", "endstatement =\";\" ; comment\n", listing(ExpectedListing().set(5, ";")), 0},
        Case{"LaterLineReplaces", "endstatement =\";\"\nendstatement =\".\"\n", listing(ExpectedListing().set(5, ".")), 0},
        Case{"ValueMissing", "endstatement =\n", report(1, "\" expected", ""), 255},
        Case{"ValueMissingAfterComma", "stringchar =\"a\",\n", report(1, "\" expected", ""), 255},
        Case{"ClosingQuoteMissing", "endstatement =\"abc\n", report(1, "\" expected", "\"abc"), 255},
        Case{"EscapedQuoteIsNoClosingQuote", "endstatement =\"ab\\\"\n", report(1, "\" expected", "\"ab\\\""), 255},
        Case{"BackslashAtTheEnd", "endstatement =\"ab\\\n", report(1, "\" expected", "\"ab\\"), 255}),
    [](const testing::TestParamInfo<Case>& test) { return test.param.name; });

TEST(SettingLines, LongNamesAndValuesAreTakenWhole) {
  // The file comes to about 110000 bytes, so the threaded run inside runInProcess asks for chunks
  // of some 1719 bytes, fewer than the name or the value takes alone.
  std::string value(100000, 'v');
  std::string name(5000, 'n');
  RunResult run = runInProcess("vars = " + name + "\n" + name + " = 7\nendstatement =\"" + value + "\"\n");
  EXPECT_EQ(run.output, header() + listing(ExpectedListing().set(5, value).variable(name, 7)));
  EXPECT_EQ(run.status, 0);
}

TEST(SettingLines, ReportQuotesTheWholeRestOfALongLine) {
  std::string tail(3000, 'x');
  // This one goes through the built program. The name "a" is read, a comma is wanted at "b", and
  // the quote must hold the 3001 characters from there on.
  RunResult run = runOnFile("vars = a b" + tail + "\n");
  EXPECT_EQ(run.output, header() + report(1, ", expected", "b" + tail));
  EXPECT_EQ(run.status, 255);
}

}  // namespace
}  // namespace tarnvell::test
