// The out-of-memory ending: the terminal cleanup, write(2) of a constant line, _exit. The usual
// end of a run is not taken, since it flushes (and may copy) the buffered output.
#include "console/out_of_memory.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <unistd.h>

#include "console/end_run.h"

namespace tarnvell {

static std::atomic<OutOfMemoryStream> lineStream{OutOfMemoryStream::StandardOutput};
static std::atomic_flag ending = ATOMIC_FLAG_INIT;

void setOutOfMemoryStream(OutOfMemoryStream stream) { lineStream = stream; }

void installOutOfMemoryHandler() { std::set_new_handler(endRunOutOfMemory); }

void endRunOutOfMemory() {
  if (ending.test_and_set()) {
    for (;;) pause();  // the first thread here ends the process
  }
  runCleanupOnly();  // the terminal first, so that the line is seen in its usual modes
  static const char kLine[] = "tarnvell: out of memory\n";
  int fd = lineStream == OutOfMemoryStream::StandardError ? STDERR_FILENO : STDOUT_FILENO;
  std::size_t sent = 0;
  while (sent < sizeof kLine - 1) {
    ssize_t n = ::write(fd, kLine + sent, sizeof kLine - 1 - sent);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  _exit(255);
}

void* allocateOrEnd(std::size_t size) {
  void* block = std::malloc(size);
  if (block == nullptr && size != 0) endRunOutOfMemory();
  return block;
}

void* allocateAlignedOrEnd(std::size_t alignment, std::size_t size) {
  void* block = std::aligned_alloc(alignment, size);
  if (block == nullptr && size != 0) endRunOutOfMemory();
  return block;
}

void* reallocateOrEnd(void* block, std::size_t size) {
  void* moved = std::realloc(block, size);
  if (moved == nullptr && size != 0) endRunOutOfMemory();
  return moved;
}

}  // namespace tarnvell
