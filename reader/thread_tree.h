// Threads that start one another in a tree, two each, so that starting many takes about the
// time of starting a few, and none of it but the first on the caller's thread.
#pragma once

#include <functional>

namespace tarnvell {

// Thread `index` of `count` (0 for the first): starts threads 2 * index + 1 and 2 * index + 2
// when they are below `count`, each doing the same, runs `body`, then joins the threads it
// started. A thread the system cannot start is left out, with those it would have started.
void runThreadTree(unsigned index, unsigned count, const std::function<void()>& body);

}  // namespace tarnvell
