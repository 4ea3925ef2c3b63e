// A change re-cuts only the blocks it touches, widened until at least a few bytes that it
// leaves as they were stand on each side: whether a byte begins a character depends on the
// three before it at most (a UTF-8 sequence is four bytes at most; a CR LF, two), so the
// edges of the re-cut stretch still begin characters, and every block outside it keeps its
// counts. A stretch left small is joined to a neighbour, so blocks stay few.
#include "lsp/editable_text.h"

#include <algorithm>
#include <cstring>

namespace tarnvell::lsp {

namespace {

// Bytes that a change leaves as they were on each side of the stretch it re-cuts.
constexpr std::uint64_t kUnchangedEdge = 4;

bool isBreak(char c) { return c == '\n' || c == '\r'; }

// The bytes of the character or line break at `at`.
std::size_t unitLength(std::string_view bytes, std::size_t at) {
  auto c = static_cast<unsigned char>(bytes[at]);
  if (c < 0x80) return c == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n' ? 2 : 1;
  return characterBytes(bytes, at);
}

std::uint64_t unitsOf(std::size_t length) { return length == 4 ? 2 : 1; }

bool isPlain(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '\r'; });
}

}  // namespace

EditableText::Block EditableText::blockOf(std::string_view bytes) {
  Block block;
  block.bytes.assign(bytes.data(), bytes.size());
  block.plain = isPlain(bytes);
  if (block.plain) {
    block.breaks = static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    block.units = bytes.size();
    return block;
  }
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t length = unitLength(bytes, at);
    if (isBreak(bytes[at])) ++block.breaks;
    block.units += unitsOf(length);
    at += length;
  }
  return block;
}

void EditableText::appendBlocks(std::string_view bytes, std::vector<Block>& into) const {
  std::size_t start = 0;
  while (bytes.size() - start > 2 * blockBytes_) {
    std::size_t cut = start;
    while (cut < start + blockBytes_) cut += unitLength(bytes, cut);
    into.push_back(blockOf(bytes.substr(start, cut - start)));
    start = cut;
  }
  if (start < bytes.size()) into.push_back(blockOf(bytes.substr(start)));
}

EditableText::EditableText(std::string_view text, std::size_t blockBytes) : blockBytes_(std::max<std::size_t>(1, blockBytes)) {
  appendBlocks(text, blocks_);
  if (blocks_.empty()) blocks_.emplace_back();
}

std::uint64_t EditableText::offsetOf(Position position) const {
  std::uint64_t offset = 0;
  std::uint64_t line = 0;
  auto target = static_cast<std::uint64_t>(std::max<std::int64_t>(0, position.line));
  std::size_t b = 0;
  // The block in which the line begins.
  while (b < blocks_.size() && line + blocks_[b].breaks < target) {
    line += blocks_[b].breaks;
    offset += blocks_[b].bytes.size();
    ++b;
  }
  if (b == blocks_.size()) return offset;  // past the last line: the end
  std::size_t at = 0;
  {
    const std::string& bytes = blocks_[b].bytes;
    for (std::uint64_t skip = target - line; skip > 0;) {
      std::size_t length = unitLength(bytes, at);
      if (isBreak(bytes[at])) --skip;
      at += length;
    }
  }
  // Then the line's characters, up to its end, over as many blocks as it takes.
  auto left = static_cast<std::uint64_t>(std::max<std::int64_t>(0, position.character));
  for (;;) {
    const Block& block = blocks_[b];
    std::string_view bytes = block.bytes;
    if (block.plain) {
      const void* found = std::memchr(bytes.data() + at, '\n', bytes.size() - at);
      std::size_t lineEnd =
          found == nullptr ? bytes.size() : static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
      if (left <= lineEnd - at) return offset + at + left;
      if (found != nullptr) return offset + lineEnd;
      left -= lineEnd - at;
    } else {
      while (at < bytes.size() && left > 0) {
        if (isBreak(bytes[at])) return offset + at;
        std::size_t length = unitLength(bytes, at);
        left -= std::min(left, unitsOf(length));
        at += length;
      }
      if (left == 0) return offset + at;
    }
    // On past blocks that hold no break and fewer units than are left.
    offset += bytes.size();
    ++b;
    while (b < blocks_.size() && blocks_[b].breaks == 0 && blocks_[b].units <= left) {
      left -= blocks_[b].units;
      offset += blocks_[b].bytes.size();
      ++b;
    }
    if (b == blocks_.size() || left == 0) return offset;
    at = 0;
  }
}

void EditableText::replace(Position start, Position end, std::string_view replacement) {
  std::uint64_t begin = offsetOf(start);
  std::uint64_t finish = std::max(begin, offsetOf(end));
  // The blocks that hold the two ends (the last block for the text's end), and where each
  // begins in the whole text.
  std::vector<std::uint64_t> starts(blocks_.size() + 1, 0);
  for (std::size_t b = 0; b < blocks_.size(); ++b) starts[b + 1] = starts[b] + blocks_[b].bytes.size();
  auto holding = [&](std::uint64_t offset) {
    auto after = std::upper_bound(starts.begin() + 1, starts.end() - 1, offset);
    return static_cast<std::size_t>(after - starts.begin()) - 1;
  };
  std::size_t first = holding(begin);
  std::size_t last = holding(finish);
  while (first > 0 && begin - starts[first] < kUnchangedEdge) --first;
  while (last + 1 < blocks_.size() && starts[last + 1] - finish < kUnchangedEdge) ++last;
  // A stretch that ends up small takes in its neighbours.
  std::uint64_t size = starts[last + 1] - starts[first] - (finish - begin) + replacement.size();
  while (size < blockBytes_ / 2 && (first > 0 || last + 1 < blocks_.size())) {
    if (last + 1 < blocks_.size()) {
      ++last;
      size += blocks_[last].bytes.size();
    } else {
      --first;
      size += blocks_[first].bytes.size();
    }
  }
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(size));
  for (std::size_t b = first; b <= last; ++b) bytes += blocks_[b].bytes;
  bytes.replace(static_cast<std::size_t>(begin - starts[first]), static_cast<std::size_t>(finish - begin),
                replacement.data(), replacement.size());
  rebuild(first, last, bytes);
}

void EditableText::rebuild(std::size_t first, std::size_t last, std::string_view bytes) {
  std::vector<Block> fresh;
  appendBlocks(bytes, fresh);
  auto from = blocks_.begin() + static_cast<std::ptrdiff_t>(first);
  blocks_.erase(from, blocks_.begin() + static_cast<std::ptrdiff_t>(last) + 1);
  blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(first), std::make_move_iterator(fresh.begin()),
                 std::make_move_iterator(fresh.end()));
  if (blocks_.empty()) blocks_.emplace_back();
}

std::string EditableText::text() const {
  std::size_t size = 0;
  for (const Block& block : blocks_) size += block.bytes.size();
  std::string text;
  text.reserve(size);
  for (const Block& block : blocks_) text += block.bytes;
  return text;
}

}  // namespace tarnvell::lsp
