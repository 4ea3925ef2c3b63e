// The arena's blocks: they grow geometrically up to 4 MiB; a large piece gets a block of its
// own. Blocks from 2 MiB up are aligned to 2 MiB and offered to the kernel for huge pages, so
// that a big tree costs a few hundred page faults rather than a hundred thousand.
#include "reader/arena.h"

#include <cstdint>
#include <cstring>

#include "console/out_of_memory.h"
#include "console/platform.h"

namespace tarnvell {

static constexpr std::size_t kLargestBlock = 4 << 20;
static constexpr std::size_t kHugePage = 2 << 20;

static char* newBlock(std::size_t size) {
  if (size < kHugePage || size % kHugePage != 0) {
    return static_cast<char*>(allocateOrEnd(size));
  }
  auto* block = static_cast<char*>(allocateAlignedOrEnd(kHugePage, size));
  adviseHugePages(block, size);  // only advice: without it the block works the same
  return block;
}

void* Arena::allocateSlow(std::size_t size, std::size_t align) {
  std::size_t need = size + align;
  if (need > nextBlock_ / 4) {
    // A piece of its own, so that the current block keeps its free room.
    char* block = newBlock(need);
    blocks_.emplace_back(block);
    auto address = reinterpret_cast<std::uintptr_t>(block);
    return block + ((align - address % align) % align);
  }
  char* block = newBlock(nextBlock_);
  blocks_.emplace_back(block);
  current_ = block;
  capacity_ = nextBlock_;
  used_ = 0;
  if (nextBlock_ < kLargestBlock) nextBlock_ *= 2;
  return allocate(size, align);
}

void Arena::reset() {
  if (current_ == nullptr) {
    blocks_.clear();
    return;
  }
  // The current block is the last one made for small records; pieces of their own come later.
  for (auto& block : blocks_) {
    if (block.get() == current_) {
      std::unique_ptr<char, Free> kept = std::move(block);
      blocks_.clear();
      blocks_.push_back(std::move(kept));
      break;
    }
  }
  used_ = 0;
}

const char* Arena::copyText(std::string_view text) {
  if (text.empty()) return "";
  auto* copy = static_cast<char*>(allocate(text.size(), 1));
  std::memcpy(copy, text.data(), text.size());
  return copy;
}

}  // namespace tarnvell
