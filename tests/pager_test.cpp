// The pager's keys against a fake terminal: which statement each sequence of key presses
// shows, where the view over a larger page stands, and what the prompt row says; then the
// pager's loop with its listing prompt, repaints, the end of the run and a closed keyboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "loader/definition.h"
#include "listing/pager.h"
#include "listing/pager_keys.h"
#include "listing/statement_pages.h"
#include "tests/statement_loader.h"

namespace tarnvell {
namespace {

// Five statements; the third is 105 columns wide and 30 rows tall.
std::string fiveStatements() {
  std::string big = "." + std::string(100, 'W') + "?(";
  for (int i = 0; i < 30; ++i) big += "a" + std::to_string(i) + (i < 29 ? "?/" : "?)?.\n");
  return ".alpha?.\n.beta?(x?/y?)?.\n" + big + ".delta ?$ here?.\n.omega?.\n";
}

struct Loaded {
  Loaded() {
    test::loadQuietly(view, fiveStatements());
  }
  Definition view;
};

const Definition& loaded() {
  static Loaded once;
  return once.view;
}

// The keys of a sequence: each character is a key, but for names in angle brackets.
std::vector<Key> keysOf(std::string_view sequence) {
  struct Named {
    std::string_view name;
    std::string_view bytes;
  };
  const Named named[] = {{"<Up>", "\x1b[A"},      {"<Down>", "\x1b[B"},    {"<Right>", "\x1b[C"},
                         {"<Left>", "\x1b[D"},    {"<PgUp>", "\x1b[5~"},  {"<PgDn>", "\x1b[6~"},
                         {"<Home>", "\x1b[H"},    {"<End>", "\x1b[4~"},   {"<Enter>", "\r"},
                         {"<Esc>", "\x1b"},       {"<BS>", "\x7f"},       {"<F1>", "\x1bOP"}};
  std::vector<Key> keys;
  while (!sequence.empty()) {
    if (sequence.substr(0, 8) == "<Closed>") {
      keys.push_back(Key{KeyKind::Closed, {}});
      sequence.remove_prefix(8);
      continue;
    }
    bool found = false;
    for (const Named& n : named) {
      if (sequence.substr(0, n.name.size()) == n.name) {
        keys.push_back(decodeKey(n.bytes));
        sequence.remove_prefix(n.name.size());
        found = true;
        break;
      }
    }
    if (found) continue;
    keys.push_back(decodeKey(sequence.substr(0, 1)));
    sequence.remove_prefix(1);
  }
  return keys;
}

constexpr std::size_t kEnded = 99;
const std::string kPrompt = "Hit any key to see the next Keyword statment...  ";

struct PagerCase {
  const char* keys;
  std::size_t shown;  // 1-based; kEnded when the run has ended
  long long viewColumn;
  long long viewRow;
  std::string firstRow;
  int promptAt;
  std::string promptRow;
};

TEST(Pager, KeySequencesShowTheirStatementViewAndPrompt) {
  const std::string big = std::string(80, 'W');
  const std::string help = "Keys of the pager on a terminal:";
  const PagerCase cases[] = {
      {"x", 1, 0, 0, "alpha", 18, kPrompt + "1/5"},
      {"xx", 2, 0, 0, "beta\x10x\x10", 18, kPrompt + "2/5"},
      {"x<PgDn> ", 3, 0, 0, big, 25, kPrompt + "3/5"},
      {"xxb", 1, 0, 0, "alpha", 18, kPrompt + "1/5"},
      {"xxp", 1, 0, 0, "alpha", 18, kPrompt + "1/5"},
      {"xx<PgUp>", 1, 0, 0, "alpha", 18, kPrompt + "1/5"},
      {"xb", 1, 0, 0, "alpha", 18, kPrompt + "1/5"},
      {"xG", 5, 0, 0, "omega", 18, kPrompt + "5/5"},
      {"x<End>", 5, 0, 0, "omega", 18, kPrompt + "5/5"},
      {"xGg", 1, 0, 0, "alpha", 18, kPrompt + "1/5"},
      {"xG<Home>", 1, 0, 0, "alpha", 18, kPrompt + "1/5"},
      // numbers
      {"x4", 1, 0, 0, "alpha", 18, "Go to statement: 4"},
      {"x4<Enter>", 4, 0, 0, "delta <N> here", 18, kPrompt + "4/5"},
      {"xG05<Enter>", 5, 0, 0, "omega", 18, kPrompt + "5/5"},
      {"x32<BS><Enter>", 3, 0, 0, big, 25, kPrompt + "3/5"},
      {"x4<Esc>", 1, 0, 0, "alpha", 18, kPrompt + "1/5"},
      {"x4<BS>", 1, 0, 0, "alpha", 18, kPrompt + "1/5"},
      {"xx4b", 1, 0, 0, "alpha", 18, kPrompt + "1/5"},  // another key gives the number up
      {"x6<Enter>", 1, 0, 0, "alpha", 18, "There is no statement 6 (1-5)."},
      {"x0<Enter>", 1, 0, 0, "alpha", 18, "There is no statement 0 (1-5)."},
      {"x123456789012345678901234<Enter>", 1, 0, 0, "alpha", 18,
       "There is no statement 12345678901234567890 (1-5)."},
      {"x6<Enter>x", 2, 0, 0, "beta\x10x\x10", 18, kPrompt + "2/5"},
      // search
      {"x/?$ h", 1, 0, 0, "alpha", 18, "/?$ h"},
      {"x/?$ h<Enter>", 4, 0, 0, "delta <N> here", 18, kPrompt + "4/5"},
      {"x/a<Enter>", 2, 0, 0, "beta\x10x\x10", 18, kPrompt + "2/5"},
      {"x/a<Enter>n", 3, 0, 0, big, 25, kPrompt + "3/5"},
      {"x/a<Enter>nnnn", 1, 0, 0, "alpha", 18, kPrompt + "1/5"},  // round to the first
      {"x/xa<BS><Enter>", 2, 0, 0, "beta\x10x\x10", 18, kPrompt + "2/5"},
      {"x/a29<Esc>", 1, 0, 0, "alpha", 18, kPrompt + "1/5"},
      {"x/zz<Enter>", 1, 0, 0, "alpha", 18, "Not found: zz"},
      {"x/mega<Enter>g/<Enter>", 5, 0, 0, "omega", 18, kPrompt + "5/5"},
      {"xn", 1, 0, 0, "alpha", 18, "No search to repeat: / starts one."},
      // help
      {"xxh", 2, 0, 0, help, 25, "Any key returns to the page."},
      {"xx?", 2, 0, 0, help, 25, "Any key returns to the page."},
      {"xxhq", 2, 0, 0, "beta\x10x\x10", 18, kPrompt + "2/5"},
      // arrows on pages that fit
      {"x<Right>", 2, 0, 0, "beta\x10x\x10", 18, kPrompt + "2/5"},
      {"x<Down>", 2, 0, 0, "beta\x10x\x10", 18, kPrompt + "2/5"},
      {"xx<Left>", 1, 0, 0, "alpha", 18, kPrompt + "1/5"},
      {"xx<Up>", 1, 0, 0, "alpha", 18, kPrompt + "1/5"},
      {"x<Up>", 1, 0, 0, "alpha", 18, kPrompt + "1/5"},
      // arrows over the larger page: 8 columns or a row a press, up to its far edges
      {"x3<Enter><Right>", 3, 8, 0, big, 25, kPrompt + "3/5"},
      {"x3<Enter><Right><Right><Right><Right>", 3, 25, 0,
       std::string(75, 'W') + "\x10" "a0\x10", 25, kPrompt + "3/5"},
      {"x3<Enter><Right><Right><Right><Right><Left>", 3, 17, 0, big, 25, kPrompt + "3/5"},
      {"x3<Enter><Left><Up>", 3, 0, 0, big, 25, kPrompt + "3/5"},
      {"x3<Enter><Down>", 3, 0, 1, "", 25, kPrompt + "3/5"},
      {"x3<Enter><Down><Down><Down><Down><Down><Down><Down><Down>", 3, 0, 6, "", 25,
       kPrompt + "3/5"},
      {"x3<Enter><Down><Up>", 3, 0, 0, big, 25, kPrompt + "3/5"},
      {"x3<Enter><Right><Down>b", 2, 0, 0, "beta\x10x\x10", 18, kPrompt + "2/5"},
      // the end of the run
      {"xGx", kEnded, 0, 0, "", 0, ""},
      {"xG<Right>", kEnded, 0, 0, "", 0, ""},
      {"xq", kEnded, 0, 0, "", 0, ""},
      {"x3<Enter>q", kEnded, 0, 0, "", 0, ""},
      {"q", kEnded, 0, 0, "", 0, ""},
      {"x<F1><Closed>", 3, 0, 0, big, 25, kPrompt + "3/5"},
  };
  const TerminalSize window{80, 25};
  for (const PagerCase& c : cases) {
    SCOPED_TRACE(c.keys);
    DefinitionPages pages(loaded());
    Pager pager(pages);
    bool goesOn = true;
    for (const Key& key : keysOf(c.keys)) {
      ASSERT_TRUE(goesOn) << "a key after the end";
      goesOn = pager.press(key, window);
    }
    if (c.shown == kEnded) {
      EXPECT_FALSE(goesOn);
      continue;
    }
    ASSERT_TRUE(goesOn);
    Frame frame = pager.frame(window);
    EXPECT_EQ(pager.current() + 1, c.shown);
    EXPECT_EQ(pager.viewColumn(), c.viewColumn);
    EXPECT_EQ(pager.viewRow(), c.viewRow);
    ASSERT_EQ(frame.rows.size(), 25u);
    std::string first = frame.rows[0];
    first.erase(first.find_last_not_of(' ') + 1);
    std::string expectedFirst = c.firstRow;
    expectedFirst.erase(expectedFirst.find_last_not_of(' ') + 1);
    EXPECT_EQ(first, expectedFirst);
    EXPECT_EQ(frame.rows[static_cast<std::size_t>(c.promptAt - 1)], c.promptRow);
    EXPECT_EQ(frame.cursorRow, c.promptAt);
  }
}

// On the listing, digits and Enter go to that statement as on a page; any other key shows the
// first one.
TEST(Pager, TheListingTakesANumber) {
  const std::string listing = "5 keyword statements follow: any key shows the first, q quits.";
  struct ListingCase {
    const char* keys;
    std::size_t shown;        // 1-based; 0 while the listing stays, kEnded when the run ends
    std::string listingLine;  // while the listing stays
  } cases[] = {
      {"4<Enter>", 4, ""},
      {"05<Enter>", 5, ""},
      {"3", 0, "Go to statement: 3"},
      {"32<BS>", 0, "Go to statement: 3"},
      {"3<BS>", 0, listing},
      {"3<Esc>", 0, listing},
      {"13<Enter>", 0, "There is no statement 13 (1-5)."},
      {"13<Enter>x", 1, ""},
      {"13<Enter>2<Enter>", 2, ""},
      {"0<Enter>", 0, "There is no statement 0 (1-5)."},
      {"4x", 1, ""},  // another key gives the number up and does what it does on the listing
      {"4q", kEnded, ""},
      {"4<Closed>", 1, ""},
      {"x", 1, ""},
  };
  for (const ListingCase& c : cases) {
    SCOPED_TRACE(c.keys);
    DefinitionPages pages(loaded());
    Pager pager(pages);
    bool goesOn = true;
    for (const Key& key : keysOf(c.keys)) {
      ASSERT_TRUE(goesOn) << "a key after the end";
      goesOn = pager.press(key, {80, 25});
    }
    EXPECT_EQ(goesOn, c.shown != kEnded);
    if (c.shown == kEnded) continue;
    EXPECT_EQ(pager.onListing(), c.shown == 0);
    if (c.shown == 0) {
      EXPECT_EQ(pager.listingLine(), c.listingLine);
    } else {
      EXPECT_EQ(pager.current() + 1, c.shown);
    }
  }
}

TEST(Pager, TheWindowShowsTheLargerPageFromTheView) {
  DefinitionPages pages(loaded());
  Pager pager(pages);
  for (const Key& key : keysOf("x3<Enter><Right><Right><Right><Right><Down><Down><Down><Down><Down><Down>")) {
    pager.press(key, {80, 25});
  }
  Frame frame = pager.frame({80, 25});
  // Rows 7 to 30 of the page from column 26; the prompt row below them.
  EXPECT_EQ(frame.rows[0], std::string(76, ' ') + "a6\x10");
  EXPECT_EQ(frame.rows[22], std::string(76, ' ') + "a28\x10");
  EXPECT_EQ(frame.rows[23], std::string(76, ' ') + "a29");
  // A window a little wider shows the page up to its right edge, and Left moves from there.
  frame = pager.frame({100, 25});
  EXPECT_EQ(frame.rows[0], std::string(96, ' ') + "a6\x10");
  pager.press(keysOf("<Left>")[0], {100, 25});
  EXPECT_EQ(pager.viewColumn(), 0);
  // A window that holds it all shows the page from its top-left corner...
  frame = pager.frame({120, 40});
  EXPECT_EQ(frame.rows[0], std::string(100, 'W') + "\x10" "a0\x10");
  EXPECT_EQ(frame.rows[39], kPrompt + "3/5");
  // ...where the page fits, so that Right shows the next statement.
  pager.press(keysOf("<Right>")[0], {120, 40});
  EXPECT_EQ(pager.current(), 3u);
}

// On a terminal that shows UTF-8 the page is drawn in the UTF-8 layout: the view moves by
// columns, a wide character that the window's edge cuts shows as a blank, and the typed
// search text is shown as the terminal shows it.
TEST(Pager, AUtf8TerminalMovesTheViewByColumns) {
  Definition view;
  std::string wide = ".";
  for (int i = 0; i < 50; ++i) wide += "\xe6\x97\xa5";  // 100 columns
  test::loadQuietly(view, wide + "?(\xc3\xa4?/b?)?.\n");
  DefinitionPages pages(view);
  Pager pager(pages, CellLayout::Utf8);
  for (const Key& key : keysOf("x<Right>")) pager.press(key, {81, 25});
  EXPECT_EQ(pager.viewColumn(), 8);
  Frame frame = pager.frame({81, 25});
  EXPECT_TRUE(frame.utf8);
  std::string expected;
  for (int i = 0; i < 40; ++i) expected += "\xe6\x97\xa5";
  EXPECT_EQ(frame.rows[0], expected + " ");  // columns 9 to 89: the last is a half
  // At the right edge, 103 columns from column 23 on.
  for (const Key& key : keysOf("<Right><Right>")) pager.press(key, {81, 25});
  EXPECT_EQ(pager.viewColumn(), 22);
  frame = pager.frame({81, 25});
  EXPECT_EQ(frame.rows[0], expected.substr(0, 3 * 39) + "\u25ba\xc3\xa4\u25ba");
  EXPECT_EQ(frame.rows[1], std::string(79, ' ') + "b");
  pager.press(keysOf("/")[0], {81, 25});
  pager.press(Key{KeyKind::Text, "\xc3\xa4"}, {81, 25});
  pager.press(Key{KeyKind::Text, "\x10"}, {81, 25});
  EXPECT_EQ(pager.frame({81, 25}).rows[17], "/\xc3\xa4\u25ba");
}

TEST(Pager, TheHelpScreenListsTheKeys) {
  DefinitionPages pages(loaded());
  Pager pager(pages);
  for (const Key& key : keysOf("xh")) pager.press(key, {80, 25});
  Frame frame = pager.frame({80, 25});
  std::string shown;
  for (std::size_t row = 0; row + 1 < frame.rows.size(); ++row) {
    if (!frame.rows[row].empty()) shown += frame.rows[row] + "\n";
  }
  EXPECT_EQ(shown, kPagerKeysHelp);
}

// A terminal that hands out keys from a list and records what the pager showed on it.
class FakeConsole : public Console {
 public:
  explicit FakeConsole(std::vector<Key> keys) : keys_(std::move(keys)) {}
  TerminalSize size() override { return {80, 25}; }
  void showListingPrompt(std::string_view line) override {
    listingPrompt = std::string(line);
    listingLines.push_back(listingPrompt);
  }
  void show(const Frame& frame) override { promptRows.push_back(frame.rows[17]); }
  Key nextKey() override {
    if (next_ == keys_.size()) return Key{KeyKind::Closed, {}};
    return keys_[next_++];
  }
  void clear() override { ++clears; }

