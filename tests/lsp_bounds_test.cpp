// The language server's answers against inputs that would make them grow past what a client
// can take: a hover's drawing cut to its corner, positions and ids of every size and kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/checked_text.h"
#include "lsp/features.h"
#include "lsp/session.h"
#include "tests/lsp_exchange.h"

namespace tarnvell::lsp {
namespace {

// The plain text of the hover at the statement's first character.
std::string drawingHover(const std::string& text) {
  std::unique_ptr<CheckedText> checked = checkText(text);
  json hover = hoverAt(*checked, Position{0, 1}, false);
  return hover.is_null() ? "(none)" : hover["contents"]["value"].get<std::string>();
}

// `.a?(b?/...b?/c?)?.`: the first row "a►b►", then a row "  b►" for each further b, then "  c".
std::string stackedAlternatives(int bs) {
  std::string text = ".a?(";
  for (int i = 0; i < bs; ++i) text += "b?/";
  return text + "c?)?.\n";
}

std::string lastLines(const std::string& page, int count) {
  std::size_t at = page.size() - 1;
  for (int i = 0; i < count && at != std::string::npos && at > 0; ++i) at = page.rfind('\n', at - 1);
  return page.substr(at + 1);
}

TEST(LspBounds, AHoverDrawsAtMost200RowsBy400Columns) {
  const std::string x400(400, 'x');
  EXPECT_EQ(drawingHover("." + x400 + "?.\n"), x400 + "\n") << "as wide as a hover shows";
  EXPECT_EQ(drawingHover("." + x400 + std::string(100, 'y') + "?.\n"),
            x400 + "\n\u2026 (cut: the drawing is 1 row by 500 columns)\n");
  // A wide character that the edge would halve is left out.
  EXPECT_EQ(drawingHover("." + std::string(399, 'x') + "\xE6\xBC\xA2y?.\n"),
            std::string(399, 'x') + "\n\u2026 (cut: the drawing is 1 row by 402 columns)\n");

  std::string tallest = drawingHover(stackedAlternatives(199));
  EXPECT_EQ(std::count(tallest.begin(), tallest.end(), '\n'), 200);
  EXPECT_EQ(lastLines(tallest, 2), "  b\u25BA\n  c\n");
  std::string cut = drawingHover(stackedAlternatives(200));
  EXPECT_EQ(std::count(cut.begin(), cut.end(), '\n'), 201);
  EXPECT_EQ(lastLines(cut, 2), "  b\u25BA\n\u2026 (cut: the drawing is 201 rows by 4 columns)\n");

  // In markdown the cut drawing is a code block like any other.
  const std::string wide = "." + x400 + "y?.\n";
  std::unique_ptr<CheckedText> checked = checkText(wide);
  EXPECT_EQ(hoverAt(*checked, Position{0, 1})["contents"]["value"],
            "```text\n" + x400 + "\n\u2026 (cut: the drawing is 1 row by 401 columns)\n```");
}

// One statement whose drawing is W rows by W columns: its page would be W² bytes.
TEST(LspBounds, AHoverOfAHugeStatementCostsWhatItShows) {
  constexpr int kWidth = 100000;
  std::string text = "." + std::string(kWidth, 'x') + "?(";
  for (int i = 0; i < kWidth; ++i) text += "a?/";
  text += "?)?.\n";
  std::string page = drawingHover(text);
  EXPECT_LE(page.size(), 200u * 401u + 100u);
  EXPECT_EQ(page.substr(0, 400), std::string(400, 'x'));
  EXPECT_EQ(lastLines(page, 1), "\u2026 (cut: the drawing is 100000 rows by 100003 columns)\n");
}

}  // namespace
}  // namespace tarnvell::lsp
