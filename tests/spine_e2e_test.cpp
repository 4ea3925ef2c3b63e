// The whole program on small files: the command line, the loader's items, its reports and the
// listing, compared byte for byte with the exit status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <unistd.h>

#include "tests/listing_text.h"
#include "tests/runner.h"

namespace tarnvell::test {
namespace {

// Runs the built program on command lines and small files and compares its whole output and exit
// status. The command-line tests pass their arguments straight to runProgram, mostly with names
// that must be refused. The WholeFile cases put their text into t.def, run the program on it, and
// then repeat the check in this process with the text handed out in small pieces. Inputs made of
// comments, empty lines and carriage returns end in the empty listing kept here.
const std::string kEmptyListing = ExpectedListing().text();

// The quote is the rest of the line from the character that was refused, without its line end:
// illegal(2, "?abc") for a second line "?abc".
std::string illegal(int line, const std::string& quote) {
  return "Error in Line " + std::to_string(line) + ":Illegal character found.\n\"" + quote + "\"\n";
}

TEST(CommandLine, NoArgumentWritesBannerAndUsage) {
  RunResult run = runProgram({});
  EXPECT_EQ(run.output,
            banner() + "Usage: TARNVELL <def-file>\n       \n\t   def-file    name of the "
                       "definition file to check\n\n");
  EXPECT_EQ(run.status, 0);
}

// A file under /proc reports the size 0; it is read to its real end all the same.
TEST(CommandLine, AFileThatReportsNoSizeIsReadToItsEnd) {
  RunResult run = runProgram({"/proc/self/cmdline"});
  std::string cmdline = std::string(TARNVELL_BINARY) + '\0' + "/proc/self/cmdline" + '\0';
  EXPECT_EQ(run.output, header("/proc/self/cmdline") + illegal(1, cmdline));
  EXPECT_EQ(run.status, 255);
}

TEST(CommandLine, MissingFileIsReportedWithoutNewline) {
  RunResult run = runProgram({"no-such.def"});
  EXPECT_EQ(run.output, banner() + "Definition file not found: no-such.def");
  EXPECT_EQ(run.status, 255);
}

TEST(CommandLine, NamesThatAreNotRegularFilesAreNotFound) {
  // Reading /dev/zero would never end, so it has to be refused before its contents are read.
  for (const char* name : {".", "/dev/null", "/dev/zero"}) {
    RunResult run = runProgram({name});
    EXPECT_EQ(run.output, banner() + "Definition file not found: " + name) << name;
    EXPECT_EQ(run.status, 255) << name;
  }
}

TEST(CommandLine, OnlyTheFirstArgumentIsUsed) {
  RunResult run = runProgram({"no-such.def", "other.def", "third.def"});
  EXPECT_EQ(run.output, banner() + "Definition file not found: no-such.def");
  EXPECT_EQ(run.status, 255);
}

TEST(CommandLine, FifoIsRefusedWithoutHanging) {
  // A fifo with no writer would block a plain open for ever.
  std::string folder = "/tmp/tarnvell-fifo-" + std::to_string(getpid());
  // The fifo must exist for the test to mean anything: a name that is missing gives the same
  // report.
  ASSERT_EQ(std::system(("mkdir -p " + folder + " && mkfifo " + folder + "/f").c_str()), 0);
  RunResult run = runProgram({folder + "/f"});
  EXPECT_EQ(run.output, banner() + "Definition file not found: " + folder + "/f");
  EXPECT_EQ(run.status, 255);
  std::system(("rm -rf " + folder).c_str());
}

struct Case {
  const char* name;
  std::string input;
  std::string expected;  // after the header
  int status;
};
// Shown by its name when a case fails.
void PrintTo(const Case& c, std::ostream* to) { *to << c.name; }

class WholeFile : public testing::TestWithParam<Case> {};

TEST_P(WholeFile, OutputAndStatus) {
  const Case& c = GetParam();
  RunResult run = runOnFile(c.input);
  EXPECT_EQ(run.output, header() + c.expected);
  EXPECT_EQ(run.status, c.status);
  // The in-process run over memory in small pieces sees exactly the same.
  for (std::size_t piece : {1, 3, 7}) {
    RunResult inProcess = runInProcess(c.input, piece);
    EXPECT_EQ(inProcess.output, header() + c.expected) << "piece " << piece;
    EXPECT_EQ(inProcess.status, c.status) << "piece " << piece;
  }
}

std::string lines(int count, const std::string& line) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line;
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Loader, WholeFile,
    testing::Values(
        Case{"EmptyFile", "", kEmptyListing, 0},
        Case{"CommentsAndEmptyLines", "' one\n\n' two\n\n", kEmptyListing, 0},
        Case{"LastCommentWithoutNewline", "' one\n' two", kEmptyListing, 0},
        Case{"CrLfComments", "' one\r\n\r\n' two\r\n", kEmptyListing, 0},
        Case{"StrayCarriageReturnsAtTheEnd", "' one\n\r\r", kEmptyListing, 0},
        Case{"CarriageReturnsAlone", "\r\r\r", kEmptyListing, 0},
        Case{"Byte255InComment", "' \xff x\n", kEmptyListing, 0},
        Case{"LineStartingWithBlank", "' ok\n x = 1\n", illegal(2, " x = 1"), 255},
        Case{"LineOfTabsAlone", "\n\t\t\n", illegal(2, "\t\t"), 255},
        Case{"MinusInCrLfFile", "-\r\n", illegal(1, "-"), 255},
        Case{"QuestionMark", "\n?abc\n", illegal(2, "?abc"), 255},
        Case{"ByteZeroKeptInQuote", std::string("\0a\0b\n", 5), illegal(1, std::string("\0a\0b", 4)), 255},
        Case{"LongQuotedLine", " " + std::string(1000, 'q') + "\nnext\n",
             illegal(1, " " + std::string(1000, 'q')), 255},
        Case{"CtrlZBeforeTheEnd", "' c\n\x1a rest\n", illegal(2, ""), 255},
        Case{"CtrlZAsLastByte", "' c\n\x1a", illegal(2, ""), 255},
        Case{"CtrlZInsideComment", "' abc\x1axyz\n", illegal(1, "c"), 255},
        Case{"TrueLineNumberPast16Bits", lines(69999, "'\n") + " bad\n", illegal(70000, " bad"), 255}),
    [](const testing::TestParamInfo<Case>& test) { return test.param.name; });

}  // namespace
}  // namespace tarnvell::test
