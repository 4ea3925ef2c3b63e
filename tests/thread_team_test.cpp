// The thread team: every thread runs each job once, a job after another on the same threads,
// finish waits for the job's end on the threads that took it, and a team of no threads runs
// nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include "loader/thread_team.h"

namespace tarnvell {
namespace {

TEST(ThreadTeam, RunsEachJobOnceOnEveryThreadOfTheSameTeam) {
  ThreadTeam team(5);
  std::mutex mutex;
  // Runs a job that notes the threads it runs on, and gives how many runs it had. Each job
  // is finished once all five have run it: finish leaves a job to no thread that comes to it
  // later.
  auto runNoting = [&](std::set<std::thread::id>& threads) {
    std::atomic<int> runs{0};
    bool begun = team.begin([&] {
      std::lock_guard<std::mutex> lock(mutex);
      threads.insert(std::this_thread::get_id());
      ++runs;
    });
    EXPECT_TRUE(begun);
    if (!begun) return 0;
    while (runs.load() < 5) std::this_thread::yield();
    team.finish();
    return runs.load();
  };
  std::set<std::thread::id> first;
  std::set<std::thread::id> second;
  EXPECT_EQ(runNoting(first), 5);
  EXPECT_EQ(runNoting(second), 5);
  EXPECT_EQ(first.size(), 5u);
  EXPECT_TRUE(first == second);
  EXPECT_EQ(first.count(std::this_thread::get_id()), 0u);
}

TEST(ThreadTeam, FinishWaitsForTheEndOfTheJobOnEveryThreadThatTookIt) {
  ThreadTeam team(3);
  std::atomic<bool> release{false};
  std::atomic<int> entered{0};
  std::atomic<int> ended{0};
  ASSERT_TRUE(team.begin([&] {
    ++entered;
    while (!release.load()) std::this_thread::yield();
    ++ended;
  }));
  while (entered.load() < 1) std::this_thread::yield();
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release = true;
  });
  team.finish();
  int endedAtFinish = ended.load();
  int enteredAtFinish = entered.load();
  releaser.join();
  EXPECT_GE(endedAtFinish, 1);
  EXPECT_EQ(endedAtFinish, enteredAtFinish);
  EXPECT_EQ(ended.load(), endedAtFinish);  // a thread that came later left the job alone
}

TEST(ThreadTeam, OfNoThreadsRunsNothing) {
  ThreadTeam team(0);
  bool ran = false;
  EXPECT_FALSE(team.begin([&] { ran = true; }));
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace tarnvell
