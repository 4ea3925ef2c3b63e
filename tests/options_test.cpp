// The command line: what each form of an option sets, where the names are, and every
// complaint, word for word.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/options.h"

namespace tarnvell::test {
namespace {

// Each test hands its arguments to this helper, which lays them out as main would get them, and
// then checks the fields or the error text of the CommandLine that comes back. The program name
// goes in front as argv[0] and a null pointer ends the array, though the count passed leaves that
// null out. The pointers lead into the strings of args, so args must not change once they are
// taken. The last argument, 6, is the number of jobs that holds when no option gives one.
CommandLine parse(std::vector<std::string> args) {
  args.insert(args.begin(), "tarnvell");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  return parseCommandLine(static_cast<int>(args.size()), argv.data(), 6);
}

// The result is dereferenced unchecked, so the name must be one that warningIndex knows.
std::size_t warning(std::string_view name) { return *warningIndex(name); }

TEST(Options, NamesAndOptionsInAnyOrder) {
  // The "--" ends the options: the "-c" and "--help" after it are names, so check is set by the
  // first "-c" alone and help stays off.
  CommandLine line = parse({"a.def", "-c", "b.def", "--format=json", "--", "-c", "--help"});
  ASSERT_TRUE(line.ok()) << line.error;
  EXPECT_TRUE(line.options.check);
  EXPECT_FALSE(line.options.help);
  EXPECT_EQ(line.options.format, ReportFormat::Json);
  EXPECT_EQ(line.options.names, (std::vector<std::string>{"a.def", "b.def", "-c", "--help"}));
  // A lone "-" is a name.
  EXPECT_EQ(parse({"-"}).options.names, std::vector<std::string>{"-"});
}

TEST(Options, FormatDefaultsToClassicAndToGnuWithCheck) {
  EXPECT_EQ(parse({"a"}).options.format, ReportFormat::Classic);
  EXPECT_EQ(parse({"-c", "a"}).options.format, ReportFormat::Gnu);
  // A format given outright holds even when "-c" comes after it, so the default can be settled
  // only once all arguments are read.
  EXPECT_EQ(parse({"--format=classic", "-c", "a"}).options.format, ReportFormat::Classic);
  EXPECT_EQ(parse({"--format", "gnu", "a"}).options.format, ReportFormat::Gnu);
  EXPECT_EQ(parse({"--form=json", "a"}).options.format, ReportFormat::Json);  // abbreviated
}

TEST(Options, Charset) {
  EXPECT_EQ(parse({"a"}).options.charset, Charset::Auto);
  EXPECT_EQ(parse({"--charset=utf-8", "a"}).options.charset, Charset::Utf8);
  // The value is matched whatever its case.
  EXPECT_EQ(parse({"--charset", "UTF-8", "a"}).options.charset, Charset::Utf8);
  EXPECT_EQ(parse({"--charset=cp437", "a"}).options.charset, Charset::Cp437);
}

// Numbers out of range are brought into it, not refused: 0 becomes 1, and both 1000 and a number
// too large for 64 bits become kMaxJobs.
TEST(Options, Jobs) {
  struct Case {
    std::vector<std::string> args;
    int jobs;
  } cases[] = {
      {{}, 6},  {{"-j", "3"}, 3},  {{"-j3"}, 3},     {{"--jobs=0"}, 1},
      {{"--jobs", "1"}, 1}, {{"-j", "1000"}, kMaxJobs}, {{"-j", "99999999999999999999"}, kMaxJobs},
  };
  for (const Case& c : cases) {
    CommandLine line = parse(c.args);
    ASSERT_TRUE(line.ok()) << line.error;
    // The row without arguments has no last one to show, and back() on an empty vector is
    // undefined.
    EXPECT_EQ(line.options.jobs, c.jobs) << (c.args.empty() ? "" : c.args.back());
  }
  // The default depends on the machine, so only its bounds can be checked.
  int cpus = defaultJobs();
  EXPECT_GE(cpus, 1);
  EXPECT_LE(cpus, 8);
}

TEST(Options, WarningsInTheOrderGiven) {
  Options plain = parse({}).options;
  EXPECT_TRUE(plain.anyWarningShown());
  for (bool shown : plain.warningShown) EXPECT_TRUE(shown);
  EXPECT_FALSE(plain.warningsAsErrors);

  Options some = parse({"-Wno-unused-variable", "-Werror", "-Wno-duplicate-event"}).options;
  EXPECT_FALSE(some.warningShown[warning("unused-variable")]);
  EXPECT_FALSE(some.warningShown[warning("duplicate-event")]);
  EXPECT_TRUE(some.warningShown[warning("swallowed-item")]);
  EXPECT_TRUE(some.warningsAsErrors);

  Options silenced = parse({"-w"}).options;
  EXPECT_FALSE(silenced.anyWarningShown());

  // "not-a-number" begins with "no" but not with "no-", so it must turn that warning on, not be
  // read as a negation. Coming after "-w", it is the only one shown.
  Options oneBack = parse({"-w", "-Wnot-a-number"}).options;
  for (std::size_t i = 0; i < kWarningCount; ++i) {
    EXPECT_EQ(oneBack.warningShown[i], i == warning("not-a-number")) << kWarningNames[i].name;
  }
  // The later of the two wins.
  EXPECT_FALSE(parse({"-Werror", "-Wno-error"}).options.warningsAsErrors);
}

TEST(Options, HelpVersionAndLsp) {
  EXPECT_TRUE(parse({"-h"}).options.help);
  EXPECT_TRUE(parse({"x", "--help"}).options.help);
  EXPECT_TRUE(parse({"-V"}).options.version);
  EXPECT_TRUE(parse({"--version"}).options.version);
  EXPECT_TRUE(parse({"--lsp"}).options.lsp);
  // --check with --help needs no name: the help is all that is done.
  EXPECT_TRUE(parse({"-c", "-h"}).ok());
}

// In a cluster such as "-cx" only the letter at fault is named. "-j" takes the next argument even
// if it starts with a dash, so "-1" is a bad number, not an unknown option. Warning names must be
// given in full, unlike long options, so "-Wunused" is unknown.
TEST(Options, Complaints) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--frob"}, "unrecognized option '--frob'"},
      {{"a", "--frob=3"}, "unrecognized option '--frob=3'"},
      {{"-x"}, "invalid option -- 'x'"},
      {{"-cx", "a"}, "invalid option -- 'x'"},
      {{"--check", "-qc", "a"}, "invalid option -- 'q'"},
      {{"--check=yes", "a"}, "option '--check' doesn't allow an argument"},
      {{"--help=1"}, "option '--help' doesn't allow an argument"},
      {{"-j"}, "option requires an argument -- 'j'"},
      {{"-W"}, "option requires an argument -- 'W'"},
      {{"a", "--jobs"}, "option '--jobs' requires an argument"},
      {{"--format"}, "option '--format' requires an argument"},
      {{"-j", "two"}, "invalid number of jobs 'two'"},
      {{"-j", "-1"}, "invalid number of jobs '-1'"},
      {{"-j", "4x"}, "invalid number of jobs '4x'"},
      {{"-j", ""}, "invalid number of jobs ''"},
      {{"--format=xml"}, "invalid format 'xml' (use classic, gnu, json or sarif)"},
      {{"--charset=latin1"}, "invalid charset 'latin1' (use utf-8 or cp437)"},
      {{"--charset"}, "option '--charset' requires an argument"},
      {{"-Wunused"}, "unknown warning option '-Wunused'"},
      {{"-Wno-frob"}, "unknown warning option '-Wno-frob'"},
      {{"-c"}, "--check needs the name of at least one file"},
      {{"--check", "--format=json"}, "--check needs the name of at least one file"},
  };
  for (const Case& c : cases) {
    // Every row needs at least one argument, as front() labels a failure.
    EXPECT_EQ(parse(c.args).error, c.error) << c.args.front();
  }
}

}  // namespace
}  // namespace tarnvell::test
