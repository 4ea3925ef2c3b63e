// Places are resolved only for the few faults and warnings a file has, so the bytes around
// each are read again from the source rather than kept.
#include "loader/place.h"

#include <algorithm>
#include <string>

namespace tarnvell {

namespace {

constexpr unsigned char kCtrlZ = 26;
constexpr std::size_t kChunk = 4096;

// Returns fewer bytes than asked for when the source ends inside the range, and an empty string
// when the range is empty; lineEndAfter takes a short result as the end of the source.
std::string readRange(ByteSource& source, std::uint64_t from, std::uint64_t to) {
  std::string bytes;
  if (to <= from) return bytes;
  bytes.resize(static_cast<std::size_t>(to - from));
  std::size_t got = 0;
  while (got < bytes.size()) {
    std::size_t n = source.readAt(from + got, reinterpret_cast<unsigned char*>(&bytes[got]),
                                  bytes.size() - got);
    // A read may give only part of what was asked, so the loop goes on; a read of nothing has to
    // end it, or it would never stop.
    if (n == 0) break;
    got += n;
  }
  bytes.resize(got);
  return bytes;
}

// The offset just after the last line feed before `offset`.
std::uint64_t lineStartBefore(ByteSource& source, std::uint64_t offset) {
  std::uint64_t to = offset;
  while (to > 0) {
    std::uint64_t from = to > kChunk ? to - kChunk : 0;
    std::string bytes = readRange(source, from, to);
    std::size_t newline = bytes.rfind('\n');
    // The byte at `offset` itself is not searched, so a line feed there counts as the end of its
    // own line, not as the start of the next.
    if (newline != std::string::npos) return from + newline + 1;
    to = from;
  }
  return 0;
}

// The offset of the line feed or Ctrl-Z that ends the line at `offset`, or of the end.
std::uint64_t lineEndAfter(ByteSource& source, std::uint64_t offset) {
  for (std::uint64_t from = offset;; from += kChunk) {
    std::string bytes = readRange(source, from, from + kChunk);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == '\n' || static_cast<unsigned char>(bytes[i]) == kCtrlZ) return from + i;
    }
    if (bytes.size() < kChunk) return from + bytes.size();
  }
}

// The length of the UTF-8 sequence that starts at `at`, or 1 for a byte that starts none.
std::size_t sequenceLength(const std::string& bytes, std::size_t at, std::size_t end) {
  auto lead = static_cast<unsigned char>(bytes[at]);
  // The test for 0xE0 also catches leads from 0xF5 up, which start no sequence; the next line sets
  // those back to 1.
  std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 1;
  if (lead >= 0xF5) length = 1;
  // placeOf passes the place's own index as `end`, so a character that the place cuts in two
  // counts one column for each byte before it.
  if (at + length > end) return 1;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(bytes[at + i]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

}  // namespace

Place placeOf(ByteSource& source, std::uint64_t offset, std::uint64_t anchorOffset,
              std::int64_t anchorLine) {
  Place place;
  place.offset = offset;
  std::string between = readRange(source, std::min(offset, anchorOffset), std::max(offset, anchorOffset));
  auto feeds = static_cast<std::int64_t>(std::count(between.begin(), between.end(), '\n'));
  place.line = offset <= anchorOffset ? anchorLine - feeds : anchorLine + feeds;

  std::uint64_t start = lineStartBefore(source, offset);
  std::uint64_t end = std::max(lineEndAfter(source, offset), offset);
  std::string line = readRange(source, start, end);
  // An offset past the end of the source is held to the bytes really read.
  std::size_t before = static_cast<std::size_t>(std::min<std::uint64_t>(offset - start, line.size()));
  std::int64_t column = 1;
  for (std::size_t i = 0; i < before;) {
    unsigned char c = static_cast<unsigned char>(line[i]);
    if (c == '\r') {
      ++i;
      continue;
    }
    if (c == '\t') {
      // Tab stops stand every 8 columns: a tab at column 1 or 8 leads to 9, one at column 9 to 17.
      column = (column - 1) / 8 * 8 + 9;
      ++i;
      continue;
    }
    i += sequenceLength(line, i, before);
    ++column;
  }
  place.column = column;
  // The index counts bytes of the line as stored, without carriage returns, so it differs from the
  // column after a tab or a multibyte character.
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\r') continue;
    if (i < before) ++place.indexInLine;
    place.sourceLine.push_back(line[i]);
  }
  return place;
}

Fault resolveFault(LineReader& reader, FoundFault found) {
  Fault fault = std::move(found.fault);
  if (found.quoteFromFile) {
    // The quote is read first, while the place still holds only what the finder put there; this
    // moves the reader, and its old position is not restored.
    reader.seek(fault.place.offset);
    reader.readQuotedLine(fault.quote);
  }
  fault.place = placeOf(*reader.source(), fault.place.offset, found.anchorOffset, found.anchorLine);
  return fault;
}

std::vector<Warning> resolveWarnings(LineReader& reader, std::vector<FoundWarning> found,
                                     const std::optional<Fault>& fault) {
  // Warnings at the same offset keep the order they were found in, and the loop below can stop at
  // the first one past the fault.
  std::stable_sort(found.begin(), found.end(), [](const FoundWarning& a, const FoundWarning& b) {
    return a.warning.place.offset < b.warning.place.offset;
  });
  std::vector<Warning> warnings;
  for (FoundWarning& each : found) {
    std::uint64_t offset = each.warning.place.offset;
    // A warning at the fault's own offset is still kept.
    if (fault && offset > fault->place.offset) break;
    Warning warning = std::move(each.warning);
    warning.place = placeOf(*reader.source(), offset, each.anchorOffset, each.anchorLine);
    warnings.push_back(std::move(warning));
  }
  return warnings;
}

}  // namespace tarnvell
