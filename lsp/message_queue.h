// The messages read from the client, handed from the reading thread to the one that checks
// and answers. The reader never waits for the checker, so nothing the client sends while a
// check runs is lost; the checker takes them one at a time, so that a request still queued
// can be cancelled: a `$/cancelRequest` that names it marks it, and it is answered as
// cancelled rather than carried out.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

namespace tarnvell::lsp {

// NOLINTNEXTLINE(bugprone-exception-escape): its members' moves throw only when memory runs out
struct Incoming {
  enum class Kind { Message, Malformed, End, Cancelled };
  Kind kind = Kind::Message;
  nlohmann::json message;
  std::string idText;  // the id as the client wrote it, when its value would be written otherwise
};

class MessageQueue {
 public:
  void push(Incoming incoming) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (incoming.kind == Incoming::Kind::Message) {
        if (const nlohmann::json* id = cancelled(incoming.message)) {
          auto found = queuedRequests_.find(id->dump());
          if (found != queuedRequests_.end()) queued_[found->second - taken_].kind = Incoming::Kind::Cancelled;
        } else if (const nlohmann::json* requestId = idOfRequest(incoming.message)) {
          queuedRequests_[requestId->dump()] = taken_ + queued_.size();
        }
      }
      queued_.push_back(std::move(incoming));
    }
    ready_.notify_one();
  }
  // Waits for a message and takes the first queued.
  Incoming take() {
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait(lock, [this] { return !queued_.empty(); });
    Incoming first = std::move(queued_.front());
    queued_.pop_front();
    if (const nlohmann::json* id = idOfRequest(first.message)) {
      auto found = queuedRequests_.find(id->dump());
      if (found != queuedRequests_.end() && found->second == taken_) queuedRequests_.erase(found);
    }
    ++taken_;
    return first;
  }
  bool empty() {
    std::lock_guard<std::mutex> lock(mutex_);
    return queued_.empty();
  }

 private:
  // The id of a request that can be answered: a number or a string.
  static const nlohmann::json* idOfRequest(const nlohmann::json& message) {
    if (!message.is_object() || !message.contains("method")) return nullptr;
    auto id = message.find("id");
    return id != message.end() && (id->is_number() || id->is_string()) ? &*id : nullptr;
  }
  // The id that a `$/cancelRequest` names, or null for any other message.
  static const nlohmann::json* cancelled(const nlohmann::json& message) {
    if (!message.is_object() || message.contains("id")) return nullptr;
    auto method = message.find("method");
    auto params = message.find("params");
    if (method == message.end() || *method != "$/cancelRequest" || params == message.end() || !params->is_object()) {
      return nullptr;
    }
    auto id = params->find("id");
    return id != params->end() && (id->is_number() || id->is_string()) ? &*id : nullptr;
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Incoming> queued_;
  std::uint64_t taken_ = 0;  // how many were taken: queued_[0] is message number taken_
  std::map<std::string, std::uint64_t> queuedRequests_;  // by id, the number of each queued request
};

}  // namespace tarnvell::lsp
