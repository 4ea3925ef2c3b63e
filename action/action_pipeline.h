// Action texts compiled on a thread of their own while the loader reads on. Texts go over in
// batches; the first fault in file order is reported as if each text had been compiled where
// it stands. A load with little action text compiles it on the loader's thread at the end.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "action/action_compiler.h"
#include "diag/report.h"
#include "reader/arena.h"
#include "reader/variable_table.h"

namespace tarnvell {

class ActionPipeline final : public PendingWork {
 public:
  // Records go into `arena`, which only the pipeline uses until finish.
  explicit ActionPipeline(Arena& arena);
  ActionPipeline(const ActionPipeline&) = delete;
  ActionPipeline& operator=(const ActionPipeline&) = delete;
  // Stops the worker without reporting (the run is ending some other way).
  ~ActionPipeline();

  // Queues the text for compiling into the event, with the variables declared so far.
  void submit(EventNode& event, std::string_view text, std::int64_t line,
              const VariableTable& variables);
  // Waits for every text; reports the first fault among them, if any.
  void finish();
  // The reporters' call before they report a fault of their own.
  void settle() override;

 private:
  struct Job {
    EventNode* event;
    std::size_t textEnd;  // in the batch's texts; the text starts where the previous ends
    std::int64_t line;
    int variables;  // how many variables the text may use
  };
  struct Batch {
    std::string texts;
    std::vector<Job> jobs;
    int namesFrom = 0;               // the index of names[0]
    std::vector<std::string> names;  // variables declared since the batch before
  };

  void handOver();
  void work();
  void compile(Batch& batch);
  void stopWorker();

  Arena& arena_;
  VariableTable known_;  // the compiler's copy of the variables
  int namesSent_;
  std::unique_ptr<Batch> filling_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::unique_ptr<Batch>> queued_;
  std::vector<std::unique_ptr<Batch>> spare_;
  bool closing_ = false;
  std::optional<ActionFault> fault_;
  std::atomic<bool> failed_{false};
  std::thread worker_;
};

}  // namespace tarnvell
