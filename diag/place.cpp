// Places are resolved when a fault or a warning is found, while the reader still holds the
// line it stands on; what lies after it on that line is read on from the source.
#include "diag/place.h"

#include <algorithm>
#include <string_view>

#include "diag/utf8_sequence.h"

namespace tarnvell {

Place placeIn(LineReader& reader, std::uint64_t offset, std::uint64_t anchorOffset,
              std::int64_t anchorLine) {
  Place place;
  place.offset = offset;
  std::uint64_t end = std::max(reader.lineEndAfter(offset), offset);
  std::uint64_t start = reader.lineStartBefore(offset);
  std::string_view between = reader.held(std::min(offset, anchorOffset), std::max(offset, anchorOffset));
  auto feeds = static_cast<std::int64_t>(std::count(between.begin(), between.end(), '\n'));
  place.line = offset <= anchorOffset ? anchorLine - feeds : anchorLine + feeds;

  std::string_view line = reader.held(start, end);
  std::size_t before = static_cast<std::size_t>(std::min<std::uint64_t>(offset - start, line.size()));
  std::int64_t column = 1;
  for (std::size_t i = 0; i < before;) {
    unsigned char c = static_cast<unsigned char>(line[i]);
    if (c == '\r') {
      ++i;
      continue;
    }
    if (c == '\t') {
      column = (column - 1) / 8 * 8 + 9;
      ++i;
      continue;
    }
    // A sequence cut short by the place counts byte by byte, as the caret's padding does.
    std::size_t length = utf8SequenceLength(std::string_view(line).substr(0, before), i);
    i += length == 0 ? 1 : length;
    ++column;
  }
  place.column = column;
  place.sourceLine.reserve(line.size());
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\r') continue;
    if (i < before) ++place.indexInLine;
    place.sourceLine.push_back(line[i]);
  }
  return place;
}

std::string quoteFrom(LineReader& reader, std::uint64_t offset) {
  std::uint64_t end = reader.lineEndAfter(offset);
  std::string_view bytes = reader.held(offset, end);
  std::string quote;
  quote.reserve(bytes.size());
  for (char c : bytes) {
    if (c != '\r') quote.push_back(c);
  }
  return quote;
}

}  // namespace tarnvell
