// The default thread count: the CPUs of the process's affinity mask, so that a run confined
// to a few CPUs (taskset, a container) does not start more threads than it may run.
#include <algorithm>
#include <sched.h>
#include <thread>

#include "loader/definition.h"

namespace tarnvell {

unsigned defaultJobs() {
  constexpr unsigned kMaxJobs = 8;
  unsigned cpus = 0;
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) cpus = static_cast<unsigned>(CPU_COUNT(&set));
  if (cpus == 0) cpus = std::thread::hardware_concurrency();
  return std::clamp(cpus, 1u, kMaxJobs);
}

}  // namespace tarnvell
