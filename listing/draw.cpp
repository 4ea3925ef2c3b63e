// The drawing of one keyword statement: texts with their codes, the link mark, numbered event
// marks, optional parts in brackets, alternatives stacked under the column where their choice
// began. Continuations and alternatives are walked by a loop; only nested parts recurse.
#include "listing/draw.h"

#include "listing/definition_view.h"

#include <string>
#include <string_view>

namespace tarnvell {

namespace {

constexpr unsigned char kLinkMark = 16;

// How each byte of a text is shown: by a code, or (empty) as itself.
struct ShownBytes {
  std::string_view shown[256];
  constexpr ShownBytes() : shown{} {
    shown[kWildDollar] = "<N>";
    shown[kWildDots] = "...";
    shown[kWildStar] = "?*";
    shown[static_cast<unsigned char>('\t')] = "\\t";
    shown[static_cast<unsigned char>('\n')] = "\\n";
    shown[static_cast<unsigned char>('\\')] = "\\\\";
  }
};
constexpr ShownBytes kShown;

void writeText(Console& console, std::string_view text) {
  std::size_t plainFrom = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::string_view code = kShown.shown[static_cast<unsigned char>(text[i])];
    if (code.empty()) continue;
    console.write(text.substr(plainFrom, i - plainFrom));
    console.write(code);
    plainFrom = i + 1;
  }
  console.write(text.substr(plainFrom));
}

void writeEventMark(Console& console, std::int64_t number) {
  console.write('?');
  console.write(std::string_view(std::to_string(number)));
}

}  // namespace

void drawNode(Console& console, const PatternNode* node, long long column, long long row,
              long long alignColumn, std::int64_t& eventCounter) {
  while (node != nullptr) {
    bool beginsAlternative = node->parent != nullptr &&
                             node->linkFromParent() == static_cast<int>(SlotKind::Alternative);
    console.place(beginsAlternative ? alignColumn : column, row);
    if (node->hasText()) writeText(console, node->textView());
    if (node->linkAt(0) != nullptr) console.write(kLinkMark);

    // A continuation or an alternative is always a node's last link (the parser records
    // nothing after it), so drawing it in the next round keeps the order of linkOrder.
    const PatternNode* following = nullptr;
    long long followingColumn = 0;
    long long followingRow = 0;
    for (int i = 0; i < 5; ++i) {
      if (node->linkOrder[i] == SlotKind::Free) break;  // used entries come first
      const void* link = node->linkAt(i);
      if (link == nullptr) continue;
      if (link == node->event) {
        writeEventMark(console, eventCounter);
        ++eventCounter;
      } else if (link == node->continuation) {
        following = node->continuation;
        followingColumn = console.column();
        followingRow = console.row();
      } else if (link == node->choice) {
        long long here = console.column();
        drawNode(console, node->choice, here, console.row(), here, eventCounter);
      } else if (link == node->optional) {
        long long bracketRow = console.row();
        console.write('[');
        drawNode(console, node->optional, console.column(), console.row(), alignColumn,
                 eventCounter);
        console.place(console.column(), bracketRow);
        console.write(']');
      } else if (link == node->alternative) {
        following = node->alternative;
        followingColumn = column;
        followingRow = row + 1;
      }
    }
    node = following;
    column = followingColumn;
    row = followingRow;
  }
}

void appendStatementPage(Screen& screen, const PatternNode* root, std::string& page) {
  screen.clear();
  std::int64_t eventCounter = 1;
  drawNode(screen, root, 1, 1, 1, eventCounter);
  screen.appendPageText(page);
}

void appendStatementPage(const Definition& definition, std::size_t i, Screen& screen,
                         Arena& arena, std::string& page) {
  arena.reset();
  appendStatementPage(screen, definition.statementTree(i, arena, false), page);
}

void DefinitionView::drawNode(Console& console, const PatternNode* node, long long column,
                              long long row, long long alignColumn) {
  tarnvell::drawNode(console, node, column, row, alignColumn, eventCounter);
}

}  // namespace tarnvell
