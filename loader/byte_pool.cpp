// The byte pool's regions: mapped anonymous memory, 2 MiB aligned and, past the first ones,
// marked for huge pages; pages nobody writes to are never given memory.
#include "loader/byte_pool.h"

#include <cstdint>
#include <sys/mman.h>

#include "console/out_of_memory.h"
#include "console/platform.h"

namespace tarnvell {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// The first 16 MiB are of ordinary pages, in a small region and a larger one, so that a
// smaller file costs no more than its bytes (a huge page is all memory once touched); the
// regions after them are large and of huge pages.
constexpr std::size_t kOrdinaryRegionBytes[] = {std::size_t{2} << 20, std::size_t{14} << 20};
constexpr std::size_t kRegionBytes = std::size_t{32} << 20;
constexpr std::size_t kAlign = 16;

std::size_t roundUp(std::size_t size, std::size_t unit) { return (size + unit - 1) / unit * unit; }

}  // namespace

BytePool::Region BytePool::map(std::size_t size, bool huge) {
  size = roundUp(size, kHugePage);
  void* mapped = mapLazyMemory(size + kHugePage);
  if (mapped == nullptr) endRunOutOfMemory();
  // The slack before the aligned start and after its end goes back at once.
  auto start = reinterpret_cast<std::uintptr_t>(mapped);
  std::uintptr_t aligned = roundUp(start, kHugePage);
  if (aligned > start) munmap(mapped, aligned - start);
  std::size_t after = kHugePage - (aligned - start);
  if (after > 0) munmap(reinterpret_cast<void*>(aligned + size), after);
  if (huge) adviseHugePages(reinterpret_cast<void*>(aligned), size);
  return {reinterpret_cast<void*>(aligned), size};
}

BytePool::~BytePool() {
  for (const Region& region : regions_) munmap(region.base, region.size);
}

char* BytePool::take(std::size_t size) {
  size = roundUp(size > 0 ? size : 1, kAlign);
  std::lock_guard<std::mutex> lock(mutex_);
  if (size > kRegionBytes / 4) {
    // A piece this large has a region of its own, and the current one goes on.
    regions_.push_back(map(size, true));
    return static_cast<char*>(regions_.back().base);
  }
  if (size > left_) {
    std::size_t ordinary = ordinaryRegions_ < 2 ? kOrdinaryRegionBytes[ordinaryRegions_] : 0;
    if (size <= ordinary) {
      ++ordinaryRegions_;
      regions_.push_back(map(ordinary, false));
    } else {
      regions_.push_back(map(kRegionBytes, true));
    }
    next_ = static_cast<char*>(regions_.back().base);
    left_ = regions_.back().size;
  }
  char* piece = next_;
  next_ += size;
  left_ -= size;
  return piece;
}

}  // namespace tarnvell
