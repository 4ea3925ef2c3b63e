// The bytes of the keyword statements, kept in file order in blocks that never move, and an
// index entry for each: where its bytes lie, where it stands in the file, its line, and how
// many variables were declared before it. A statement is drawn by parsing these bytes again,
// or, where only drawings are kept, from the steps that built its tree (pattern/tree_log.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "loader/byte_pool.h"
#include "loader/variable_table.h"

namespace tarnvell {

class KeptStatements {
 public:
  // Bytes are kept in blocks of `blockBytes` taken from `pool`; a statement longer than a
  // block has one of its own. Without a pool (a check on another thread), each block is its
  // own until moveInto.
  explicit KeptStatements(std::shared_ptr<BytePool> pool = std::make_shared<BytePool>(),
                          std::size_t blockBytes = 1 << 20)
      : pool_(std::move(pool)), blockBytes_(blockBytes) {}

  // From now on the statements are counted and nothing else is kept (for a check, which
  // draws nothing): only count() may be asked.
  void countOnly() { countOnly_ = true; }
  // From now on each statement is kept as the steps that build its tree for drawing, in
  // place of its bytes (for the pages written into a pipe, which are drawn and not searched).
  void keepDrawingsOnly() { drawingsOnly_ = true; }
  bool drawingsOnly() const { return drawingsOnly_; }
  // Where the bytes are kept; the pool of statements taken over (takeFrom) must be this one.
  BytePool* pool() const { return pool_.get(); }

  // Keeps the bytes of the next statement: from the character after its leading '.' to its
  // closing "?." included, or, keeping drawings only, the steps that build its tree.
  void add(std::string_view bytes, std::uint64_t fileOffset, std::int64_t line,
           int variablesBefore);
  // Moves the bytes of blocks of their own into one piece of `pool`, which holds them from
  // then on.
  void moveInto(BytePool& pool);
  // Takes over the statements of `other` from its statement `first` on, their lines moved by
  // `lineShift`, and leaves `other` empty. Their bytes stay where they are: in this one's pool.
  void takeFrom(KeptStatements& other, std::size_t first, std::int64_t lineShift);

  std::size_t count() const { return countOnly_ ? counted_ : entries_.size(); }
  // Where statement i's leading '.' stands in the file, and on which line.
  std::uint64_t fileOffset(std::size_t i) const { return entries_[i].fileOffset; }
  std::int64_t line(std::size_t i) const {
    return static_cast<std::int64_t>(entries_[i].lineAndVariables >> kVariableBits);
  }
  int variablesBefore(std::size_t i) const {
    return static_cast<int>(entries_[i].lineAndVariables & kVariableMask);
  }
  // The kept bytes of statement i (or its steps), in place.
  std::string_view bytes(std::size_t i) const;
  // The bytes kept for all of them, about.
  std::uint64_t keptBytes() const;

 private:
  struct Free {
    void operator()(char* bytes) const { std::free(bytes); }
  };
  struct Block {
    char* bytes;
    std::size_t capacity;
    std::size_t used;
    std::unique_ptr<char, Free> owned;  // null when the bytes lie in the pool
  };
  // The count of variables declared before a statement shares a word with its line.
  static constexpr int kVariableBits = 8;
  static constexpr std::uint64_t kVariableMask = (std::uint64_t{1} << kVariableBits) - 1;
  static_assert(VariableTable::kMaxVariables <= kVariableMask,
                "every count of declared variables must fit in the bits kept for it");
  struct Entry {
    std::uint64_t fileOffset;
    std::uint64_t lineAndVariables;  // the line above the low kVariableBits, the variables in them
    std::uint32_t block;
    std::uint32_t at;  // within the block (0 in a block longer than 4 GiB, which holds one)
  };

  std::shared_ptr<BytePool> pool_;
  std::size_t blockBytes_;
  bool countOnly_ = false;
  bool drawingsOnly_ = false;
  std::size_t counted_ = 0;

  std::vector<Block> blocks_;
  std::vector<Entry> entries_;
};

}  // namespace tarnvell
