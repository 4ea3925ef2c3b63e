// Memory for the bytes of kept statements: regions handed out front to back and given back
// all at once; past the first 16 MiB, they are large and asked of the system in huge pages
// where it has them, so that keeping a large file's statements costs few page faults.
// Safe on any number of threads.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

namespace tarnvell {

class BytePool {
 public:
  BytePool() = default;
  ~BytePool();
  BytePool(const BytePool&) = delete;
  BytePool& operator=(const BytePool&) = delete;

  // `size` bytes (at least 1) that stay until the pool goes; the run ends when the memory is
  // not there.
  char* take(std::size_t size);

 private:
  struct Region {
    void* base;
    std::size_t size;
  };
  // A region of at least `size` bytes, aligned for huge pages and, when `huge`, marked for them.
  static Region map(std::size_t size, bool huge);

  std::mutex mutex_;
  std::vector<Region> regions_;
  char* next_ = nullptr;  // in the last region taken for handing out
  std::size_t left_ = 0;
  int ordinaryRegions_ = 0;  // regions of ordinary pages taken for handing out
};

}  // namespace tarnvell