  std::string listingPrompt;
  std::vector<std::string> listingLines;  // every line shown below the listing
  std::vector<std::string> promptRows;
  int clears = 0;

 private:
  std::vector<Key> keys_;
  std::size_t next_ = 0;
};

TEST(Pager, TheLoopShowsAFrameAfterEveryKeyAndRepaintAndClearsAtTheEnd) {
  DefinitionPages pages(loaded());
  std::vector<Key> keys = keysOf("xG");
  keys.insert(keys.begin() + 1, Key{KeyKind::Repaint, {}});
  keys.push_back(keysOf("q")[0]);
  FakeConsole terminal(keys);
  runPager(pages, terminal);
  EXPECT_EQ(terminal.listingPrompt,
            "5 keyword statements follow: any key shows the first, q quits.");
  EXPECT_EQ(terminal.promptRows,
            (std::vector<std::string>{kPrompt + "1/5", kPrompt + "1/5", kPrompt + "5/5"}));
  EXPECT_EQ(terminal.clears, 1);
}

TEST(Pager, TheLoopShowsTheNumberTypedOnTheListingLine) {
  DefinitionPages pages(loaded());
  FakeConsole terminal(keysOf("167<BS><Enter>4<Enter>q"));
  runPager(pages, terminal);
  EXPECT_EQ(terminal.listingLines,
            (std::vector<std::string>{"5 keyword statements follow: any key shows the first, q quits.",
                                      "Go to statement: 1", "Go to statement: 16", "Go to statement: 167",
                                      "Go to statement: 16", "There is no statement 16 (1-5).",
                                      "Go to statement: 4"}));
  EXPECT_EQ(terminal.promptRows, std::vector<std::string>{kPrompt + "4/5"});
  EXPECT_EQ(terminal.clears, 1);
}

TEST(Pager, WithoutKeysThePagesGoByToTheEnd) {
  DefinitionPages pages(loaded());
  FakeConsole terminal({});
  runPager(pages, terminal);
  EXPECT_EQ(terminal.promptRows.size(), 5u);
  EXPECT_EQ(terminal.clears, 1);
}

TEST(Pager, TheListingPromptCountsTheStatements) {
  Definition none;
  test::loadQuietly(none, "tabs = 1\n");
  Definition one;
  test::loadQuietly(one, ".a?.\n");
  DefinitionPages nonePages(none);
  DefinitionPages onePages(one);
  EXPECT_EQ(Pager(nonePages).listingPrompt(), "No keyword statements follow: any key ends the run.");
  EXPECT_EQ(Pager(onePages).listingPrompt(), "1 keyword statement follows: any key shows it, q quits.");
  Pager empty(nonePages);
  EXPECT_FALSE(empty.press(keysOf("x")[0], {80, 25}));
}

}  // namespace
}  // namespace tarnvell

namespace tarnvell {
namespace {

TEST(Pager, SearchLooksInTheStatementAsTheFileWritesIt) {
  Definition view;
  test::loadQuietly(view, ".if?(x?/y?)then?.\n.loop\\tbody?$?.\n");
  DefinitionPages pages(view);
  EXPECT_TRUE(pages.sourceHolds(0, "if?(x?/y"));
  EXPECT_FALSE(pages.sourceHolds(1, "if"));
  EXPECT_TRUE(pages.sourceHolds(1, "\\tbody?$"));
  EXPECT_FALSE(pages.sourceHolds(1, "\tbody"));
}

}  // namespace
}  // namespace tarnvell
