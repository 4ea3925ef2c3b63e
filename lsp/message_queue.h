// The messages read from the client, handed from the reading thread to the one that checks
// and answers. The reader never waits for the checker, so nothing the client sends while a
// check runs is lost; the checker takes everything queued at once.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>

#include <nlohmann/json.hpp>

namespace tarnvell::lsp {

// NOLINTNEXTLINE(bugprone-exception-escape): its members' moves throw only when memory runs out
struct Incoming {
  enum class Kind { Message, Malformed, End };
  Kind kind = Kind::Message;
  nlohmann::json message;
};

class MessageQueue {
 public:
  void push(Incoming incoming) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queued_.push_back(std::move(incoming));
    }
    ready_.notify_one();
  }
  // Waits for at least one message and takes all that are queued.
  std::deque<Incoming> takeAll() {
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait(lock, [this] { return !queued_.empty(); });
    std::deque<Incoming> taken;
    taken.swap(queued_);
    return taken;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Incoming> queued_;
};

}  // namespace tarnvell::lsp
