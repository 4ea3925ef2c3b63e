// The thread team: each thread starts its two children, then runs each job as it is begun;
// a job finished before a late thread came to it is passed over.
#include "loader/thread_team.h"

#include <system_error>
#include <vector>

namespace tarnvell {

ThreadTeam::~ThreadTeam() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    leaving_ = true;
  }
  jobBegun_.notify_all();
  if (first_.joinable()) first_.join();
}

bool ThreadTeam::begin(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job_ = std::move(job);
    ++generation_;
  }
  if (!first_.joinable()) {
    if (size_ == 0) return false;
    try {
      first_ = std::thread(&ThreadTeam::run, this, 0u);
    } catch (const std::system_error&) {
      std::lock_guard<std::mutex> lock(mutex_);
      closed_ = generation_;
      return false;
    }
  }
  jobBegun_.notify_all();
  return true;
}

void ThreadTeam::finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  closed_ = generation_;
  jobDone_.wait(lock, [&] { return running_ == 0; });
  job_ = nullptr;
}

void ThreadTeam::run(unsigned index) {
  std::vector<std::thread> children;
  for (unsigned child = 2 * index + 1; child <= 2 * index + 2 && child < size_; ++child) {
    try {
      children.emplace_back(&ThreadTeam::run, this, child);
    } catch (const std::system_error&) {
      break;  // the threads that did start share the jobs
    }
  }
  std::uint64_t seen = 0;
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      jobBegun_.wait(lock, [&] { return leaving_ || generation_ != seen; });
      if (leaving_) break;
      seen = generation_;
      if (closed_ == seen) continue;  // finished before this thread came to it
      job = job_;
      ++running_;
    }
    job();
    std::lock_guard<std::mutex> lock(mutex_);
    if (--running_ == 0) jobDone_.notify_all();
  }
  for (std::thread& thread : children) thread.join();
}

}  // namespace tarnvell
