// The drawing of keyword statements on a canvas, as the page text that a pipe receives: an
// empty line, then the rows down to the last one in use. "\x10" is the link mark.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <utility>

#include "console/canvas.h"
#include "listing/draw.h"
#include "loader/definition.h"
#include "pattern/pattern_parser.h"
#include "reader/byte_source.h"
#include "tests/statement_loader.h"

namespace tarnvell {
namespace {

// The page of the file's first statement, drawn as the listing draws it.
std::string pageOf(const std::string& statement, long long row = 1,
                   std::int64_t firstEvent = 1, CellLayout layout = CellLayout::Bytes) {
  Definition view;
  test::loadQuietly(view, statement + "\n");
  Canvas canvas;
  canvas.setLayout(layout);
  std::int64_t eventCounter = firstEvent;
  Arena arena;
  drawNode(canvas, view.statementTree(0, arena), 1, row, 1, eventCounter);
  return canvas.pageText();
}

struct DrawCase {
  const char* statement;
  const char* page;  // without the leading empty line
};

TEST(Draw, StatementsDrawAsTheirPages) {
  const DrawCase cases[] = {
      {".abc?.", "abc\n"},
      {".if?(?$?/(?$)?)then?[else?]?.", "if\x10<N>\x10\n   (<N>)then\x10[else]\n"},
      {".a?(b?/c?/d?)?.", "a\x10" "b\x10\n  c\x10\n  d\n"},
      {".?.", ""},
      {".a?tabs+1.b?.", "a\x10?1b\n"},
      {".a?tabs+1.b?spaces+1.c?.", "a\x10?1b\x10?2c\n"},
      {".a?*b...c?$?.", "a?*b...c<N>\n"},
      {".a\\tb\\nc\\\\d\xC3\xA9?.", "a\\tb\\nc\\\\d\xC3\xA9\n"},
      // an optional part ending lower closes on the row of its "["; text goes on from there
      {".x?[a?(b?/c?)d?]e?.", "x\x10[a\x10" "b\x10]e\n     cd\n"},
      // the text after a choice continues on the row of its last alternative
      {".?(a?/bb?/c?)tail?.", "\x10" "a\x10\n bb\x10\n ctail\n"},
      // alternatives of a nested choice stand under the column where it began
      {".p?(q?(r?/s?)?/t?)?.", "p\x10q\x10r\x10\n    s\x10\n  t\n"},
      {".?[?]?.", "\x10[]\n"},
      {".?[?[?[?]?]?]?.", "\x10[\x10[\x10[]]]\n"},
  };
  for (const DrawCase& c : cases) {
    EXPECT_EQ(pageOf(c.statement), "\n" + std::string(c.page)) << c.statement;
  }
}

// A choice part's next alternative stands below every row its earlier ones used, and an
// optional part's "]" right of every cell of its drawing, whatever they hold: nothing drawn
// is lost under something drawn later.
TEST(Draw, PartsThatReachFurtherThanTheirLastRowOverwriteNothing) {
  const DrawCase cases[] = {
      {".x?[?(long?/s?)?]?.", "x\x10[\x10long\x10]\n    s\n"},
      {".x?[?(ab?/c?)?]y?.", "x\x10[\x10" "ab\x10]y\n    c\n"},
      {".?(a?[?(b?/c?)?]d?/e?)?.", "\x10" "a\x10[\x10" "b\x10]d\x10\n     c\n e\n"},
      {".if (?$)?tabs+1.?[ else?( if (?$)?/ ?[?$?]?)?]?.",
       "if (<N>)\x10?1\x10[ else\x10 if (<N>)\x10]\n                    \x10[<N>]\n"},
      // a nested choice's rows push the outer part's next alternative down
      {".?(a?(b?/c?)?/d?)?.", "\x10" "a\x10" "b\x10\n   c\x10\n d\n"},
      {".a?(?[?(b?/cc?(d?/e?)?)?]f?/g?)h?.",
       "a\x10\x10[\x10" "b\x10   ]f\x10\n     cc\x10" "d\x10\n        e\n  gh\n"},
      // "]" after an alternative wider than the first, also for optional parts in each other
      {".?[?(a?/long?)?]z?.", "\x10[\x10" "a\x10  ]z\n   long\n"},
      {".?[?[?(a?/bbb?)?]?(c?/d?)?]e?.", "\x10[\x10[\x10" "a\x10 ]\x10" "c\x10]e\n     bbb  d\n"},
  };
  for (const DrawCase& c : cases) {
    EXPECT_EQ(pageOf(c.statement), "\n" + std::string(c.page)) << c.statement;
  }
}

// The UTF-8 layout: a printable character in as many cells as it is wide, so that what
// stands under it stays in its column; control characters, the link mark and bytes outside a
// sequence as their glyphs, one cell each.
TEST(Draw, TheUtf8LayoutCountsColumnsAsATerminalShowsThem) {
  const DrawCase cases[] = {
      {".gr\xc3\xb6\xc3\x9f" "e?(f\xc3\xbcr?/x?)?.", "gr\xc3\xb6\xc3\x9f" "e\u25baf\xc3\xbcr\u25ba\n      x\n"},
      {".\xe6\x97\xa5\xe6\x9c\xac?(a?/b?)?.", "\xe6\x97\xa5\xe6\x9c\xac\u25ba" "a\u25ba\n     b\n"},
      {".?[?(\xe6\x97\xa5?/long?)?]z?.", "\u25ba[\u25ba\xe6\x97\xa5\u25ba ]z\n   long\n"},
      // a combining mark takes no cell of its own
      {".e\xcc\x81?(a?/b?)?.", "e\xcc\x81\u25ba" "a\u25ba\n  b\n"},
      // a stray byte, a C1 control in UTF-8 form and a control byte: a glyph for each byte
      {".\xe9\xc2\x9b\x07?(a?/b?)?.", "\u0398\u252c\u00a2\u2022\u25ba" "a\u25ba\n     b\n"},
      {".a\\t\\n?tabs+1.?.", "a\\t\\n\u25ba?1\n"},
  };
  for (const DrawCase& c : cases) {
    EXPECT_EQ(pageOf(c.statement, 1, 1, CellLayout::Utf8), "\n" + std::string(c.page)) << c.statement;
  }
  // Where every character is one byte and printable, the layouts differ by the link mark alone.
  EXPECT_EQ(pageOf(".if?(?$?/(?$)?)then?[else?]?.", 1, 1, CellLayout::Utf8),
            "\nif\u25ba<N>\u25ba\n   (<N>)then\u25ba[else]\n");
}

// Random statements of texts, events, and choice and optional parts nested in each other.
class StatementMaker {
 public:
  explicit StatementMaker(unsigned seed) : random_(seed) {}
  std::string statement() { return "." + sequence(0) + "?."; }

