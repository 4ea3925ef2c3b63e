// The arena that holds a loaded definition's records (pattern nodes, action records, events)
// and their texts. Records are plain, trivially destructible structs linked by pointers that
// own nothing; the arena releases them all at once when it goes.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace tarnvell {

class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  // Takes the other's records; the other is left empty.
  Arena(Arena&& other) noexcept
      : blocks_(std::exchange(other.blocks_, {})),
        current_(std::exchange(other.current_, nullptr)),
        used_(std::exchange(other.used_, 0)),
        capacity_(std::exchange(other.capacity_, 0)),
        nextBlock_(other.nextBlock_) {}

  // A new record of type T, value-initialised.
  template <class T>
  T* make() {
    static_assert(std::is_trivially_destructible_v<T>, "arena records are never destroyed");
    return ::new (allocate(sizeof(T), alignof(T))) T();
  }

  // A copy of the bytes (not terminated; callers keep the length).
  const char* copyText(std::string_view text);

  // Makes every block full-size from the start, for an arena that is sure to grow large:
  // it saves the small blocks' many page faults.
  void startWithLargestBlocks();

 private:
  void* allocate(std::size_t size, std::size_t align) {
    std::size_t at = (used_ + align - 1) & ~(align - 1);
    if (at + size > capacity_) return allocateSlow(size, align);
    used_ = at + size;
    return current_ + at;
  }
  void* allocateSlow(std::size_t size, std::size_t align);

  struct Free {
    void operator()(char* block) const { std::free(block); }
  };
  std::vector<std::unique_ptr<char, Free>> blocks_;
  char* current_ = nullptr;
  std::size_t used_ = 0;
  std::size_t capacity_ = 0;
  std::size_t nextBlock_ = 1 << 14;
};

}  // namespace tarnvell
