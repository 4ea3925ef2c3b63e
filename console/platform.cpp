// Linux and glibc where they are there, the portable forms elsewhere.
#include "console/platform.h"

#include <getopt.h>
#include <sys/mman.h>
#include <thread>
#ifdef __linux__
#include <sched.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace tarnvell {

// Each function here chooses its form at compile time from the system's macros, and none depends
// on another having run; a failed affinity call counts as one CPU.
int usableCpus() {
#ifdef __linux__
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) return CPU_COUNT(&cpus) > 0 ? CPU_COUNT(&cpus) : 1;
  return 1;
#else
  unsigned count = std::thread::hardware_concurrency();
  return count > 0 ? static_cast<int>(count) : 1;
#endif
}

void restartOptionParsing() {
#ifdef __GLIBC__
  optind = 0;  // glibc's full reset, which also forgets a half-read group of short options
#else
  optind = 1;
#if defined(__APPLE__) || defined(__FreeBSD__) || defined(__NetBSD__) || defined(__OpenBSD__)
  optreset = 1;
#endif
#endif
}

void* mapLazyMemory(std::size_t size) {
#ifdef MAP_NORESERVE
  constexpr int kFlags = MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE;
#else
  constexpr int kFlags = MAP_PRIVATE | MAP_ANONYMOUS;
#endif
  // mmap reports failure as MAP_FAILED, which is not a null pointer, so it is turned into one for
  // the caller.
  void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, kFlags, -1, 0);
  return mapped == MAP_FAILED ? nullptr : mapped;
}

void adviseHugePages(void* start, std::size_t size) {
#ifdef MADV_HUGEPAGE
  // The result is dropped on purpose: a refusal leaves the memory just as usable, only without the
  // advice.
  madvise(start, size, MADV_HUGEPAGE);
#else
  (void)start;
  (void)size;
#endif
}

void releaseFreeMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

}  // namespace tarnvell
