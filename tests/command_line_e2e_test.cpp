// The options end to end: arguments and files -> exact standard output, exact standard error
// and exit status, for help, version, complaints, the check mode and every report format.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "bench/generator.h"
#include "diag/warning_names.h"
#include "tests/listing_text.h"
#include "tests/runner.h"

namespace tarnvell::test {
namespace {

// A sound file with no statement, so that its whole view is the listing.
const std::string kSound = "tabs = 4\nvars = depth\n.'a' depth+1.\n";
const std::string kSoundListing = ExpectedListing().variable("tabs", 4).variable("depth", 0).text();
// A fault inside an event, two lines after the event's start; the classic report names the
// line of its closing '.', the gnu one the misspelt name itself.
const std::string kFaulty = "vars = depth\n.'a' depth+1,\n  put(\"x\"),\n  put(dept).\n";
const std::string kFaultyClassic = "Error in Line 4: Unknown variable name.\n\"dept\"\n";
const std::string kFaultyGnu =
    "faulty.def:4:7: error: unknown name 'dept' (did you mean the variable 'depth'?)\n"
    "     4 |   put(dept).\n"
    "       |       ^~~~\n"
    "fix-it: replace 'dept' with 'depth'\n";
// Loads soundly, with one warning.
const std::string kWarned = "tabs = four\n";
const std::string kWarnedGnu =
    "warned.def:1:8: warning: the value of 'tabs' holds no digit, so it is set to 0 (a number "
    "is probably missing) [-Wnot-a-number]\n"
    "     1 | tabs = four\n"
    "       |        ^~~~\n";
// What -Werror adds after the last diagnostic of the gnu and json forms.
const std::string kWarningsAsErrors = "tarnvell: all warnings being treated as errors\n";
const std::string kEmptyListing = ExpectedListing().text();

const std::vector<FileToWrite> kFiles = {
    {"sound.def", kSound}, {"faulty.def", kFaulty}, {"warned.def", kWarned}};

const std::string kVersion =
    "tarnvell 1.00\n"
    "Copyright (c) 2026 The Tarnvell authors\n"
    "License MIT: the MIT License <https://opensource.org/licenses/MIT>\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

const std::string kTryHelp = "Try 'tarnvell --help' for more information.\n";

struct Case {
  const char* name;
  std::vector<std::string> args;
  std::string output;
  std::string errors;
  int status;
  StandardInput input = {};
};

class CommandLineRun : public testing::TestWithParam<Case> {};

TEST_P(CommandLineRun, OutputErrorsAndStatus) {
  const Case& c = GetParam();
  RunResult run = runOnFiles(kFiles, c.args, c.input);
  EXPECT_EQ(run.output, c.output);
  EXPECT_EQ(run.errors, c.errors);
  EXPECT_EQ(run.status, c.status);
}

std::string json(const std::string& name, const std::string& rest) {
  return "{\"file\":\"" + name + "\",\"sound\":" + rest + "}\n";
}
const std::string kFaultyJson =
    json("faulty.def", "false,\"diagnostics\":[{\"severity\":\"error\",\"code\":8,\"message\":"
                       "\"unknown name 'dept' (did you mean the variable 'depth'?)\",\"line\":4,"
                       "\"column\":7,\"offset\":45,\"fixits\":[{\"offset\":45,\"length\":4,"
                       "\"replacement\":\"depth\",\"applicability\":\"machine-applicable\"}],"
                       "\"endLine\":4,\"endColumn\":11,\"endOffset\":49}]");
const std::string kSoundJson =
    json("sound.def", "true,\"diagnostics\":[],\"statements\":0,\"events\":1,\"variables\":3");
const std::string kWarnedJson =
    json("warned.def", "true,\"diagnostics\":[{\"severity\":\"warning\",\"name\":\"not-a-number\","
                       "\"message\":\"the value of 'tabs' holds no digit, so it is set to 0 (a "
                       "number is probably missing)\",\"line\":1,\"column\":8,\"offset\":7,"
                       "\"endLine\":1,\"endColumn\":12,\"endOffset\":11}],"
                       "\"statements\":0,\"events\":0,\"variables\":2");
const std::string kMissingJson =
    json("missing.def", "false,\"diagnostics\":[{\"severity\":\"error\",\"code\":-1,\"message\":"
                        "\"No such file or directory\"}]");

INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineRun,
    testing::Values(
        Case{"Version", {"-V"}, kVersion, "", 0},
        Case{"VersionAmongNames", {"sound.def", "--version"}, kVersion, "", 0},
        Case{"UnknownOption", {"sound.def", "--frob"}, "", "tarnvell: unrecognized option '--frob'\n" + kTryHelp, 2},
        Case{"MissingArgument", {"sound.def", "-j"}, "", "tarnvell: option requires an argument -- 'j'\n" + kTryHelp, 2},
        Case{"BadFormat", {"--format=xml", "sound.def"}, "", "tarnvell: invalid format 'xml' (use classic, gnu, json or sarif)\n" + kTryHelp, 2},
        Case{"UnknownWarning", {"-Wfrob", "sound.def"}, "", "tarnvell: unknown warning option '-Wfrob'\n" + kTryHelp, 2},
        Case{"CheckWithoutName", {"--check"}, "", "tarnvell: --check needs the name of at least one file\n" + kTryHelp, 2},
        // The language server with no client: its input ends at once, without exit.
        Case{"LspWithoutAClient", {"--lsp"}, "", "tarnvell: the client's messages ended without shutdown and exit\n", 1}),
    [](const testing::TestParamInfo<Case>& test) { return test.param.name; });

INSTANTIATE_TEST_SUITE_P(
    View, CommandLineRun,
    testing::Values(
        // Options that leave the form alone: the classic run, the banner and all.
        Case{"JobsAndClassic", {"-j", "3", "--format=classic", "sound.def"},
             header("sound.def") + kSoundListing, "", 0},
        Case{"OptionsWithoutName", {"-j2"}, banner() + std::string(
             "Usage: TARNVELL <def-file>\n       \n\t   def-file    name of the definition file to check\n\n"), "", 0},
        Case{"ClassicNeverWarns", {"warned.def"}, header("warned.def") + kEmptyListing, "", 0},
        Case{"ClassicFault", {"faulty.def"}, header("faulty.def") + kFaultyClassic, "", 255},
        Case{"DoubleDashEndsOptions", {"--", "-j"}, banner() + "Definition file not found: -j", "", 255},
        // Only the report changes its form and stream.
        Case{"GnuFault", {"--format=gnu", "faulty.def"}, header("faulty.def"), kFaultyGnu, 255},
        Case{"GnuWarningThenListing", {"warned.def", "--format=gnu"},
             header("warned.def") + kEmptyListing, kWarnedGnu, 0},
        Case{"GnuWarningAsError", {"--format=gnu", "-Werror", "warned.def"}, header("warned.def"),
             kWarnedGnu + kWarningsAsErrors, 255},
        Case{"GnuWarningsSilenced", {"--format=gnu", "-w", "-Werror", "warned.def"},
             header("warned.def") + kEmptyListing, "", 0},
        Case{"GnuMissing", {"--format=gnu", "missing.def"}, banner(),
             "tarnvell: missing.def: No such file or directory\n", 255},
        Case{"JsonBeforeTheListing", {"--format=json", "sound.def"},
             header("sound.def") + kSoundJson + kSoundListing, "", 0},
        Case{"JsonFault", {"--format=json", "faulty.def"}, header("faulty.def") + kFaultyJson, "", 255},
        Case{"JsonMissing", {"--format=json", "missing.def"}, banner() + kMissingJson, "", 255}),
    [](const testing::TestParamInfo<Case>& test) { return test.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Check, CommandLineRun,
    testing::Values(
        Case{"SoundFilePrintsNothing", {"-c", "sound.def"}, "", "", 0},
        Case{"WarningsAloneAreSound", {"--check", "warned.def"}, "", kWarnedGnu, 0},
        Case{"EveryFileInTurn", {"faulty.def", "-c", "missing.def", "sound.def", "warned.def", "."}, "",
             kFaultyGnu + "tarnvell: missing.def: No such file or directory\n" + kWarnedGnu +
                 "tarnvell: .: Is a directory\n", 255},
        Case{"WarningAsErrorFailsTheCheck", {"-c", "-Werror", "sound.def", "warned.def"}, "",
             kWarnedGnu + kWarningsAsErrors, 255},
        // The line comes once, after the last file's diagnostics.
        Case{"WarningsAsErrorsSaidOnce", {"-c", "-Werror", "warned.def", "faulty.def", "warned.def"}, "",
             kWarnedGnu + kFaultyGnu + kWarnedGnu + kWarningsAsErrors, 255},
        Case{"FaultAloneNoWerrorLine", {"-c", "-Werror", "faulty.def"}, "", kFaultyGnu, 255},
        Case{"OneWarningSilenced", {"-c", "-Werror", "-Wno-not-a-number", "warned.def"}, "", "", 0},
        Case{"AllSilencedAndOneBack", {"-cw", "-Wnot-a-number", "warned.def"}, "", kWarnedGnu, 0},
        Case{"Json", {"-c", "--format=json", "faulty.def", "sound.def", "warned.def", "missing.def"},
             kFaultyJson + kSoundJson + kWarnedJson + kMissingJson, "", 255},
        Case{"JsonWarningAsError", {"-c", "--format=json", "-Werror", "warned.def"},
             json("warned.def", "false,\"diagnostics\":[{\"severity\":\"warning\",\"name\":"
                                "\"not-a-number\",\"message\":\"the value of 'tabs' holds no digit, "
                                "so it is set to 0 (a number is probably missing)\",\"line\":1,"
                                "\"column\":8,\"offset\":7,\"endLine\":1,\"endColumn\":12,"
                                "\"endOffset\":11}]"), kWarningsAsErrors, 255},
        Case{"Classic", {"-c", "--format=classic", "sound.def", "faulty.def", "warned.def", "missing.def"},
             "Definition file:\tfaulty.def\n" + kFaultyClassic + "Definition file not found: missing.def\n", "", 255}),
    [](const testing::TestParamInfo<Case>& test) { return test.param.name; });

const StandardInput kPipedSound{StandardInput::Kind::Pipe, kSound};
const StandardInput kPipedFaulty{StandardInput::Kind::Pipe, kFaulty};
const StandardInput kPipedWarned{StandardInput::Kind::Pipe, kWarned};
const StandardInput kSoundFile{StandardInput::Kind::File, kSound};
std::string renamed(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// "-" is standard input in every mode, called "-" or what --stdin-name gives; any other name
// that is not a regular file is refused as ever.
INSTANTIATE_TEST_SUITE_P(
    StandardInput, CommandLineRun,
    testing::Values(
        Case{"ViewFromAPipe", {"-"}, header("-") + kSoundListing, "", 0, kPipedSound},
        Case{"ViewFromAFile", {"-"}, header("-") + kSoundListing, "", 0, kSoundFile},
        Case{"ViewNamed", {"--stdin-name=lang.def", "-"}, header("lang.def") + kSoundListing, "", 0, kPipedSound},
        Case{"ViewFault", {"-"}, header("-") + kFaultyClassic, "", 255, kPipedFaulty},
        Case{"ViewGnuFault", {"--format=gnu", "-"}, header("-"), renamed(kFaultyGnu, "faulty.def", "-"), 255, kPipedFaulty},
        Case{"ViewJson", {"--format=json", "--stdin-name", "sound.def", "-"},
             header("sound.def") + kSoundJson + kSoundListing, "", 0, kPipedSound},
        Case{"ViewEmpty", {"-"}, header("-") + kEmptyListing, "", 0},
        Case{"CheckSound", {"-c", "-"}, "", "", 0, kPipedSound},
        Case{"CheckFault", {"-c", "-"}, "", renamed(kFaultyGnu, "faulty.def", "-"), 255, kPipedFaulty},
        Case{"CheckNamed", {"-c", "--stdin-name=faulty.def", "-"}, "", kFaultyGnu, 255, kPipedFaulty},
        Case{"CheckNameOnlyForTheInput", {"-c", "--stdin-name=x.def", "warned.def", "-"}, "",
             kWarnedGnu + renamed(kFaultyGnu, "faulty.def", "x.def"), 255, kPipedFaulty},
        Case{"CheckJson", {"-c", "--format=json", "sound.def", "--stdin-name=warned.def", "-"},
             kSoundJson + kWarnedJson, "", 0, kPipedWarned},
        Case{"CheckClassic", {"-c", "--format=classic", "-"},
             "Definition file:\t-\n" + kFaultyClassic, "", 255, kPipedFaulty},
        Case{"DevStdinIsNoRegularFile", {"-c", "/dev/stdin"}, "",
             "tarnvell: /dev/stdin: not a regular file\n", 255, kPipedSound},
        Case{"ViewDevStdin", {"/dev/stdin"}, banner() + "Definition file not found: /dev/stdin", "", 255, kPipedSound},
        Case{"AFileCalledDash", {"-c", "./-"}, "", "tarnvell: ./-: No such file or directory\n", 255, kPipedSound}),
    [](const testing::TestParamInfo<Case>& test) { return test.param.name; });

// A large file from a pipe is read on several threads as a named one is, to the same bytes;
// a fault near its end is found at the same place. The pipe comes in blocking mode and, as
// some editors hand it over, in non-blocking mode.
TEST(CommandLineRun, LargeInputFromAPipeOnSeveralThreads) {
  std::string big = bench::generateDefinition(6 << 20, bench::Variant::Mixed, 7);
  for (const std::string& contents : {big, big + "\tstray\n"}) {
    RunResult named = runOnFiles({{"big.def", contents}}, {"-j", "4", "big.def"});
    RunResult piped = runOnFiles({}, {"-j", "4", "--stdin-name=big.def", "-"},
                                 {StandardInput::Kind::Pipe, contents});
    EXPECT_EQ(piped.status, named.status);
    EXPECT_TRUE(piped.output == named.output) << "the outputs differ";
    if (named.status == 0) {
      EXPECT_GT(named.output.size(), contents.size() / 2);
    }
    RunResult checked = runOnFiles({}, {"-c", "-j", "4", "-"}, {StandardInput::Kind::Pipe, contents});
    EXPECT_EQ(checked.status, named.status);
    // A pipe handed over in non-blocking mode is waited on, not taken as ended when it is empty.
    RunResult nonBlocking = runOnFiles({}, {"-j", "4", "--stdin-name=big.def", "-"},
                                       {StandardInput::Kind::Pipe, contents, true});
    EXPECT_TRUE(nonBlocking.output == named.output) << "the outputs differ in non-blocking mode";
  }
}

const std::string kExtra = "' ignored (use --check to check several files)\n";

// Without --check a run shows its first name; each further one gets a line on standard error,
// and the status is the first file's.
INSTANTIATE_TEST_SUITE_P(
    ExtraNames, CommandLineRun,
    testing::Values(
        Case{"OneMore", {"sound.def", "faulty.def"}, header("sound.def") + kSoundListing,
             "tarnvell: extra operand 'faulty.def" + kExtra, 0},
        Case{"SeveralAfterAFault", {"faulty.def", "sound.def", "missing.def"}, header("faulty.def") + kFaultyClassic,
             "tarnvell: extra operand 'sound.def" + kExtra + "tarnvell: extra operand 'missing.def" + kExtra, 255},
        Case{"AfterAMissingFile", {"missing.def", "sound.def"}, banner() + "Definition file not found: missing.def",
             "tarnvell: extra operand 'sound.def" + kExtra, 255},
        Case{"AfterDoubleDash", {"--format=gnu", "sound.def", "--", "-j"}, header("sound.def") + kSoundListing,
             "tarnvell: extra operand '-j" + kExtra, 0},
        Case{"StandardInputSecond", {"sound.def", "-"}, header("sound.def") + kSoundListing,
             "tarnvell: extra operand '-" + kExtra, 0, kPipedFaulty}),
    [](const testing::TestParamInfo<Case>& test) { return test.param.name; });

// -Werror in the classic format: the warnings go to standard error in the gnu form, standard
// output is as without it, and a warning fails the run. Without -Werror no warning is seen.
INSTANTIATE_TEST_SUITE_P(
    ClassicWarningsAsErrors, CommandLineRun,
    testing::Values(
        Case{"View", {"-Werror", "warned.def"}, header("warned.def") + kEmptyListing, kWarnedGnu, 255},
        Case{"ViewWithoutWerror", {"warned.def"}, header("warned.def") + kEmptyListing, "", 0},
        Case{"ViewSoundFile", {"-Werror", "sound.def"}, header("sound.def") + kSoundListing, "", 0},
        Case{"ViewWarningSilenced", {"-Werror", "-Wno-not-a-number", "warned.def"},
             header("warned.def") + kEmptyListing, "", 0},
        Case{"ViewTakenBack", {"-Werror", "-Wno-error", "warned.def"}, header("warned.def") + kEmptyListing, "", 0},
        Case{"ViewWarningThenFault", {"-Werror", "--stdin-name=bad.def", "-"},
             header("bad.def") + "Error in Line 2:Illegal character found.\n\" x\"\n",
             "bad.def:1:8: warning: the value of 'tabs' holds no digit, so it is set to 0 (a number "
             "is probably missing) [-Wnot-a-number]\n     1 | tabs = four\n       |        ^~~~\n", 255,
             {StandardInput::Kind::Pipe, "tabs = four\n x\n"}},
        Case{"Check", {"-c", "--format=classic", "-Werror", "sound.def", "warned.def"}, "", kWarnedGnu, 255},
        Case{"CheckWithoutWerror", {"-c", "--format=classic", "warned.def"}, "", "", 0}),
    [](const testing::TestParamInfo<Case>& test) { return test.param.name; });

TEST(CommandLineRun, CrLfFileInTheGnuForm) {
  RunResult run = runOnFiles({{"crlf.def", "tabs = 4\r\n\tx\r\n"}}, {"-c", "crlf.def"});
  EXPECT_EQ(run.errors,
            "crlf.def:2:1: error: illegal character found: a line may not begin with a tab (blanks "
            "are never skipped at the start of an item)\n     2 | \tx\n       | ^~~~~~~~\n"
            "crlf.def:2:1: note: perhaps remove '\\t'\n     2 | \tx\n       | ^~~~~~~~\n");
  EXPECT_EQ(run.status, 255);
}

// The message of the command "?%", which no part has.
const std::string kNoSuchCommand =
    "unsupported key function: '?' followed by '%'; after '?' may stand '(' or '[' (a part "
    "begins), '/' (the next alternative), ')' or ']' (a part ends), '.' (the statement ends), '$' "
    "or '*' (a wildcard), a name (an event's actions) or '?' (a literal '?' is written \"??\")";

// Whole runs of the places: the caret under a character after wide ones, and the caret line's
// gutter as wide as line numbers of 5, 6 and 7 digits.
TEST(CommandLineRun, CaretsStandUnderTheirCharacter) {
  const struct {
    std::string file;
    std::string errors;
    std::string json;
  } cases[] = {
      {".\xe6\x97\xa5\xe6\x9c\xac?%?.\n",
       "t.def:1:6: error: " + kNoSuchCommand + "\n     1 | .\xe6\x97\xa5\xe6\x9c\xac?%?.\n       |      ^~\n",
       "\"line\":1,\"column\":6,\"offset\":7"},
      {std::string(99998, '\n') + ".a?%?.\n",
       "t.def:99999:3: error: " + kNoSuchCommand + "\n 99999 | .a?%?.\n       |   ^~\n",
       "\"line\":99999,\"column\":3,\"offset\":100000"},
      {std::string(99999, '\n') + ".a?%?.\n",
       "t.def:100000:3: error: " + kNoSuchCommand + "\n 100000 | .a?%?.\n        |   ^~\n",
       "\"line\":100000,\"column\":3,\"offset\":100001"},
      {std::string(1233333, '\n') + ".\ta?%?.\n",
       "t.def:1233334:10: error: " + kNoSuchCommand + "\n 1233334 | .\ta?%?.\n         |  \t ^~\n",
       "\"line\":1233334,\"column\":10,\"offset\":1233336"},
  };
  for (const auto& c : cases) {
    RunResult run = runOnFiles({{"t.def", c.file}}, {"-c", "t.def"});
    EXPECT_EQ(run.errors, c.errors);
    EXPECT_EQ(run.status, 255);
    run = runOnFiles({{"t.def", c.file}}, {"-c", "--format=json", "t.def"});
    EXPECT_NE(run.output.find(c.json), std::string::npos) << run.output;
  }
}

// --charset=utf-8 asks for the view of a UTF-8 terminal into a pipe too: the listing and the
// pages keep their printable UTF-8, show every other byte as its glyph (the link mark as a
// triangle) and lay the drawing out by columns. --charset=cp437, and no option, leave every
// byte as it is.
TEST(CommandLineRun, TheUtf8ViewIntoAPipe) {
  const std::string file =
      "onelinecomm =\"f\xc3\xbcr\"\nendstatement =\"\x1b\xc2\x9b;\"\n"
      ".gr\xc3\xb6\xc3\x9f" "e?(\xe6\x97\xa5\xe6\x9c\xac?/x?)\xe9?.\n";
  auto listing = [](const std::string& comment, const std::string& end) {
    return "\nString constants:\n=================\n\nString Character: \nOne Line Comment: " + comment +
           "\nStart Comment Block: \nEnd Comment Block: \nEnd Statement: " + end +
           "\nStart Block: \nEnd Block: \nDuplicate Character: \n\nVariables:\n==========\n\ntabs=0\nspaces=0\n";
  };
  RunResult utf8 = runOnFiles({{"t.def", file}}, {"--charset=utf-8", "t.def"});
  EXPECT_EQ(utf8.output, header() + listing("f\xc3\xbcr", "\u2190\u252c\u00a2;") +
                             "\ngr\xc3\xb6\xc3\x9f" "e\u25ba\xe6\x97\xa5\xe6\x9c\xac\u25ba\n      x\u0398\n");
  EXPECT_EQ(utf8.status, 0);
  const std::string raw = header() + listing("f\xc3\xbcr", "\x1b\xc2\x9b;") +
                          "\ngr\xc3\xb6\xc3\x9f" "e\x10\xe6\x97\xa5\xe6\x9c\xac\x10\n        x\xe9\n";
  EXPECT_EQ(runOnFiles({{"t.def", file}}, {"t.def"}).output, raw);
  EXPECT_EQ(runOnFiles({{"t.def", file}}, {"--charset=cp437", "t.def"}).output, raw);
  // The gnu report into a file, in the UTF-8 view: the C1 control (CSI) as the glyphs of its
  // two bytes, though the column counts it as the one character it is.
  RunResult check = runOnFiles({{"t.def", ".\xc2\x9b?%?.\n"}}, {"-c", "--charset=utf-8", "t.def"});
  EXPECT_EQ(check.errors, "t.def:1:3: error: " + kNoSuchCommand + "\n     1 | .\u252c\u00a2?%?.\n       |   ^~\n");
}

TEST(CommandLineRun, NameThatIsNoUtf8InJson) {
  RunResult run = runOnFiles({{"\xff\xc3\xa4.def", kSound}}, {"-c", "--format=json", "\xff\xc3\xa4.def"});
  EXPECT_EQ(run.output, json("\\u00ff\xc3\xa4.def", "true,\"diagnostics\":[],\"statements\":0,"
                                                    "\"events\":1,\"variables\":3"));
  EXPECT_EQ(run.status, 0);
}

// Each warning named by the options is the one the loader gives under that name: -Wno-NAME
// hides exactly it, and -w -WNAME shows it alone.
TEST(CommandLineRun, EachWarningIsSeenByItsName) {
  const std::string everyMistake =
      "tabs = four\nendstatement = \";\"\nvars = depth, unused\n.begin?.x\n.a.\n.b?.\n"
      ".'{' depth+1.\n.'{' depth-1.\n";
  auto shown = [&](const std::vector<std::string>& options) {
    std::vector<std::string> args = options;
    args.insert(args.end(), {"-c", "all.def"});
    RunResult run = runOnFiles({{"all.def", everyMistake}}, args);
    EXPECT_EQ(run.status, 0);
    std::vector<std::string> names;
    for (const WarningName& warning : kWarningNames) {
      if (run.errors.find("[-W" + std::string(warning.name) + "]") != std::string::npos) {
        names.emplace_back(warning.name);
      }
    }
    return names;
  };
  std::vector<std::string> all;
  for (const WarningName& warning : kWarningNames) all.emplace_back(warning.name);
  EXPECT_EQ(shown({}), all);
  for (const WarningName& warning : kWarningNames) {
    std::string name(warning.name);
    std::vector<std::string> others;
    for (const std::string& each : all) {
      if (each != name) others.push_back(each);
    }
    EXPECT_EQ(shown({"-Wno-" + name}), others) << name;
    EXPECT_EQ(shown({"-w", "-W" + name}), std::vector<std::string>{name}) << name;
  }
}

TEST(CommandLineRun, HelpOnStandardOutputWithinEightyColumns) {
  for (const char* option : {"-h", "--help"}) {
    RunResult run = runOnFiles(kFiles, {"faulty.def", option});
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output.rfind("Usage: tarnvell ", 0), 0u) << run.output;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
    for (const char* named : {"--check", "--charset=", "--format=", "--max-errors=", "--jobs=",
                              "-w ", "-WNAME", "-Wno-NAME", "-Werror", "-Wno-error",
                              "--stdin-name=NAME", "--lsp", "--help", "--version", "Exit status",
                              "man tarnvell", "/usr/share/doc/tarnvell/format.md",
                              "docs/format.md"}) {
      EXPECT_NE(run.output.find(named), std::string::npos) << named;
    }
    // It ends as GNU programs' help does: where to report bugs, and the home page.
    EXPECT_NE(run.output.find("\n\nReport bugs to: bugs@tarnvell.org\n"
                              "Tarnvell home page: <https://tarnvell.org/>\n"),
              std::string::npos);
    EXPECT_EQ(run.output.substr(run.output.size() - 44), "Tarnvell home page: <https://tarnvell.org/>\n");
    for (const WarningName& warning : kWarningNames) {
      EXPECT_NE(run.output.find("  " + std::string(warning.name) + " "), std::string::npos) << warning.name;
    }
  }
}

}  // namespace
}  // namespace tarnvell::test
