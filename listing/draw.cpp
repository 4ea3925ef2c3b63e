// The drawing of one keyword statement: texts with their codes, the link mark, numbered event
// marks, optional parts in brackets, alternatives stacked under the column where their choice
// began. Continuations and alternatives are walked by a loop; only nested parts recurse.
#include "listing/definition_view.h"

#include <string>
#include <string_view>

namespace tarnvell {

namespace {

constexpr unsigned char kLinkMark = 16;

struct ShownByte {
  unsigned char byte;
  std::string_view shown;
};

// Bytes of a text that are shown by a code; every other byte is shown as itself.
constexpr ShownByte kShownBytes[] = {
    {kWildDollar, "<N>"}, {kWildDots, "..."}, {kWildStar, "?*"},
    {'\t', "\\t"},        {'\n', "\\n"},      {'\\', "\\\\"},
};

void writeText(Console& console, std::string_view text) {
  for (std::string_view bytes = text; !bytes.empty(); bytes.remove_prefix(1)) {
    auto byte = static_cast<unsigned char>(bytes.front());
    std::string_view shown;
    for (const ShownByte& code : kShownBytes) {
      if (code.byte == byte) shown = code.shown;
    }
    if (shown.empty()) {
      console.write(byte);
    } else {
      for (char c : shown) console.write(static_cast<unsigned char>(c));
    }
  }
}

void writeEventMark(Console& console, std::int64_t number) {
  console.write('?');
  for (char c : std::to_string(number)) console.write(static_cast<unsigned char>(c));
}

}  // namespace

void DefinitionView::drawNode(Console& console, const PatternNode* node, long long column,
                              long long row, long long alignColumn) {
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
        drawNode(console, node->choice, here, console.row(), here);
      } else if (link == node->optional) {
        long long bracketRow = console.row();
        console.write('[');
        drawNode(console, node->optional, console.column(), console.row(), alignColumn);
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

}  // namespace tarnvell
