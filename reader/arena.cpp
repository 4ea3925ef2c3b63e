// The arena's blocks: they grow geometrically up to 1 MiB; a large piece gets a block of its own.
#include "reader/arena.h"

#include <cstdint>
#include <cstring>

namespace tarnvell {

static constexpr std::size_t kLargestBlock = 1 << 20;

void* Arena::allocateSlow(std::size_t size, std::size_t align) {
  std::size_t need = size + align;
  if (need > nextBlock_ / 4) {
    // A piece of its own, so that the current block keeps its free room.
    auto* block = static_cast<char*>(std::malloc(need));
    if (block == nullptr) throw std::bad_alloc();
    blocks_.emplace_back(block);
    reserved_ += need;
    auto address = reinterpret_cast<std::uintptr_t>(block);
    return block + ((align - address % align) % align);
  }
  auto* block = static_cast<char*>(std::malloc(nextBlock_));
  if (block == nullptr) throw std::bad_alloc();
  blocks_.emplace_back(block);
  reserved_ += nextBlock_;
  current_ = block;
  capacity_ = nextBlock_;
  used_ = 0;
  if (nextBlock_ < kLargestBlock) nextBlock_ *= 2;
  return allocate(size, align);
}

const char* Arena::copyText(std::string_view text) {
  if (text.empty()) return "";
  auto* copy = static_cast<char*>(allocate(text.size(), 1));
  std::memcpy(copy, text.data(), text.size());
  return copy;
}

}  // namespace tarnvell
