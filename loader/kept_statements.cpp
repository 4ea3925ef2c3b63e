// Kept statement bytes: blocks are filled to the brim and never grown, so keeping costs no
// copying and no more memory than the bytes and the index.
#include "loader/kept_statements.h"

#include <algorithm>
#include <cstring>

#include "console/out_of_memory.h"

namespace tarnvell {

void KeptStatements::add(std::string_view bytes, std::uint64_t fileOffset, std::int64_t line,
                         int variablesBefore) {
  if (countOnly_) {
    ++counted_;
    return;
  }
  entries_.push_back({size_, fileOffset,
                      static_cast<std::uint64_t>(line) << 8 | static_cast<std::uint64_t>(variablesBefore)});
  while (!bytes.empty()) {
    auto used = static_cast<std::size_t>(size_ % blockBytes_);
    if (used == 0 && size_ / blockBytes_ == blocks_.size()) {
      auto* block = static_cast<char*>(allocateOrEnd(blockBytes_));
      blocks_.emplace_back(block);
    }
    std::size_t n = std::min(bytes.size(), blockBytes_ - used);
    std::memcpy(blocks_[static_cast<std::size_t>(size_ / blockBytes_)].get() + used, bytes.data(), n);
    size_ += n;
    bytes.remove_prefix(n);
  }
}

void KeptStatements::addFrom(const KeptStatements& other, std::size_t first, std::int64_t lineShift) {
  if (countOnly_ || other.countOnly_) {
    counted_ += other.count() - first;
    return;
  }
  std::string scratch;
  for (std::size_t i = first; i < other.count(); ++i) {
    add(other.bytes(i, scratch), other.fileOffset(i), other.line(i) + lineShift, other.variablesBefore(i));
  }
}

std::string_view KeptStatements::bytes(std::size_t i, std::string& scratch) const {
  std::uint64_t from = entries_[i].keptAt;
  std::uint64_t to = i + 1 < entries_.size() ? entries_[i + 1].keptAt : size_;
  auto length = static_cast<std::size_t>(to - from);
  if (length == 0) return {};
  std::size_t block = static_cast<std::size_t>(from / blockBytes_);
  auto at = static_cast<std::size_t>(from % blockBytes_);
  if (at + length <= blockBytes_) return {blocks_[block].get() + at, length};
  scratch.clear();
  while (scratch.size() < length) {
    std::size_t n = std::min(length - scratch.size(), blockBytes_ - at);
    scratch.append(blocks_[block].get() + at, n);
    ++block;
    at = 0;
  }
  return scratch;
}

}  // namespace tarnvell
