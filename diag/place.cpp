// Places are resolved when a fault or a warning is found, while the reader still holds the
// line it stands on; what lies after it on that line is read on from the source. Columns
// count what a terminal shows: a character's display width, a tab to the next 8k+1.
#include "diag/place.h"

#include <algorithm>
#include <string_view>

#include "console/utf8_text.h"

namespace tarnvell {

std::string caretPadding(std::string_view sourceLine, std::size_t index, ShownAs shown) {
  std::string_view before = sourceLine.substr(0, std::min(index, sourceLine.size()));
  std::string padding;
  for (std::size_t at = 0; at < before.size();) {
    auto byte = static_cast<unsigned char>(before[at]);
    if (byte < 0x80 || shown == ShownAs::ByteGlyphs) {
      padding.push_back(byte == '\t' ? '\t' : ' ');
      ++at;
      continue;
    }
    std::size_t length = utf8SequenceLength(before, at);
    char32_t code = length == 0 ? 0 : utf8CodePoint(before, at, length);
    int width = length == 0 ? 1 : displayWidth(code);
    if (length != 0 && shown == ShownAs::Marked && isInvisibleCharacter(code)) {
      width = static_cast<int>(invisibleMark(code).size());
    }
    padding.append(static_cast<std::size_t>(width), ' ');
    at += length == 0 ? 1 : length;
  }
  return padding;
}

std::int64_t columnAfter(std::int64_t column, std::string_view bytes) {
  std::string clean;
  clean.reserve(bytes.size());
  for (char c : bytes) {
    if (c != '\r') clean.push_back(c);
  }
  // The column is where the caret's padding brings it: tabs to the next 8k+1.
  for (char c : caretPadding(clean, clean.size())) {
    column = c == '\t' ? (column - 1) / 8 * 8 + 9 : column + 1;
  }
  return column;
}

namespace {

void appendWithoutReturns(std::string& into, std::string_view bytes) {
  for (char c : bytes) {
    if (c != '\r') into.push_back(c);
  }
}

}  // namespace

Place placeIn(LineReader& reader, std::uint64_t offset, std::uint64_t anchorOffset,
              std::int64_t anchorLine) {
  Place place;
  constexpr std::uint64_t kBound = LineReader::kLineBound;
  // The source line runs to its line feed, past a Ctrl-Z that ended the input on it; a long
  // one is shown only so far past the place.
  std::uint64_t end = std::max(reader.lineFeedAfter(offset, offset + kBound + 1), offset);
  bool cutAfter = end > offset + kBound;
  if (cutAfter) end = offset + kBound;
  std::uint64_t start = reader.lineStartBefore(offset);
  // A place on carriage returns, which the reader drops, is the character after them.
  std::string_view rest = reader.held(offset, end);
  while (!rest.empty() && rest.front() == '\r') {
    rest.remove_prefix(1);
    ++offset;
  }
  // A place inside a character of several bytes is the character's.
  std::uint64_t back = std::max({start, offset >= 3 ? offset - 3 : 0, reader.heldFrom()});
  if (back < offset) offset = back + characterStart(reader.held(back, end), offset - back);
  place.offset = offset;
  std::string_view between = reader.held(std::min(offset, anchorOffset), std::max(offset, anchorOffset));
  auto feeds = static_cast<std::int64_t>(std::count(between.begin(), between.end(), '\n'));
  place.line = offset <= anchorOffset ? anchorLine - feeds : anchorLine + feeds;

  std::string_view head;
  std::int64_t headColumn = 1;
  bool cutLine = reader.cutLine(start, head, headColumn);
  if (cutLine || offset - start > kBound) {
    // A long line shows its first bytes, the cut, and the text from the place on.
    if (!cutLine) {
      head = reader.held(start, start + kBound);
      headColumn = columnAfter(1, reader.held(start, offset));
    } else {
      headColumn = columnAfter(headColumn, reader.held(reader.heldFrom(), offset));
    }
    appendWithoutReturns(place.sourceLine, head);
    place.sourceLine += kCutMark;
    place.indexInLine = place.sourceLine.size();
    appendWithoutReturns(place.sourceLine, reader.held(offset, end));
    place.column = headColumn;
  } else {
    std::string_view line = reader.held(start, end);
    std::size_t before = static_cast<std::size_t>(std::min<std::uint64_t>(offset - start, line.size()));
    place.sourceLine.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\r') continue;
      if (i < before) ++place.indexInLine;
      place.sourceLine.push_back(line[i]);
    }
    place.column = columnAfter(1, place.sourceLine.substr(0, place.indexInLine));
  }
  if (cutAfter) place.sourceLine += kCutMark;
  return place;
}

