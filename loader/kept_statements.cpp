// Kept statement bytes: each statement lies whole in one block, so a statement is read in
// place, and the blocks of a check made on another thread are taken over without a copy.
#include "loader/kept_statements.h"

#include <cstring>

#include "console/out_of_memory.h"

namespace tarnvell {

void KeptStatements::add(std::string_view bytes, std::uint64_t fileOffset, std::int64_t line,
                         int variablesBefore) {
  if (countOnly_) {
    ++counted_;
    return;
  }
  if (blocks_.empty() || blocks_.back().capacity - blocks_.back().used < bytes.size()) {
    std::size_t capacity = bytes.size() > blockBytes_ ? bytes.size() : blockBytes_;
    if (capacity == 0) capacity = 1;
    Block block{nullptr, capacity, 0, nullptr};
    if (pool_ != nullptr) {
      block.bytes = pool_->take(capacity);
    } else {
      block.owned.reset(static_cast<char*>(allocateOrEnd(capacity)));
      block.bytes = block.owned.get();
    }
    blocks_.push_back(std::move(block));
  }
  Block& block = blocks_.back();
  entries_.push_back({fileOffset,
                      static_cast<std::uint64_t>(line) << kVariableBits | static_cast<std::uint64_t>(variablesBefore),
                      static_cast<std::uint32_t>(blocks_.size() - 1),
                      static_cast<std::uint32_t>(block.used)});
  if (!bytes.empty()) std::memcpy(block.bytes + block.used, bytes.data(), bytes.size());
  block.used += bytes.size();
}

void KeptStatements::moveInto(BytePool& pool) {
  std::size_t total = 0;
  for (const Block& block : blocks_) total += block.used;
  if (total == 0) return;
  char* piece = pool.take(total);
  std::vector<std::size_t> movedTo;
  std::size_t at = 0;
  for (const Block& block : blocks_) {
    movedTo.push_back(at);
    std::memcpy(piece + at, block.bytes, block.used);
    at += block.used;
  }
  // A piece over 4 GiB could not be addressed by the entries, so such a one stays a block
  // of its own; the blocks are few and small otherwise.
  if (total > 0xFFFFFFFFu) {
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
      blocks_[b].bytes = piece + movedTo[b];
      blocks_[b].owned.reset();
    }
    return;
  }
  for (Entry& entry : entries_) {
    entry.at += static_cast<std::uint32_t>(movedTo[entry.block]);
    entry.block = 0;
  }
  blocks_.clear();
  blocks_.push_back({piece, total, total, nullptr});
}

void KeptStatements::takeFrom(KeptStatements& other, std::size_t first, std::int64_t lineShift) {
  if (countOnly_ || other.countOnly_) {
    counted_ += other.count() - first;
  } else {
    auto blockShift = static_cast<std::uint32_t>(blocks_.size());
    for (std::size_t i = first; i < other.entries_.size(); ++i) {
      Entry entry = other.entries_[i];
      entry.lineAndVariables += static_cast<std::uint64_t>(lineShift) << kVariableBits;
      entry.block += blockShift;
      entries_.push_back(entry);
    }
    for (Block& block : other.blocks_) blocks_.push_back(std::move(block));
  }
  other.blocks_.clear();
  other.entries_.clear();
  other.counted_ = 0;
}

std::uint64_t KeptStatements::keptBytes() const {
  std::uint64_t total = 0;
  for (const Block& block : blocks_) total += block.used;
  return total;
}

std::string_view KeptStatements::bytes(std::size_t i) const {
  const Entry& entry = entries_[i];
  const Block& block = blocks_[entry.block];
  std::size_t end = i + 1 < entries_.size() && entries_[i + 1].block == entry.block
                        ? entries_[i + 1].at
                        : block.used;
  return {block.bytes + entry.at, end - entry.at};
}

}  // namespace tarnvell
