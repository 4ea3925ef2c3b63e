// UTF-16 counting over UTF-8 bytes: a sequence of four bytes is two units (a surrogate pair),
// every other sequence one; a byte that is not valid UTF-8 counts one, as the replacement
// character a client shows for it.
#include "lsp/positions.h"

#include <algorithm>
#include <cstring>

#include "console/utf8_text.h"

namespace tarnvell::lsp {

namespace {

// The length of the well-formed sequence at `at`; 1 for a byte that starts none.
std::size_t validSequence(std::string_view text, std::size_t at) {
  std::size_t length = utf8SequenceLength(text, at);
  return length == 0 ? 1 : length;
}

}  // namespace

std::size_t characterBytes(std::string_view text, std::size_t at) { return validSequence(text, at); }

LineIndex::LineIndex(std::string_view text) : text_(text) {
  lineStarts_.push_back(0);
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (std::memchr(begin, '\r', text.size()) != nullptr) {
    for (std::size_t at = 0; at < text.size(); ++at) {
      if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
      if (text[at] == '\n' || text[at] == '\r') lineStarts_.push_back(at + 1);
    }
    return;
  }
  // No carriage return: the line feeds alone, found fast.
  for (const char* p = begin; p < end;) {
    const void* found = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
    if (found == nullptr) break;
    p = static_cast<const char*>(found) + 1;
    lineStarts_.push_back(static_cast<std::uint64_t>(p - begin));
  }
}

Position LineIndex::position(std::uint64_t offset) const {
  offset = std::min<std::uint64_t>(offset, text_.size());
  auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
  auto line = static_cast<std::size_t>(after - lineStarts_.begin()) - 1;
  Position position;
  position.line = static_cast<std::int64_t>(line);
  offset = std::min(offset, lineEnd(position.line));
  std::size_t at = lineStarts_[line];
  while (at < offset) {
    std::size_t length = validSequence(text_, at);
    if (at + length > offset) break;
    position.character += length == 4 ? 2 : 1;
    at += length;
  }
  return position;
}

std::uint64_t LineIndex::lineEnd(std::int64_t line) const {
  auto next = static_cast<std::size_t>(line) + 1;
  if (next >= lineStarts_.size()) return text_.size();
  std::uint64_t start = lineStarts_[next];
  bool crlf = start >= 2 && text_[start - 1] == '\n' && text_[start - 2] == '\r';
  return start - (crlf ? 2 : 1);
}

std::uint64_t LineIndex::offset(Position position) const {
  if (position.line < 0) return 0;
  if (static_cast<std::size_t>(position.line) >= lineStarts_.size()) return text_.size();
  std::size_t at = lineStarts_[static_cast<std::size_t>(position.line)];
  std::uint64_t end = lineEnd(position.line);
  std::int64_t units = 0;
  while (at < end && units < position.character) {
    std::size_t length = validSequence(text_, at);
    units += length == 4 ? 2 : 1;
    at += length;
  }
  return at;
}

}  // namespace tarnvell::lsp