std::string quoteFrom(LineReader& reader, std::uint64_t offset, bool whole) {
  // Unless it is to be whole, a long rest of the line is quoted only so far, and the cut shown.
  constexpr std::uint64_t kBound = LineReader::kLineBound;
  std::uint64_t end = whole ? reader.lineEndAfter(offset) : reader.lineEndAfter(offset, offset + kBound + 1);
  bool cut = !whole && end > offset + kBound;
  std::string_view bytes = reader.held(offset, cut ? offset + kBound : end);
  std::string quote;
  quote.reserve(bytes.size() + (cut ? kCutMark.size() : 0));
  appendWithoutReturns(quote, bytes);
  if (cut) quote += kCutMark;
  return quote;
}

}  // namespace tarnvell

namespace tarnvell {

std::uint64_t characterStart(std::string_view text, std::uint64_t offset) {
  if (offset >= text.size()) return offset;
  for (std::uint64_t back = 1; back <= 3 && back <= offset; ++back) {
    std::uint64_t lead = offset - back;
    std::size_t length = utf8SequenceLength(text, static_cast<std::size_t>(lead));
    if (length > back) return lead;
    if (length != 0) break;  // a whole character ends before `offset`
  }
  return offset;
}

Place placeInText(std::string_view text, std::uint64_t offset) {
  offset = std::min<std::uint64_t>(offset, text.size());
  std::string_view before = text.substr(0, static_cast<std::size_t>(offset));
  return placeOnLine(text, offset, 1 + static_cast<std::int64_t>(std::count(before.begin(), before.end(), '\n')));
}

std::int64_t LineCounter::lineAt(std::uint64_t offset) {
  offset = std::min<std::uint64_t>(offset, text_.size());
  if (mark_.offset > text_.size()) mark_ = LineMark{};
  auto from = text_.begin() + static_cast<std::ptrdiff_t>(std::min(offset, mark_.offset));
  auto to = text_.begin() + static_cast<std::ptrdiff_t>(std::max(offset, mark_.offset));
  auto between = static_cast<std::int64_t>(std::count(from, to, '\n'));
  mark_.line += offset >= mark_.offset ? between : -between;
  mark_.offset = offset;
  return mark_.line;
}

Place placeOnLine(std::string_view text, std::uint64_t offset, std::int64_t line) {
  Place place;
  offset = std::min<std::uint64_t>(offset, text.size());
  place.offset = offset;
  place.line = line;
  std::string_view before = text.substr(0, static_cast<std::size_t>(offset));
  std::size_t start = before.rfind('\n');
  start = start == std::string_view::npos ? 0 : start + 1;
  std::size_t end = text.find('\n', static_cast<std::size_t>(offset));
  if (end == std::string_view::npos) end = text.size();
  for (std::size_t i = start; i < end; ++i) {
    if (text[i] == '\r') continue;
    if (i < offset) ++place.indexInLine;
    place.sourceLine.push_back(text[i]);
  }
  place.column = columnAfter(1, place.sourceLine.substr(0, place.indexInLine));
  return place;
}

}  // namespace tarnvell
