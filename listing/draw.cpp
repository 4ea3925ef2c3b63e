// The drawing of one keyword statement: texts with their codes, the link mark, numbered event
// marks, optional parts in brackets, alternatives stacked under the column where their choice
// began, each below every row its part has used. Continuations and alternatives are walked by
// a loop; only nested parts recurse.
#include "listing/draw.h"

#include "listing/definition_view.h"

#include <algorithm>
#include <string>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tarnvell {

namespace {

constexpr unsigned char kLinkMark = 16;

// How each byte of a text is shown: by a code, or (empty) as itself. A text's newlines are
// all shown by a code, so the runs written hold none. Only control characters and the
// backslash have codes.
struct ShownBytes {
  std::string_view shown[256];
  bool coded[256];
  constexpr ShownBytes() : shown{}, coded{} {
    shown[kWildDollar] = "<N>";
    shown[kWildDots] = "...";
    shown[kWildStar] = "?*";
    shown[static_cast<unsigned char>('\t')] = "\\t";
    shown[static_cast<unsigned char>('\n')] = "\\n";
    shown[static_cast<unsigned char>('\\')] = "\\\\";
    for (int c = 0; c < 256; ++c) coded[c] = !shown[c].empty();
  }
};
constexpr ShownBytes kShown;

// Every coded byte is a control character or the backslash: the next of those at or after
// `from`, or the text's end, sixteen bytes at a time.
std::size_t nextMaybeCoded(std::string_view text, std::size_t from) {
#ifdef __SSE2__
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i firstPrintable = _mm_set1_epi8(' ');
  const __m128i signBit = _mm_set1_epi8(static_cast<char>(0x80));
  while (text.size() - from >= 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + from));
    // Unsigned "below a blank", through the signed compare with the sign bits flipped.
    __m128i control = _mm_cmplt_epi8(_mm_xor_si128(bytes, signBit), _mm_xor_si128(firstPrintable, signBit));
    __m128i hits = _mm_or_si128(control, _mm_cmpeq_epi8(bytes, backslash));
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
    if (mask != 0) return from + static_cast<std::size_t>(__builtin_ctz(mask));
    from += 16;
  }
#endif
  while (from < text.size() && static_cast<unsigned char>(text[from]) >= ' ' && text[from] != '\\') ++from;
  return from;
}

void writeText(Canvas& canvas, std::string_view text) {
  std::size_t plainFrom = 0;
  for (std::size_t i = nextMaybeCoded(text, 0); i < text.size(); i = nextMaybeCoded(text, i + 1)) {
    auto c = static_cast<unsigned char>(text[i]);
    if (!kShown.coded[c]) continue;
    canvas.writeRun(text.substr(plainFrom, i - plainFrom));
    canvas.writeRun(kShown.shown[c]);
    plainFrom = i + 1;
  }
  canvas.writeRun(text.substr(plainFrom));
}

void writeEventMark(Canvas& canvas, std::int64_t number) {
  char digits[24];
  char* end = digits + sizeof digits;
  char* p = end;
  do {
    *--p = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0);
  *--p = '?';
  canvas.writeRun(std::string_view(p, static_cast<std::size_t>(end - p)));
}

// How far a part's drawing reached: the lowest row it stood on, and the column just right
// of the rightmost cell it wrote (0 when it wrote none).
struct Reach {
  long long bottom;
  long long right;
};

// Draws a part, a chain of nodes along continuations and alternatives, and returns its reach.
// An alternative starts on the first row below every row that the part has used so far, and
// an optional part's "]" stands right of every cell of its drawing, so that no cell is ever
// written twice: each write lands right of everything already on its row and the rows below.
Reach drawPart(Canvas& canvas, const PatternNode* node, long long column, long long row,
               long long alignColumn, std::int64_t& eventCounter) {
  Reach reach{row, 0};
  auto wrote = [&] { reach.right = std::max(reach.right, canvas.column()); };
  auto merge = [&](Reach inner) {
    reach.bottom = std::max(reach.bottom, inner.bottom);
    reach.right = std::max(reach.right, inner.right);
  };
  while (node != nullptr) {
    bool beginsAlternative = node->parent != nullptr &&
                             node->linkFromParent() == static_cast<int>(SlotKind::Alternative);
    canvas.place(beginsAlternative ? alignColumn : column, row);
    reach.bottom = std::max(reach.bottom, canvas.row());
    if (node->hasText()) {
      writeText(canvas, node->textView());
      wrote();
    }
    if (node->linkAt(0) != nullptr) {
      canvas.write(kLinkMark);
      wrote();
    }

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
        writeEventMark(canvas, eventCounter);
        wrote();
        ++eventCounter;
      } else if (link == node->continuation) {
        following = node->continuation;
        followingColumn = canvas.column();
        followingRow = canvas.row();
      } else if (link == node->choice) {
        long long here = canvas.column();
        merge(drawPart(canvas, node->choice, here, canvas.row(), here, eventCounter));
      } else if (link == node->optional) {
        long long bracketRow = canvas.row();
        canvas.write('[');
        wrote();
        Reach inner = drawPart(canvas, node->optional, canvas.column(), canvas.row(), alignColumn,
                               eventCounter);
        merge(inner);
        canvas.place(std::max(inner.right, canvas.column()), bracketRow);
        canvas.write(']');
        wrote();
      } else if (link == node->alternative) {
        following = node->alternative;
        followingColumn = column;
        followingRow = reach.bottom + 1;
      }
    }
    node = following;
    column = followingColumn;
    row = followingRow;
  }
  return reach;
}

}  // namespace

void drawNode(Canvas& canvas, const PatternNode* node, long long column, long long row,
              long long alignColumn, std::int64_t& eventCounter) {
  drawPart(canvas, node, column, row, alignColumn, eventCounter);
}

void drawStatement(Canvas& canvas, const PatternNode* root) {
  canvas.clear();
  std::int64_t eventCounter = 1;
  drawNode(canvas, root, 1, 1, 1, eventCounter);
}

void appendStatementPage(Canvas& canvas, const PatternNode* root, std::string& page) {
  drawStatement(canvas, root);
  canvas.appendPageText(page);
}

void appendStatementPage(const Definition& definition, std::size_t i, Canvas& canvas,
                         Arena& arena, SpacedText& page) {
  arena.reset();
  drawStatement(canvas, definition.statementTree(i, arena, false));
  canvas.appendPageText(page);
}

}  // namespace tarnvell
