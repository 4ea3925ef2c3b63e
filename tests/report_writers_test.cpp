// The gnu and json writers over hand-made faults and warnings, and the UTF-8 rule they share.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/output_sink.h"
#include "console/utf8_text.h"
#include "diag/classic_report.h"
#include "diag/gnu_report.h"
#include "diag/json_report.h"
#include "diag/plain_message.h"

namespace tarnvell::test {
namespace {

// Index, column and offset are set independently and nothing here checks that they agree: `index`
// counts bytes from 0 in the line, `column` counts display columns from 1, `offset` counts bytes
// in the whole file. With "\tif(d" the 'd' has index 4 but column 12, as the tab fills columns 1
// to 8.
Place placeAt(std::string sourceLine, std::size_t index, std::int64_t line, std::int64_t column,
              std::uint64_t offset) {
  Place place;
  place.sourceLine = std::move(sourceLine);
  place.indexInLine = index;
  place.line = line;
  place.column = column;
  place.offset = offset;
  return place;
}

// Leaves the classic fields, notes, fix-its and `plain` at their defaults, so a test that needs
// them sets them on the result. `cause` picks a more exact message for codes that cover several
// situations.
Fault faultAt(ErrorCode code, Place place, FaultCause cause = FaultCause::None) {
  Fault fault;
  fault.code = code;
  fault.cause = cause;
  fault.place = std::move(place);
  return fault;
}

// `name` is the short identifier that the gnu form shows after "-W" in brackets and the json form
// gives as "name"; `message` is the text for the reader.
Warning warningAt(std::string name, std::string message, Place place) {
  Warning warning;
  warning.name = std::move(name);
  warning.message = std::move(message);
  warning.place = std::move(place);
  return warning;
}

// Runs a writer against a sink that collects into a string. `text` is declared before the sink so
// that it outlives it, since the sink is given its address.
std::string written(const std::function<void(OutputSink&)>& write) {
  std::string text;
  OutputSink sink(-1);
  sink.captureInto(&text);
  write(sink);
  // Must come before the return: the result is formed before the sink is destroyed, so output
  // still held back at that point would be missing from it.
  sink.flush();
  return text;
}

TEST(Utf8Sequence, WellFormedSequencesOnly) {
  struct Case {
    std::string text;
    // Length in bytes of the sequence that starts the text, or 0 when no well-formed one starts
    // there.
    std::size_t length;
  } cases[] = {
      {"a", 1},
      {"\xc3\xa4", 2},
      {"\xe2\x82\xac", 3},
      {"\xf0\x9f\x98\x80", 4},
      {"\xf4\x8f\xbf\xbf", 4},  // U+10FFFF
      {"\x80", 0},              // a continuation byte alone
      {"\xc0\x80", 0},          // overlong
      {"\xc1\xbf", 0},
      {"\xe0\x80\x80", 0},      // overlong
      {"\xed\xa0\x80", 0},      // a surrogate
      {"\xf0\x80\x80\x80", 0},  // overlong
      {"\xf4\x90\x80\x80", 0},  // past U+10FFFF
      {"\xf5\x80\x80\x80", 0},
      {"\xe2\x82", 0},          // cut short
      {"\xe2\x28\xac", 0},      // a second byte that continues nothing
      {"\xff", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(utf8SequenceLength(c.text, 0), c.length) << c.text;
}

TEST(CaretPadding, TabsStayAndEachCharacterTakesItsWidth) {
  struct Case {
    std::string line;
    // A byte index into the line, not a count of characters: the '!' after a two-byte and a
    // three-byte character has index 5, yet needs only two columns of padding.
    std::size_t index;
    std::string padding;
  } cases[] = {
      {"abc", 2, "  "},
      {"\tx\ty", 3, "\t \t"},
      {"\xc3\xa4\xe2\x82\xac!", 5, "  "},          // two narrow characters of five bytes
      {"\xe6\x97\xa5\xe6\x9c\xac?", 6, "    "},  // two wide ones
      {"\xef\xbc\xa1x", 3, "  "},                 // a fullwidth letter
      {"e\xcc\x81x", 3, " "},                      // a combining acute accent takes none
      {"a\xe2\x80\x8b" "b", 4, " "},                // nor a zero-width space
      {"\xe2\x82\xac", 2, "  "},                   // a cut sequence counts its bytes
      {"\xc2\x9b!", 2, " "},                       // a C1 control is one column
      {"\xff\xfe!", 2, "  "},                      // stray bytes count one each
      {"ab", 2, "  "},                             // just after the line's end
      {"ab", 9, "  "},
  };
  // Tabs are copied rather than turned into spaces, so the caret line expands them exactly as the
  // quoted line above it does: "\tx\ty" at 3 gives tab, space, tab. An index past the end is held
  // to the line's length, so "ab" at 9 pads the same two columns as at 2.
  for (const Case& c : cases) EXPECT_EQ(caretPadding(c.line, c.index), c.padding) << c.line;
}

TEST(ClassicReport, BothFormsLineZeroAndNoQuote) {
  struct Case {
    bool textForm;
    std::int64_t line;
    // Kept apart from `quote` because an empty quote is still written, as a line of two quotation
    // marks, while an unquoted fault has no such line.
    bool quoted;
    std::string quote;
    std::string written;
  } cases[] = {
      {false, 12, true, " x = 1", "Error in Line 12:Illegal character found.\n\" x = 1\"\n"},
      {true, 40, true, "", "Error in Line 40: Illegal character found.\n\"\"\n"},
      {true, 0, false, "", "Illegal character found.\n"},
      {false, 0, true, "q", "Illegal character found.\n\"q\"\n"},
  };
  for (const Case& c : cases) {
    Fault fault = faultAt(err::IllegalCharacter, placeAt("", 0, 5, 1, 0));
    fault.textForm = c.textForm;
    fault.classicLine = c.line;
    fault.quoted = c.quoted;
    fault.quote = c.quote;
    EXPECT_EQ(written([&](OutputSink& s) { writeClassicReport(s, fault); }), c.written);
  }
}

TEST(GnuReport, FaultWarningAndOpenError) {
  // The padding under the quoted line is the tab and three spaces for "if(", which puts the caret
  // under the 'd' at index 4.
  Fault fault = faultAt(err::UnknownVariable, placeAt("\tif(d\xc3\xa4pth>0)<>", 4, 27, 12, 300));
  EXPECT_EQ(written([&](OutputSink& s) { writeGnuFault(s, "lang.def", fault); }),
            "lang.def:27:12: error: unknown variable name\n"
            "    27 | \tif(d\xc3\xa4pth>0)<>\n"
            "       | \t   ^\n");

  Warning warning =
      warningAt("unused-variable", "the variable 'count' is never used", placeAt("vars = count", 7, 3, 8, 40));
  // The mark runs under the whole word: a caret and four tildes for the five letters of "count",
  // starting at index 7, which without tabs is column 8.
  EXPECT_EQ(written([&](OutputSink& s) { writeGnuWarning(s, "a.def", warning); }),
            "a.def:3:8: warning: the variable 'count' is never used [-Wunused-variable]\n"
            "     3 | vars = count\n"
            "       |        ^~~~~\n");

  // An open error has no place, so its line begins with the program's name instead of a line and
  // column, and quotes no source.
  Diagnostics missing;
  missing.openError = "No such file or directory";
  EXPECT_EQ(written([&](OutputSink& s) { writeGnuDiagnostics(s, "gone.def", missing); }),
            "tarnvell: gone.def: No such file or directory\n");
}

// A name with a line feed or another control character cannot break a report's line: it is
// escaped, in every line that names the file.
TEST(GnuReport, ControlCharactersOfTheNameAreEscaped) {
  Fault fault = faultAt(err::IllegalCharacter, placeAt("?", 0, 1, 1, 0));
  // The note makes the writer name the file a second time, so the expected text has the escaped
  // name at the head of both diagnostics.
  fault.notes.push_back({"here", placeAt("?", 0, 1, 1, 0)});
  const std::string name = "a\nb.def:9:9: error: fake\t\r\x1b[2J\x7f\xc2\x9b\xc3\xa4\xff";
  // The C1 control c2 9b comes out as two byte escapes, while the well-formed c3 a4 and the stray
  // ff pass through. A tab is escaped here, unlike one in a quoted source line, which stays for
  // the alignment.
  const std::string shown = "a\\nb.def:9:9: error: fake\\t\\r\\x1b[2J\\x7f\\xc2\\x9b\xc3\xa4\xff";
  EXPECT_EQ(written([&](OutputSink& s) { writeGnuFault(s, name, fault); }),
            shown + ":1:1: error: illegal character found\n     1 | ?\n       | ^\n" + shown +
                ":1:1: note: here\n     1 | ?\n       | ^\n");
  Diagnostics missing;
  missing.openError = "No such file or directory";
  EXPECT_EQ(written([&](OutputSink& s) { writeGnuDiagnostics(s, name, missing); }),
            "tarnvell: " + shown + ": No such file or directory\n");
}

// On a terminal the caret stands under its character as the terminal shows the line: past a
// mark in a UTF-8 view, past a glyph a byte in another; into a pipe the line is as written.
TEST(GnuReport, TheCaretFollowsTheLineAsTheTerminalShowsIt) {
  // Index 7 is the '?': one byte for 'a', three for U+202E, two for U+00E4 and one for the tab.
  Fault fault = faultAt(err::IllegalCharacter, placeAt("a\u202e\u00e4\t?", 7, 1, 12, 7));
  auto report = [&](bool utf8, bool terminal) {
    return written([&](OutputSink& s) {
      s.setUtf8(utf8);
      s.setTerminal(terminal);
      writeGnuFault(s, "t.def", fault);
    });
  };
  // The same for all four views: the column comes from the place as given, and only the quoted
  // line and the caret's padding depend on the sink.
  const std::string head = "t.def:1:12: error: illegal character found\n     1 | ";
  // Two spaces before the tab, for 'a' and U+00E4; the invisible U+202E takes no column.
  EXPECT_EQ(report(false, false), head + "a\u202e\u00e4\t?\n       |   \t^\n");
  // Ten spaces before the tab: 'a', the eight characters of the mark "<U+202E>", and U+00E4. The
  // next check shows that the UTF-8 setting alone is enough to bring in the mark.
  EXPECT_EQ(report(true, true), head + "a<U+202E>\u00e4\t?\n       |           \t^\n");
  EXPECT_EQ(report(true, false), head + "a<U+202E>\u00e4\t?\n       |           \t^\n");
  // Without UTF-8 the terminal shows one glyph for each byte, here those of code page 437: three
  // for U+202E and two for U+00E4, so with 'a' the padding is six columns.
  EXPECT_EQ(report(false, true), head + "a\u0393\u00c7\u00ab\u251c\u00f1\t?\n       |       \t^\n");
}

// Json on a terminal: an invisible character is written as its \u escape (with a UTF-8
// view), every character past ASCII (without); the document means the same.
TEST(JsonReport, OnATerminalNothingInvisibleIsWrittenAsItIs) {
  const std::string json = "{\"file\":\"a\u202e\u00e4\U000e0041\\u0001\"}";
  EXPECT_EQ(jsonForTerminal(json, true), "{\"file\":\"a\\u202e\u00e4\\udb40\\udc41\\u0001\"}");
  EXPECT_EQ(jsonForTerminal(json, false), "{\"file\":\"a\\u202e\\u00e4\\udb40\\udc41\\u0001\"}");
}

// The caret line's gutter is as wide as the line number's, so the caret stands under its
// character for line numbers of any length.
TEST(GnuReport, TheGutterFollowsTheLineNumbersWidth) {
  // Numbers are padded to five places, so 99999 is the last that fits and 100000 the first that
  // widens the gutter, by one column on both lines.
  struct Case {
    std::int64_t line;
    const char* written;
  } cases[] = {
      {99999, "t.def:99999:3: error: unsupported key function\n"
              " 99999 | .a?%?.\n"
              "       |   ^~\n"},
      {100000, "t.def:100000:3: error: unsupported key function\n"
               " 100000 | .a?%?.\n"
               "        |   ^~\n"},
      {1234567, "t.def:1234567:3: error: unsupported key function\n"
                " 1234567 | .a?%?.\n"
                "         |   ^~\n"},
  };
  for (const Case& c : cases) {
    Fault fault = faultAt(err::UnsupportedKeyFunction, placeAt(".a?%?.", 2, c.line, 3, 0));
    EXPECT_EQ(written([&](OutputSink& s) { writeGnuFault(s, "t.def", fault); }), c.written);
  }
}

TEST(GnuReport, FaultAtTheEndOfTheFileAndOnALongLineNumber) {
  // The input ends inside a statement: the place is just after the last character.
  Fault end = faultAt(err::General, placeAt(".a?(b", 5, 123456, 6, 999), FaultCause::EndInsideStatement);
  // Index 5 equals the length of ".a?(b", so the padding covers the whole line and the caret falls
  // one column after it.
  EXPECT_EQ(written([&](OutputSink& s) { writeGnuFault(s, "t.def", end); }),
            "t.def:123456:6: error: the file ends inside a keyword statement\n"
            " 123456 | .a?(b\n"
            "        |      ^\n");
  // A file that ends in a line feed: the place is on the empty line after it.
  Fault afterLastLine = faultAt(err::OptionalNotTerminated, placeAt("", 0, 4, 1, 20));
  // Even an empty source line is printed, with the space after its bar, and the caret stands in
  // the first column.
  EXPECT_EQ(written([&](OutputSink& s) { writeGnuFault(s, "t.def", afterLastLine); }),
            "t.def:4:1: error: optional part not terminated\n"
            "     4 | \n"
            "       | ^\n");
}

TEST(GnuReport, WarningsComeBeforeTheFault) {
  Diagnostics found;
  // This warning also lies earlier in the file than the fault. One placed after a fault is written
  // after it, as the warning of `notedAndFixed` shows.
  found.warnings.push_back(warningAt("not-a-number", "no digit", placeAt("tabs = x", 7, 1, 8, 7)));
  found.fault = faultAt(err::EqualsExpected, placeAt("b", 1, 2, 2, 10));
  EXPECT_EQ(written([&](OutputSink& s) { writeGnuDiagnostics(s, "t.def", found); }),
            "t.def:1:8: warning: no digit [-Wnot-a-number]\n"
            "     1 | tabs = x\n"
            "       |        ^\n"
            "t.def:2:2: error: '=' expected\n"
            "     2 | b\n"
            "       |  ^\n");
}

// A fault with a fix-it and a note, a warning between two faults: the lines the gnu report
// adds, and the json members, in file order.
Diagnostics notedAndFixed() {
  // The three diagnostics sit in three separate members, `fault`, `warnings` and `furtherFaults`,
  // at offsets 8, 18 and 20, so a writer has to merge them by place to get file order.
  Diagnostics found;
  found.fault = faultAt(err::ChoiceNotTerminated, placeAt(".a?(b?/c?.", 8, 1, 9, 8));
  // A fix-it holds the offset, the number of bytes to replace, the replacement and the text now
  // there. Length 0 means an insertion, an empty replacement a removal, and anything else a
  // replacement.
  found.fault->fixIts.push_back({8, 0, "?)", ""});
  found.fault->notes.push_back({"the choice part began here", placeAt(".a?(b?/c?.", 2, 1, 3, 2)});
  found.warnings.push_back(warningAt("not-a-number", "no digit", placeAt("tabs = x", 7, 2, 8, 18)));
  found.warnings.back().fixIts.push_back({18, 1, "", "x"});
  Fault later = faultAt(err::UnknownVariable, placeAt("tabz =\t4", 0, 3, 1, 20), FaultCause::UnknownSetting);
  // When set, `plain` is written in place of the general message for the code and cause, which
  // could not name the word or suggest a near one.
  later.plain = "unknown name 'tabz': neither a setting keyword nor a variable (did you mean 'tabs'?)";
  later.fixIts.push_back({20, 4, "tabs", "tabz"});
  later.fixIts.push_back({25, 1, "\t", "\t"});
  later.fixIts.back().line = 3;  // not at the caret: the line says where
  later.fixIts.back().column = 7;
  found.furtherFaults.push_back(std::move(later));
  return found;
}

TEST(GnuReport, FixItsAndNotesFollowTheirDiagnosticInFileOrder) {
  // Within a diagnostic the fix-its come before the notes. A tab in a fix-it is written as \t so
  // that it can be seen, and the position is added only to the fix-it that was given a line of its
  // own.
  EXPECT_EQ(written([&](OutputSink& s) { writeGnuDiagnostics(s, "t.def", notedAndFixed()); }),
            "t.def:1:9: error: choice part not terminated\n"
            "     1 | .a?(b?/c?.\n"
            "       |         ^~\n"
            "fix-it: insert '?)'\n"
            "t.def:1:3: note: the choice part began here\n"
            "     1 | .a?(b?/c?.\n"
            "       |   ^~\n"
            "t.def:2:8: warning: no digit [-Wnot-a-number]\n"
            "     2 | tabs = x\n"
            "       |        ^\n"
            "fix-it: remove 'x'\n"
            "t.def:3:1: error: unknown name 'tabz': neither a setting keyword nor a variable (did "
            "you mean 'tabs'?)\n"
            "     3 | tabz =\t4\n"
            "       | ^~~~\n"
            "fix-it: replace 'tabz' with 'tabs'\n"
            "fix-it: replace '\\t' with '\\t' at 3:7\n");
}

TEST(JsonReport, NotesAndFixItsOnlyWhereThereAreAny) {
  // End positions are exclusive: the first fault covers two bytes, so column 9 ends at 11 and
  // offset 8 at 10. Here the notes precede the fix-its, and a fix-it is located by offset and
  // length alone.
  EXPECT_EQ(jsonReportLine("t.def", notedAndFixed(), nullptr),
            "{\"file\":\"t.def\",\"sound\":false,\"diagnostics\":["
            "{\"severity\":\"error\",\"code\":5,\"message\":\"choice part not terminated\","
            "\"line\":1,\"column\":9,\"offset\":8,"
            "\"notes\":[{\"message\":\"the choice part began here\",\"line\":1,\"column\":3,\"offset\":2,"
            "\"endLine\":1,\"endColumn\":5,\"endOffset\":4}],"
            "\"fixits\":[{\"offset\":8,\"length\":0,\"replacement\":\"?)\",\"applicability\":\"maybe-incorrect\"}],"
            "\"endLine\":1,\"endColumn\":11,\"endOffset\":10},"
            "{\"severity\":\"warning\",\"name\":\"not-a-number\",\"message\":\"no digit\","
            "\"line\":2,\"column\":8,\"offset\":18,"
            "\"fixits\":[{\"offset\":18,\"length\":1,\"replacement\":\"\",\"applicability\":\"maybe-incorrect\"}],"
            "\"endLine\":2,\"endColumn\":9,\"endOffset\":19},"
            "{\"severity\":\"error\",\"code\":8,\"message\":\"unknown name 'tabz': neither a "
            "setting keyword nor a variable (did you mean 'tabs'?)\",\"line\":3,\"column\":1,"
            "\"offset\":20,\"fixits\":[{\"offset\":20,\"length\":4,\"replacement\":\"tabs\","
            "\"applicability\":\"maybe-incorrect\"},{\"offset\":25,\"length\":1,\"replacement\":\"\\t\","
            "\"applicability\":\"maybe-incorrect\"}],\"endLine\":3,\"endColumn\":5,\"endOffset\":24}]}\n");
}

TEST(JsonReport, SoundFileWithItsCounts) {
  // In order: statements, events, variables. Passing them adds the three count members; the tests
  // that pass null expect none.
  DefinitionCounts counts{3, 2, 5};
  EXPECT_EQ(jsonReportLine("t.def", Diagnostics{}, &counts),
            "{\"file\":\"t.def\",\"sound\":true,\"diagnostics\":[],\"statements\":3,\"events\":2,"
            "\"variables\":5}\n");
}

TEST(JsonReport, WarningThenFaultAndNoCounts) {
  Diagnostics found;
  found.warnings.push_back(warningAt("duplicate-event", "a second event for 'x'", placeAt(".'x' a+1.", 0, 4, 1, 31)));
  found.fault = faultAt(err::IllegalEscape, placeAt(".a\\q?.", 3, 6, 4, 50));
  // The backslashes are doubled twice, once for json and once for the C++ literal, so four of them
  // here stand for one in the message.
  EXPECT_EQ(jsonReportLine("t.def", found, nullptr),
            "{\"file\":\"t.def\",\"sound\":false,\"diagnostics\":["
            "{\"severity\":\"warning\",\"name\":\"duplicate-event\",\"message\":\"a second event for 'x'\","
            "\"line\":4,\"column\":1,\"offset\":31,\"endLine\":4,\"endColumn\":2,\"endOffset\":32},"
            "{\"severity\":\"error\",\"code\":15,\"message\":"
            "\"illegal character after '\\\\'; use '\\\\t', '\\\\n' or '\\\\\\\\'\","
            "\"line\":6,\"column\":4,\"offset\":50,\"endLine\":6,\"endColumn\":5,\"endOffset\":51}]}\n");
}

TEST(JsonReport, FileThatCannotBeOpened) {
  Diagnostics found;
  // Set by hand, so nothing is opened. With no place to give, the entry has the code -1 and no
  // line, column or offset.
  found.openError = "not a regular file";
  EXPECT_EQ(jsonReportLine("/dev/null", found, nullptr),
            "{\"file\":\"/dev/null\",\"sound\":false,\"diagnostics\":["
            "{\"severity\":\"error\",\"code\":-1,\"message\":\"not a regular file\"}]}\n");
}

TEST(JsonReport, BytesThatAreNoUtf8AreEscapedAndUtf8StaysAsItIs) {
  struct Case {
    std::string name;
    std::string written;
  } cases[] = {
      {"\xff.def", "\\u00ff.def"},
      {"a\xc3\xa4\xe2\x82\xac.def", "a\xc3\xa4\xe2\x82\xac.def"},
      {"\xc3(\xed\xa0\x80", "\\u00c3(\\u00ed\\u00a0\\u0080"},
      // The byte 1, and text that reads like the escapes, come through unchanged.
      {"\x01" "41", "\\u000141"},
      {"\x01\xfe", "\\u0001\\u00fe"},
      {"\\u0001ff", "\\\\u0001ff"},
      {"\"\t\x1f", "\\\"\\t\\u001f"},
      // DEL and the C1 controls (CSI, OSC) are escaped, the first character past them not.
      {"a\x7f\xc2\x9b\xc2\x9d\xc2\xa0", "a\\u007f\\u009b\\u009d\xc2\xa0"},
  };
  DefinitionCounts counts;
  for (const Case& c : cases) {
    std::string line = jsonReportLine(c.name, Diagnostics{}, &counts);
    std::string head = "{\"file\":\"";
    // An assertion rather than an expectation, since the next line cuts the name out by the length
    // of this head. The name ends at the first `","sound"`; a quotation mark inside the name is
    // escaped.
    ASSERT_EQ(line.substr(0, head.size()), head);
    EXPECT_EQ(line.substr(head.size(), line.find("\",\"sound\"") - head.size()), c.written) << c.name;
  }
}

TEST(JsonReport, StrayBytesInAMessage) {
  Diagnostics found;
  found.warnings.push_back(warningAt("empty-setting", "read \xe9 here", placeAt("x", 0, 1, 1, 0)));
  std::string line = jsonReportLine("t.def", found, nullptr);
  // Messages follow the same byte rule as names: a lone e9 begins no valid sequence before a
  // space, so it is escaped by its value.
  EXPECT_NE(line.find("\"message\":\"read \\u00e9 here\""), std::string::npos) << line;
}

TEST(PlainMessage, EveryCodeHasOneInPlainForm) {
  // Goes through the whole range up to `kErrorCount`, so a code added within it is checked without
  // a change here.
  for (ErrorCode code = 0; code < kErrorCount; ++code) {
    std::string_view message = plainMessage(code);
    // Stops the test on an empty message, because front() and back() on an empty view are
    // undefined.
    ASSERT_FALSE(message.empty()) << code;
    // Messages follow "error: " on the same line, hence no capital at the start and no full stop
    // at the end.
    EXPECT_FALSE(message.front() >= 'A' && message.front() <= 'Z') << code << ": " << message;
    EXPECT_NE(message.back(), '.') << code << ": " << message;
  }
}

TEST(PlainMessage, CausesSayWhatHappened) {
  struct Case {
    ErrorCode code;
    FaultCause cause;
    std::string_view message;
  } cases[] = {
      {err::General, FaultCause::None, "general error"},
      {err::General, FaultCause::TooManyVariables, "too many variables (at most 128)"},
      {err::General, FaultCause::PartsTooDeep, "parts nested deeper than 1000"},
      {err::General, FaultCause::EndInsideStatement, "the file ends inside a keyword statement"},
      {err::General, FaultCause::NotVariableOperator, "not a variable operator"},
      {err::General, FaultCause::NotComparisonOperator, "not a comparison operator"},
      {err::General, FaultCause::TooManyLinks, "too many links on one pattern item"},
      {err::UnknownVariable, FaultCause::None, "unknown variable name"},
      {err::UnknownVariable, FaultCause::UnknownSetting,
       "unknown name: neither a setting keyword nor a variable"},
      {err::UnsupportedKeyFunction, FaultCause::None, "unsupported key function"},
      {err::NotImplemented, FaultCause::None, "function not implemented"},
  };
  for (const Case& c : cases) {
    // This overload takes the whole fault, so the cause can refine the code's message: General
    // alone gives "general error", but with TooManyVariables it names the limit of 128. An empty
    // place is enough, since the text does not depend on it.
    EXPECT_EQ(plainMessage(faultAt(c.code, Place{}, c.cause)), c.message);
  }
}

}  // namespace
}  // namespace tarnvell::test
