// Selection ranges: from the word under the cursor out through the pieces of a statement's
// pattern that hold it (an event, a wildcard or command, an alternative, the parts around it),
// the pattern, and the item.
#include <algorithm>

#include "lsp/editing_aids.h"
#include "lsp/item_lookup.h"
#include "lsp/statement_parts.h"
#include "reader/char_class.h"

namespace tarnvell::lsp {

namespace {

using Range = std::pair<std::uint64_t, std::uint64_t>;

bool holds(const Range& range, std::uint64_t offset) { return range.first <= offset && offset <= range.second; }

void addPatternRanges(const CheckedText& checked, const ItemSpan& item, std::uint64_t offset,
                      std::vector<Range>& ranges) {
  PatternReading reading = readPattern(checked.text, item.begin + 1, item.end);
  std::vector<Range> around;
  for (const PatternPiece& piece : reading.pieces) {
    if (piece.kind == PatternPiece::Text) continue;
    Range range{piece.begin, piece.end};
    if (holds(range, offset)) around.push_back(range);
  }
  std::sort(around.begin(), around.end(),
            [](const Range& a, const Range& b) { return a.second - a.first < b.second - b.first; });
  ranges.insert(ranges.end(), around.begin(), around.end());
  // The pattern without its leading '.' and its closing "?.".
  std::uint64_t patternEnd = reading.ended ? reading.end - 2 : reading.end;
  if (patternEnd > item.begin + 1) ranges.emplace_back(item.begin + 1, patternEnd);
}

}  // namespace

std::vector<Range> selectionAt(const CheckedText& checked, std::uint64_t offset) {
  std::string_view text = checked.text;
  std::vector<Range> ranges;
  std::uint64_t begin = offset;
  std::uint64_t end = offset;
  while (begin > 0 && isWordByte(static_cast<unsigned char>(text[begin - 1]))) --begin;
  while (end < text.size() && isWordByte(static_cast<unsigned char>(text[end]))) ++end;
  if (end > begin) ranges.emplace_back(begin, end);
  const ItemSpan* item = itemAt(checked.outline, offset);
  if (item == nullptr && offset > 0) item = itemAt(checked.outline, offset - 1);
  if (item != nullptr) {
    if (item->kind == ItemKind::Statement) addPatternRanges(checked, *item, offset, ranges);
    for (const TextSpan& span : checked.outline.actionTexts) {
      if (item->kind == ItemKind::EventDefinition && span.begin >= item->begin && span.end <= item->end &&
          holds({span.begin, span.end}, offset)) {
        ranges.emplace_back(span.begin, span.end);
      }
    }
    // The item without the line end that closes it.
    std::uint64_t itemEnd = item->end;
    while (itemEnd > item->begin && (text[itemEnd - 1] == '\n' || text[itemEnd - 1] == '\r')) --itemEnd;
    ranges.emplace_back(item->begin, itemEnd);
  }
  // Each range holds the one before it and is larger.
  std::vector<Range> nested;
  for (const Range& range : ranges) {
    if (!nested.empty()) {
      const Range& inner = nested.back();
      bool larger = range.first <= inner.first && range.second >= inner.second && range != inner;
      if (!larger) continue;
    }
    nested.push_back(range);
  }
  if (nested.empty()) nested.emplace_back(offset, offset);
  return nested;
}

std::vector<StatementNumber> statementNumbers(const CheckedText& checked, std::uint64_t begin, std::uint64_t end) {
  std::size_t total = 0;
  for (const ItemSpan& item : checked.outline.items) total += item.kind == ItemKind::Statement ? 1 : 0;
  std::vector<StatementNumber> numbers;
  std::size_t number = 0;
  for (const ItemSpan& item : checked.outline.items) {
    if (item.kind != ItemKind::Statement) continue;
    ++number;
    if (item.begin >= begin && item.begin <= end) numbers.push_back({item.begin, number, total});
  }
  return numbers;
}

}  // namespace tarnvell::lsp
