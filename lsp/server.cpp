// The server's two threads: one reads and frames the input and parses each body, the other
// (the caller's) takes in what was queued, checks the newest texts and writes the answers.
// The reader is woken through a pipe of its own when the server ends before its input does.
#include "lsp/server.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <thread>
#include <unistd.h>

#include "lsp/framing.h"
#include "lsp/message_queue.h"
#include "lsp/session.h"

namespace tarnvell {

namespace {

using lsp::Incoming;

void readMessages(int inFd, int stopFd, lsp::MessageQueue& queue) {
  lsp::FrameReader frames;
  char block[1 << 16];
  for (;;) {
    pollfd watched[2] = {{inFd, POLLIN, 0}, {stopFd, POLLIN, 0}};
    if (poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (watched[1].revents != 0) return;
    ssize_t got = read(inFd, block, sizeof block);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) break;
    frames.feed(std::string_view(block, static_cast<std::size_t>(got)));
    while (std::optional<lsp::Frame> frame = frames.next()) {
      Incoming incoming;
      if (!frame->malformed) incoming.message = nlohmann::json::parse(frame->body, nullptr, false);
      if (frame->malformed || incoming.message.is_discarded()) incoming.kind = Incoming::Kind::Malformed;
      queue.push(std::move(incoming));
    }
  }
  queue.push(Incoming{Incoming::Kind::End, nullptr});
}

class FdOutbox : public lsp::Outbox {
 public:
  explicit FdOutbox(int fd) : fd_(fd) {}
  void send(const nlohmann::json& message) override {
    if (failed_) return;
    // Bytes of the file that are not UTF-8 become U+FFFD rather than stopping the answer.
    std::string framed = lsp::frameMessage(message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    std::size_t written = 0;
    while (written < framed.size()) {
      ssize_t n = write(fd_, framed.data() + written, framed.size() - written);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        failed_ = true;
        return;
      }
      written += static_cast<std::size_t>(n);
    }
  }
  bool failed() const { return failed_; }

 private:
  int fd_;
  bool failed_ = false;
};

}  // namespace

int serveLanguage(int inFd, int outFd) {
  // A client that goes away shows as a failed write, not as a signal.
  std::signal(SIGPIPE, SIG_IGN);
  int stopPipe[2];
  if (pipe(stopPipe) != 0) return 1;
  lsp::MessageQueue queue;
  std::thread reader(readMessages, inFd, stopPipe[0], std::ref(queue));

  FdOutbox outbox(outFd);
  lsp::Session session(outbox);
  while (!session.exitStatus() && !outbox.failed()) {
    for (Incoming& incoming : queue.takeAll()) {
      if (incoming.kind == Incoming::Kind::End) {
        session.inputEnded();
      } else if (incoming.kind == Incoming::Kind::Malformed) {
        session.receiveMalformed();
      } else {
        session.receive(incoming.message);
      }
      if (session.exitStatus()) break;
    }
    if (!session.exitStatus()) session.settle();
  }

  char stop = 0;
  while (write(stopPipe[1], &stop, 1) < 0 && errno == EINTR) {
  }
  reader.join();
  close(stopPipe[0]);
  close(stopPipe[1]);
  if (outbox.failed()) return 1;
  return *session.exitStatus();
}

}  // namespace tarnvell
