// Places are resolved when a fault or a warning is found, while the reader still holds the
// line it stands on; what lies after it on that line is read on from the source.
#include "diag/place.h"

#include <algorithm>
#include <string_view>

namespace tarnvell {

namespace {

// The length of the UTF-8 sequence that starts at `at`, or 1 for a byte that starts none.
std::size_t sequenceLength(std::string_view bytes, std::size_t at, std::size_t end) {
  auto lead = static_cast<unsigned char>(bytes[at]);
  std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 1;
  if (lead >= 0xF5) length = 1;
  if (at + length > end) return 1;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(bytes[at + i]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

}  // namespace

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
    i += sequenceLength(line, i, before);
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
