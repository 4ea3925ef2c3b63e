// A team of threads kept for a run: started once, one another in a tree, and given one job
// after another (the checks of a large file's chunks, then the drawing of its pages), so that
// a later job neither waits for threads to start nor finds their memory cold.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace tarnvell {

class ThreadTeam {
 public:
  // A team of up to `size` threads; none is started before the first job.
  explicit ThreadTeam(unsigned size) : size_(size) {}
  ~ThreadTeam();
  ThreadTeam(const ThreadTeam&) = delete;
  ThreadTeam& operator=(const ThreadTeam&) = delete;

  unsigned size() const { return size_; }
  // Has every thread of the team run `job` once, from now on, and returns at once; false
  // (and nothing runs) when the system starts no thread. One job at a time: the next begins
  // after finish.
  bool begin(std::function<void()> job);
  // Waits for the threads running the job begun last; a thread that comes to it later leaves
  // it alone.
  void finish();

 private:
  void run(unsigned index);

  unsigned size_;
  std::thread first_;  // starts the others and joins them
  std::mutex mutex_;
  std::condition_variable jobBegun_;
  std::condition_variable jobDone_;
  std::function<void()> job_;
  std::uint64_t generation_ = 0;  // of the job begun last
  std::uint64_t closed_ = 0;      // the last job finished
  unsigned running_ = 0;
  bool leaving_ = false;
};

}  // namespace tarnvell
