// The pipe-mode pages drawn on worker threads come out exactly as drawing every page on one
// canvas after the other does: in statement order, each numbering its events from 1, with
// any chunk size and number of workers, and a writer that fails stops the workers cleanly.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "console/canvas.h"
#include "loader/definition.h"
#include "listing/definition_view.h"
#include "listing/draw.h"
#include "listing/page_pool.h"
#include "tests/runner.h"
#include "tests/statement_loader.h"

namespace tarnvell {
namespace {

constexpr int kStatements = 3000;
constexpr int kHugeAt = 1500;

// Statements of every shape, each marked by its number so that a page out of order shows,
// some with rows that begin a hundred columns in; in the middle one statement of 20000
// alternatives with an event each.
std::string manyStatements() {
  std::string file = "vars = depth\n";
  for (int i = 0; i < kStatements; ++i) {
    std::string n = std::to_string(i);
    switch (i % 6) {
      case 0: file += ".s" + n + "?tabs+1.?.\n"; break;
      case 1: file += ".?.\n"; break;
      case 2: file += ".a" + n + "?(b?tabs+1.?/c?/d?depth+1.?)e?spaces+1.?.\n"; break;
      case 3: file += ".x" + n + "?[y\\tz?[w\\\\?]?]?.\n"; break;
      case 4: file += "." + std::string(100, 'L') + n + "?$?*...?(u?/v?/w?)?.\n"; break;
      default: file += ".p" + n + "?tabs+1.q?tabs+1.r?.\n"; break;
    }
    if (i == kHugeAt) {
      file += ".huge?(";
      for (int a = 0; a < 20000; ++a) file += "a" + std::to_string(a) + "?tabs+1.?/";
      file += "z?)?.\n";
    }
  }
  return file;
}

// The pages drawn one after the other on a single canvas.
std::string sequentialPages(Definition& view) {
  Canvas screen;
  std::string pages;
  for (std::size_t i = 0; i < view.statementCount(); ++i) {
    Arena arena;
    screen.clear();
    std::int64_t eventCounter = 1;
    drawNode(screen, view.statementTree(i, arena), 1, 1, 1, eventCounter);
    screen.appendPageText(pages);
  }
  return pages;
}

// One load of the many statements and their sequential pages, shared by the tests.
struct ManyStatements {
  ManyStatements() : file(manyStatements()) {
    test::loadQuietly(view, file);
    pages = sequentialPages(view);
  }
  std::string file;
  Definition view;
  std::string pages;
};

const ManyStatements& many() {
  static ManyStatements loaded;
  return loaded;
}

TEST(PagePool, EveryShareOfTheWorkGivesTheSequentialPages) {
  const PageWork works[] = {
      {1, 256, 3}, {2, 1, 1}, {4, 7, 1}, {8, 7, 3}, {8, 256, 3}, {3, 1000, 2}, {8, 5000, 3},
      {8, 3, 0},  // one slot for eight workers
      {8, 0, 2},  // as many a chunk as the pages drawn so far call for
  };
  for (const PageWork& work : works) {
    SCOPED_TRACE(std::to_string(work.workers) + " workers, " +
                 std::to_string(work.statementsPerChunk) + " per chunk, " +
                 std::to_string(work.chunksAheadPerWorker) + " ahead");
    std::string pages;
    drawPages(many().view, work, [&](PageTexts texts) {
      for (std::size_t i = 0; i < texts.count; ++i) pages += texts.texts[i];
      return true;
    });
    ASSERT_EQ(pages.size(), many().pages.size());
    EXPECT_TRUE(pages == many().pages);
  }
}

TEST(PagePool, TheProgramWritesTheSequentialPagesAfterItsListing) {
  const ManyStatements& loaded = many();  // first, as its load resets the output
  test::RunResult listing = test::captureRun([&](RunSinks& sinks) {
    writeListing(sinks.out, loaded.view);
    return 0;
  });
  test::RunResult run = test::runOnFile(loaded.file);
  ASSERT_EQ(run.status, 0);
  std::string expected = test::header() + listing.output + loaded.pages;
  ASSERT_EQ(run.output.size(), expected.size());
  EXPECT_TRUE(run.output == expected);
}

TEST(PagePool, AWriterThatThrowsStopsAndJoinsTheWorkers) {
  int chunks = 0;
  auto failOnThird = [&](PageTexts) {
    if (++chunks == 3) throw std::runtime_error("standard output is gone");
    return true;
  };
  EXPECT_THROW(drawPages(many().view, PageWork{8, 7, 3}, failOnThird),
               std::runtime_error);
  EXPECT_EQ(chunks, 3);
}

// A failed output draws no more: the drawing ends at the chunk whose writing failed, on
// threads and on the writer's thread alike.
TEST(PagePool, AWriterThatFailsEndsTheDrawing) {
  for (const PageWork& work : {PageWork{8, 7, 3}, PageWork{1, 7, 3}}) {
    int chunks = 0;
    drawPages(many().view, work, [&](PageTexts) { return ++chunks < 3; });
    EXPECT_EQ(chunks, 3);
  }
}

TEST(PagePool, NoStatementsWriteNothing) {
  int writes = 0;
  Definition none;
  drawPages(none, PageWork{4, 1, 1}, [&](PageTexts) { return ++writes > 0; });
  EXPECT_EQ(writes, 0);
}

}  // namespace
}  // namespace tarnvell