 private:
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  std::string sequence(int depth) {
    std::string text;
    for (int items = below(4); items >= 0; --items) {
      switch (below(depth < 4 ? 6 : 3)) {
        case 0: {
          // narrow letters, a wide character and a combining mark
          static const char* const kCharacters[] = {"a", "q", "\xe6\x97\xa5", "\xcc\x81"};
          for (int n = below(6); n > 0; --n) text += kCharacters[below(4)];
          break;
        }
        case 1: text += below(2) == 0 ? "?$" : "?*"; break;
        case 2: text += "?tabs+1."; break;
        case 3: case 4: {
          text += "?(" + sequence(depth + 1);
          for (int more = below(3); more >= 0; --more) text += "?/" + sequence(depth + 1);
          text += "?)";
          break;
        }
        default: text += "?[" + sequence(depth + 1) + "?]"; break;
      }
    }
    return text;
  }
  std::mt19937 random_;
};

TEST(Draw, NoCellOfARandomStatementIsWrittenTwice) {
  StatementMaker maker(21);
  std::string file;
  constexpr int kStatements = 3000;
  for (int i = 0; i < kStatements; ++i) file += maker.statement() + "\n";
  Definition view;
  test::loadQuietly(view, file);
  ASSERT_EQ(view.statementCount(), static_cast<std::size_t>(kStatements));
  Arena arena;
  for (CellLayout layout : {CellLayout::Bytes, CellLayout::Utf8}) {
    Canvas canvas;
    canvas.setLayout(layout);
    for (std::size_t i = 0; i < view.statementCount(); ++i) {
      arena.reset();
      drawStatement(canvas, view.statementTree(i, arena));
      ASSERT_EQ(canvas.rewrites(), 0u) << view.statements.bytes(i);
    }
  }
}

// Pages drawn from the steps a check kept are the pages drawn from the statements parsed
// again: for random statements, texts long enough for lengths of two and three bytes, escapes
// and dots, on one thread and with chunks checked on others.
TEST(Draw, TheStepsKeptByTheCheckDrawWhatTheParsedStatementDraws) {
  StatementMaker maker(34);
  std::string file = "vars = depth\n";
  for (int i = 0; i < 2000; ++i) file += maker.statement() + "\n";
  file += ".a\\tb\\\\.c..d...e?$?[f?]?depth+1.?*.?.\n." + std::string(200, 'x') + "?(y?/" +
          std::string(20000, 'z') + "?)?.\n.?[?]?(?/?)?.\n.?.\n";
  Definition parsed;
  ASSERT_FALSE(parsed.load(std::make_unique<MemorySource>(file)).fault.has_value());
  for (auto [jobs, chunkBytes] : {std::pair<int, std::size_t>{1, 0}, {4, 4096}}) {
    LoadOptions options;
    options.drawingsOnly = true;
    options.jobs = jobs;
    options.chunkBytes = chunkBytes;
    Definition kept;
    Diagnostics found = kept.load(std::make_unique<MemorySource>(file), options);
    ASSERT_FALSE(found.fault.has_value());
    ASSERT_EQ(kept.statementCount(), parsed.statementCount());
    Arena arena;
    Canvas canvas;
    for (std::size_t i = 0; i < parsed.statementCount(); ++i) {
      std::string fromSteps;
      std::string fromBytes;
      arena.reset();
      appendStatementPage(canvas, kept.statementTree(i, arena, false), fromSteps);
      arena.reset();
      appendStatementPage(canvas, parsed.statementTree(i, arena, false), fromBytes);
      ASSERT_EQ(fromSteps, fromBytes) << parsed.statements.bytes(i);
    }
  }
}

TEST(Draw, TheSampleStatementShowsItsOptionalPartAndEvent) {
  EXPECT_EQ(pageOf("vars = depth\n.begin?[?$?]?depth+1.?."), "\nbegin\x10[<N>]\x10?1\n");
}

TEST(Draw, AByteZeroIsDrawnUnchanged) {
  EXPECT_EQ(pageOf(std::string(".a\0b?.", 6)), std::string("\na\0b\n", 5));
}

TEST(Draw, EventMarksCountOnPastSixteenBits) {
  EXPECT_EQ(pageOf(".a?tabs+1.b?tabs+1.?.", 1, 32767), "\na\x10?32767b\x10?32768\n");
}

// Statements whose drawing needs more than 80 columns or 25 rows: every part stands where the
// drawing puts it, nothing wraps onto the next row and nothing is overwritten.
// A case whose statement and page are built in the test.
struct BuiltCase {
  std::string statement;
  std::string page;  // without the leading empty line
};

TEST(Draw, DrawingsLargerThanEightyByTwentyFiveAreWhole) {
  std::string tall = ".pick?(";
  std::string tallPage = "pick\x10";
  std::string both = ".wide?(";
  std::string bothPage = "wide\x10";
  for (int i = 0; i < 30; ++i) {
    std::string n = std::to_string(i);
    tall += "a" + n + (i < 29 ? "?/" : "?)end?.");
    tallPage += (i == 0 ? "" : "     ") + ("a" + n) + (i < 29 ? "\x10\n" : "end\n");
    std::string text = std::string(90, static_cast<char>('A' + i % 26)) + n;
    both += text + (i < 29 ? "?/" : "?)?tabs+1.?.");
    // the event after the choice part belongs to its last alternative
    bothPage += (i == 0 ? "" : "     ") + text + (i < 29 ? "\x10\n" : "\x10?1\n");
  }
  const BuiltCase cases[] = {
      {".SELECT ?* FROM ?$ WHERE ?* GROUP BY ?*?[ HAVING ...?]?[ ORDER BY ?*?[ LIMIT ?$"
       "?[ OFFSET ?$?]?]?]?.",
       "SELECT ?* FROM <N> WHERE ?* GROUP BY ?*\x10[ HAVING ...]\x10[ ORDER BY ?*\x10"
       "[ LIMIT <N>\x10[ OFFSET <N>]]]\n"},
      {tall, tallPage},
      {both, bothPage},
      // the closing bracket after a part that ends in column 80 stands in column 81
      {(".x" + std::string(75, 'y') + "?[ab?]?."),
       ("x" + std::string(75, 'y') + "\x10[ab]\n")},
      // a choice part that begins in column 81, and its second alternative under it
      {("." + std::string(79, 'x') + "?(a?/b?)?."),
       (std::string(79, 'x') + "\x10" "a\x10\n" + std::string(80, ' ') + "b\n")},
  };
  for (const BuiltCase& c : cases) {
    EXPECT_EQ(pageOf(c.statement), "\n" + c.page) << c.statement;
  }
}

// Drawings that reach column 80 or row 25 and no further are the pages they always were.
TEST(Draw, DrawingsThatFillEightyByTwentyFiveExactlyAreUnchanged) {
  std::string tall = ".?(";
  std::string tallPage = "\x10";
  for (int i = 0; i < 25; ++i) {
    tall += std::string(1, static_cast<char>('a' + i)) + (i < 24 ? "?/" : "?)?.");
    tallPage += (i == 0 ? "" : " ") + std::string(1, static_cast<char>('a' + i)) +
                (i < 24 ? "\x10\n" : "\n");
  }
  const BuiltCase cases[] = {
      {("." + std::string(80, 'x') + "?."), (std::string(80, 'x') + "\n")},
      {(".x" + std::string(74, 'y') + "?[ab?]?."),
       ("x" + std::string(74, 'y') + "\x10[ab]\n")},
      {("." + std::string(77, 'x') + "?(a?/b?)?."),
       (std::string(77, 'x') + "\x10" "a\x10\n" + std::string(78, ' ') + "b\n")},
      {tall, tallPage},
  };
  for (const BuiltCase& c : cases) {
    EXPECT_EQ(pageOf(c.statement), "\n" + c.page) << c.statement;
  }
}

TEST(Draw, ThousandDeepPartsDrawOnOneRow) {
  std::string open;
  std::string close;
  std::string page;
  for (int i = 0; i < kMaxPartDepth; ++i) {
    open += "?[";
    close += "?]";
    page += "\x10[";
  }
  EXPECT_EQ(pageOf("." + open + close + "?."), "\n" + page + std::string(kMaxPartDepth, ']') + "\n");
}

TEST(Draw, AHundredThousandAlternativesAndEventsDraw) {
  constexpr int kCount = 100000;
  std::string alternatives = ".?(";
  std::string events = ".";
  for (int i = 0; i < kCount; ++i) {
    alternatives += i + 1 < kCount ? "a?/" : "a?)?.";
    events += "e?tabs+1.";
  }
  events += "?.";
  std::string page = pageOf(alternatives);
  EXPECT_EQ(std::count(page.begin(), page.end(), '\n'), 1 + kCount);
  EXPECT_EQ(page.substr(page.size() - 8), "\n a\x10\n a\n");
  page = pageOf(events);
  EXPECT_EQ(page.find("?-"), std::string::npos);
  EXPECT_EQ(page.substr(page.size() - 9), "\x10?100000\n");
}

}  // namespace
}  // namespace tarnvell
