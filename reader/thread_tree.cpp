// The thread tree.
#include "reader/thread_tree.h"

#include <system_error>
#include <thread>
#include <vector>

namespace tarnvell {

void runThreadTree(unsigned index, unsigned count, const std::function<void()>& body) {
  std::vector<std::thread> children;
  for (unsigned child = 2 * index + 1; child <= 2 * index + 2 && child < count; ++child) {
    try {
      children.emplace_back(runThreadTree, child, count, std::cref(body));
    } catch (const std::system_error&) {
      break;  // the threads that did start share the work
    }
  }
  body();
  for (std::thread& thread : children) thread.join();
}

}  // namespace tarnvell
