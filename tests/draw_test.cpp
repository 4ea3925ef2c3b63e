// The drawing of keyword statements on the 80x25 screen model, as the page text that a pipe
// receives: an empty line, then the rows down to the last one in use. "\x10" is the link mark.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "console/screen.h"
#include "listing/definition_view.h"
#include "pattern/pattern_parser.h"
#include "tests/statement_loader.h"

namespace tarnvell {
namespace {

// The page of the file's first statement, drawn as the listing draws it.
std::string pageOf(const std::string& statement, long long row = 1,
                   std::int64_t firstEvent = 1) {
  DefinitionView view;
  test::loadQuietly(view, statement + "\n");
  Screen screen;
  view.eventCounter = firstEvent;
  Arena arena;
  view.drawNode(screen, view.statementTree(0, arena), 1, row, 1);
  return screen.pageText();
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

TEST(Draw, TheSampleStatementShowsItsOptionalPartAndEvent) {
  EXPECT_EQ(pageOf("vars = depth\n.begin?[?$?]?depth+1.?."), "\nbegin\x10[<N>]\x10?1\n");
}

TEST(Draw, AByteZeroIsDrawnUnchanged) {
  EXPECT_EQ(pageOf(std::string(".a\0b?.", 6)), std::string("\na\0b\n", 5));
}

TEST(Draw, ALongTextWrapsAfterColumnEighty) {
  std::string text(85, 'x');
  EXPECT_EQ(pageOf("." + text + "?."), "\n" + std::string(80, 'x') + "\nxxxxx\n");
}

TEST(Draw, EventMarksCountOnPastSixteenBits) {
  EXPECT_EQ(pageOf(".a?tabs+1.b?tabs+1.?.", 1, 32767), "\na\x10?32767b\x10?32768\n");
}

TEST(Draw, AlternativesBelowTheScreenGoOnWhereTheCursorStands) {
  std::string statement = ".?(";
  std::string page = "\n\x10";
  for (int i = 0; i < 27; ++i) {
    char letter = static_cast<char>(i < 26 ? 'a' + i : 'A');
    statement += std::string(1, letter) + (i < 26 ? "?/" : "?)?.");
    if (i < 25) page += (i == 0 ? "" : " ") + std::string(1, letter) + "\x10";
    if (i < 24) page += "\n";
  }
  EXPECT_EQ(pageOf(statement), page + "z\x10" "A\n");
}

TEST(Draw, APlacementFarBelowTheScreenNeverWrapsBackOntoIt) {
  // Rows 65538 and 65539 cut to 16 bits would be rows 2 and 3; far below the screen, the
  // cursor stays where it stands (row 1).
  DefinitionView view;
  test::loadQuietly(view, ".a?(b?/c?)?.\n");
  Screen screen;
  Arena arena;
  view.drawNode(screen, view.statementTree(0, arena)->choice, 1, 65538, 1);
  EXPECT_EQ(screen.pageText(), "\nb\x10" "c\n");
}

TEST(Draw, ThousandDeepPartsDraw) {
  std::string open;
  std::string close;
  for (int i = 0; i < kMaxPartDepth; ++i) {
    open += "?[";
    close += "?]";
  }
  // 2000 bytes of link marks and brackets fill the screen; the closing brackets then land on
  // the rows where their "[" stood before the screen scrolled.
  std::string page = pageOf("." + open + close + "?.");
  EXPECT_EQ(std::count(page.begin(), page.end(), '\n'), 1 + Screen::kRows);
  EXPECT_NE(page.find(']'), std::string::npos);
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
  ASSERT_GE(page.size(), 3u);
  EXPECT_EQ(page.substr(page.size() - 3), "\x10" "a\n");
  page = pageOf(events);
  EXPECT_EQ(page.find("?-"), std::string::npos);
  EXPECT_EQ(page.substr(page.size() - 9), "\x10?100000\n");
}

}  // namespace
}  // namespace tarnvell
