// Whole runs over keyword statements: the pages a pipe receives after the listing, and every
// fault of the statement syntax with its exact report, in files with LF and CR LF line ends.
#include <gtest/gtest.h>

#include <string>

#include "pattern/pattern_parser.h"
#include "tests/listing_text.h"
#include "tests/runner.h"

namespace tarnvell {
namespace {

using test::header;
using test::runInProcess;
using test::runOnFile;

// Feeds whole definition files to the program and compares what it prints and its exit status. A
// good file gives the header, the listing of settings and variables and then one page per
// statement, with status 0; a faulty one gives the header and a single report, with status 255.
// Most cases go through expectRun, which also repeats the run in process, and several are repeated
// with CR LF line ends to show that the output stays the same. The last two tests push nesting
// depth and statement size.
const std::string kEmptyListing = test::ExpectedListing().text();

std::string withCrLf(const std::string& lf) {
  std::string crlf;
  // Both arms must be std::string for the conditional to have one type. Input must have plain LF
  // ends: an existing CR LF would become CR CR LF.
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return crlf;
}

// Runs the file as the program and in process (over one-byte pieces); both must agree.
void expectRun(const std::string& file, const std::string& output, int status) {
  test::RunResult program = runOnFile(file);
  EXPECT_EQ(program.output, output) << file;
  EXPECT_EQ(program.status, status) << file;
  test::RunResult inProcess = runInProcess(file, 1);
  EXPECT_EQ(inProcess.output, output) << file;
  EXPECT_EQ(inProcess.status, status) << file;
}

TEST(KeywordStatementRun, TheSixLineSampleShowsItsOnePage) {
  const std::string file =
      "' sample\ntabs = 4\nvars = depth\nendstatement =\";\"\n"
      ".begin?[?$?]?depth+1.?.\n.'{' depth+1,put(\"{\").\n";
  test::RunResult run = runOnFile(file);
  EXPECT_EQ(run.status, 0);
  // The counter at the end is depth after one depth+1, hence ?1.
  const std::string page = "\nbegin\x10[<N>]\x10?1\n";
  // Stops here on short output; the subtraction below would otherwise wrap round and make substr
  // throw.
  ASSERT_GE(run.output.size(), page.size());
  EXPECT_EQ(run.output.substr(run.output.size() - page.size()), page);
  EXPECT_NE(run.output.find("End Statement: ;\n"), std::string::npos);
  // Only the name of depth is checked here, not its value.
  EXPECT_NE(run.output.find("tabs=4\nspaces=0\ndepth="), std::string::npos);
  EXPECT_EQ(runOnFile(withCrLf(file)).output, run.output);
}

TEST(KeywordStatementRun, EveryStatementIsAPageInFileOrder) {
  const std::string file = ".abc?.\n.?.\n.a?(b?/c?/d?)?.\n.if?(?$?/(?$)?)then?[else?]?.";
  // An empty statement adds just one newline. Later alternatives line up under the first, with
  // \x10 counting as one column: "a\x10" puts c two columns in, "if\x10" puts the next row three
  // in. The literal is split before b because b is a hex digit and would otherwise join the \x10
  // escape.
  const std::string pages =
      "\nabc\n"
      "\n"
      "\na\x10" "b\x10\n  c\x10\n  d\n"
      "\nif\x10<N>\x10\n   (<N>)then\x10[else]\n";
  expectRun(file, header() + kEmptyListing + pages, 0);
  expectRun(withCrLf(file), header() + kEmptyListing + pages, 0);
}

struct FaultCase {
  const char* file;
  const char* report;  // after the name line
};

// A fault leaves no listing and no pages, even for statements before it, so the report follows the
// header directly.
std::string errorText(const char* report) { return header() + report; }

TEST(KeywordStatementRun, EveryFaultIsReportedFromItsCommand) {
  // The quote runs from the offending command to the end of its line. The same command can give a
  // different error by context: "?<" is an unimplemented function in a statement or an optional
  // part but an unsupported key in a choice. With several parts open, the innermost is named, so
  // ".a?(b?[c." reports the optional part. Byte 255 in the text ends it like the end of the input,
  // and the quote starts after it.
  const FaultCase cases[] = {
      // statement level
      {".a?/b?.\n", "Error in Line 1:Slash ('?/') not allowed outside of Choice Part.\n\"?/b?.\"\n"},
      {".a?)?.\n", "Error in Line 1:Choice Part not started. Use '?(' to start.\n\"?)?.\"\n"},
      {".a?(b?)c?]?.\n", "Error in Line 1:Optional Part not started. Use '?[' to start.\n\"?]?.\"\n"},
      {".a?<x?.\n", "Error in Line 1:Function not impemented.\n\"?<x?.\"\n"},
      {".a?>x?.\n", "Error in Line 1:Function not impemented.\n\"?>x?.\"\n"},
      {".a?#?.\n", "Error in Line 1:Unsoported Key function.\n\"?#?.\"\n"},
      {".a\\qb?.\n", "Error in Line 1:Illegal char after '\\'.use '\\t' , '\\n' , '\\\\' instead.\n\"\\qb?.\"\n"},
      // optional part
      {".a?[b?/c?]?.\n", "Error in Line 1:Slash ('?/') not allowed outside of Choice Part.\n\"?/c?]?.\"\n"},
      {".a?[b?)?]?.\n", "Error in Line 1:Choice Part not started. Use '?(' to start.\n\"?)?]?.\"\n"},
      {".a?[?<?]?.\n", "Error in Line 1:Function not impemented.\n\"?<?]?.\"\n"},
      {".a?[b?(c?)d?.\n", "Error in Line 1:Optional Part not terminated.\n\"?.\"\n"},
      {".a?[b?-?]?.\n", "Error in Line 1:Unsoported Key function.\n\"?-?]?.\"\n"},
      // choice part
      {".a?(b?<?)?.\n", "Error in Line 1:Unsoported Key function.\n\"?<?)?.\"\n"},
      {".a?(b?>?)?.\n", "Error in Line 1:Unsoported Key function.\n\"?>?)?.\"\n"},
      {".a?(b?]?.\n", "Error in Line 1:Choice Part not terminated.\n\"?]?.\"\n"},
      {".a?(b?.\n", "Error in Line 1:Choice Part not terminated.\n\"?.\"\n"},
      {".a?(b\\x?)?.\n", "Error in Line 1:Illegal char after '\\'.use '\\t' , '\\n' , '\\\\' instead.\n\"\\x?)?.\"\n"},
      // the line is the reader's, after the two characters taken
      {"' c\n.a\nb?/c?.\n", "Error in Line 3:Slash ('?/') not allowed outside of Choice Part.\n\"?/c?.\"\n"},
      {".a?\nb?.\n", "Error in Line 2:Unsoported Key function.\n\"?\"\n"},
      // the end of the input where text is gathered: quoted from where the reader stands
      {".abc", "Error in Line 1:General Error.\n\"\"\n"},
      {".abc\n", "Error in Line 2:General Error.\n\"\"\n"},
      {".a?[bc", "Error in Line 1:Optional Part not terminated.\n\"\"\n"},
      {".a?(b?/c\n", "Error in Line 2:Choice Part not terminated.\n\"\"\n"},
      {".a?(b?[c.", "Error in Line 1:Optional Part not terminated.\n\"\"\n"},
      {".a?tabs+1.", "Error in Line 1:General Error.\n\"\"\n"},
      {".a\xFF" "b?.\n", "Error in Line 1:General Error.\n\"b?.\"\n"},
      // "?" or "\" as the last byte: error 2 or 15, quoted from the byte before
      {".a?", "Error in Line 1:Unsoported Key function.\n\"a?\"\n"},
      {".a\\", "Error in Line 1:Illegal char after '\\'.use '\\t' , '\\n' , '\\\\' instead.\n\"a\\\"\n"},
  };
  for (const FaultCase& c : cases) expectRun(c.file, errorText(c.report), 255);
}

TEST(KeywordStatementRun, CrLfFilesQuoteFromTheSameBytes) {
  const FaultCase cases[] = {
      {".a?/b?.\n", "Error in Line 1:Slash ('?/') not allowed outside of Choice Part.\n\"?/b?.\"\n"},
      {"' c\n.a\nb?/c?.\n", "Error in Line 3:Slash ('?/') not allowed outside of Choice Part.\n\"?/c?.\"\n"},
      {".abc\n", "Error in Line 2:General Error.\n\"\"\n"},
      // a "?" or "\" right before the line end: the two bytes backed off are CR and LF
      {".a?\nb?.\n", "Error in Line 2:Unsoported Key function.\n\"\"\n"},
      {".a\\\nb?.\n", "Error in Line 2:Illegal char after '\\'.use '\\t' , '\\n' , '\\\\' instead.\n\"\"\n"},
  };
  // The expected reports keep plain LF; only the input is converted.
  for (const FaultCase& c : cases) expectRun(withCrLf(c.file), errorText(c.report), 255);
}

TEST(KeywordStatementRun, PartsNestAThousandDeepAndNoDeeper) {
  auto nested = [](int depth) {
    std::string open;
    std::string close;
    for (int i = 0; i < depth; ++i) {
      open += i % 2 == 0 ? "?(" : "?[";
      // Inserting at the front makes the innermost part close first: depth 3 gives "?(?[?(" and
      // "?)?]?)".
      close.insert(0, i % 2 == 0 ? "?)" : "?]");
    }
    return std::make_pair(open, close);
  };
  auto [open, close] = nested(kMaxPartDepth);
  test::RunResult deep = runOnFile("." + open + "x" + close + "?.\n");
  EXPECT_EQ(deep.status, 0);
  // Only the header and listing are compared, and the page of the deepest allowed nesting is left
  // unchecked.
  EXPECT_EQ(deep.output.substr(0, header().size() + kEmptyListing.size()),
            header() + kEmptyListing);

  auto [tooOpen, tooClose] = nested(kMaxPartDepth + 1);
  std::string file = "." + tooOpen + "x" + tooClose + "?.\n";
  // The fault is raised at the opener that goes one level too deep, so the quote begins with the
  // last two characters of tooOpen.
  std::string quote = tooOpen.substr(tooOpen.size() - 2) + "x" + tooClose + "?.";
  expectRun(file, header() + "Error in Line 1:General Error.\n\"" + quote + "\"\n", 255);
}

TEST(KeywordStatementRun, AHundredThousandAlternativesAndEventsRun) {
  std::string alternatives = ".?(";
  std::string events = ".";
  for (int i = 0; i < 100000; ++i) {
    // The last alternative closes the choice and the statement instead of adding another "?/".
    alternatives += i + 1 < 100000 ? "a?/" : "a?)?.\n";
    events += "e?tabs+1.";
  }
  events += "?.\n";
  test::RunResult run = runOnFile(alternatives + events);
  EXPECT_EQ(run.status, 0);
  // The alternatives' page ends with its last alternative; the event page is one row.
  EXPECT_NE(run.output.find("\x10\n a\n\ne\x10?1e"), std::string::npos);
  // Each event raises tabs by one from 0 and prints it, so the count passes both 32767 and 65535.
  // A signed 16-bit counter would wrap and print a minus sign here.
  EXPECT_EQ(run.output.find("?-"), std::string::npos);
  // Nine characters: \x10, the question mark, six digits and the newline.
  EXPECT_EQ(run.output.substr(run.output.size() - 9), "\x10?100000\n");
}

}  // namespace
}  // namespace tarnvell
