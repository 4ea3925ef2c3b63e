// The server's two threads: one reads and frames the input and parses each body, the other
// (the caller's) takes in what was queued, one message at a time, checks the newest texts
// once the queue is empty and writes the answers.
// The reader is woken through a pipe of its own when the server ends before its input does.
// Every way the server cannot go on is told on standard error, in one line: standard output
// is the protocol's stream.
#include "lsp/server.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/uio.h>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "lsp/framing.h"
#include "lsp/message_id.h"
#include "lsp/message_queue.h"
#include "lsp/session.h"

namespace tarnvell {

namespace {

using lsp::Incoming;

// "tarnvell: WHAT: REASON" on the error descriptor, written at once.
void tell(int errFd, const std::string& what, int error = 0) {
  std::string line = "tarnvell: " + what;
  if (error != 0) line += std::string(": ") + std::strerror(error);
  line += "\n";
  std::size_t sent = 0;
  while (sent < line.size()) {
    ssize_t n = write(errFd, line.data() + sent, line.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

// Reads until the input ends or the stop pipe speaks; the errno of a failed read, or 0.
int readMessages(int inFd, int stopFd, lsp::MessageQueue& queue) {
  lsp::FrameReader frames;
  char block[1 << 16];
  int failure = 0;
  for (;;) {
    pollfd watched[2] = {{inFd, POLLIN, 0}, {stopFd, POLLIN, 0}};
    if (poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;
      failure = errno;
      break;
    }
    if (watched[1].revents != 0) return 0;
    ssize_t got = read(inFd, block, sizeof block);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got < 0) failure = errno;
    if (got <= 0) break;
    frames.feed(std::string_view(block, static_cast<std::size_t>(got)));
    while (std::optional<lsp::Frame> frame = frames.next()) {
      Incoming incoming;
      if (!frame->malformed) incoming.message = nlohmann::json::parse(frame->body, nullptr, false);
      if (frame->malformed || incoming.message.is_discarded()) {
        incoming.kind = Incoming::Kind::Malformed;
      } else {
        incoming.idText = lsp::idAsWritten(incoming.message, frame->body);
      }
      queue.push(std::move(incoming));
    }
  }
  queue.push(Incoming{Incoming::Kind::End, nullptr, {}});
  return failure;
}

class FdOutbox : public lsp::Outbox {
 public:
  explicit FdOutbox(int fd) : fd_(fd) {}
  void send(const nlohmann::json& message) override {
    // Bytes of the file that are not UTF-8 become U+FFFD rather than stopping the answer.
    sendText(message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  }
  void sendText(std::string message) override {
    if (failed_) return;
    // The header and the body go out in one call, the body not copied behind the header.
    std::string header = "Content-Length: " + std::to_string(message.size()) + "\r\n\r\n";
    std::size_t total = header.size() + message.size();
    std::size_t written = 0;
    while (written < total) {
      iovec pieces[2];
      int count = 0;
      if (written < header.size()) {
        pieces[count++] = {header.data() + written, header.size() - written};
        pieces[count++] = {message.data(), message.size()};
      } else {
        pieces[count++] = {message.data() + (written - header.size()), total - written};
      }
      ssize_t n = writev(fd_, pieces, count);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        failed_ = true;
        error_ = n < 0 ? errno : 0;
        return;
      }
      written += static_cast<std::size_t>(n);
    }
  }
  bool failed() const { return failed_; }
  int error() const { return error_; }

 private:
  int fd_;
  bool failed_ = false;
  int error_ = 0;
};

}  // namespace

int serveLanguage(int inFd, int outFd, int errFd) {
  // A client that goes away shows as a failed write, not as a signal.
  std::signal(SIGPIPE, SIG_IGN);
  // A client's descriptor that is not open would be taken by the stop pipe below, and the
  // server would wait on its own pipe for ever.
  if (fcntl(inFd, F_GETFD) < 0) {
    tell(errFd, "cannot read the client's messages", errno);
    return 1;
  }
  if (fcntl(outFd, F_GETFD) < 0) {
    tell(errFd, "cannot write to the client", errno);
    return 1;
  }
  int stopPipe[2];
  if (pipe(stopPipe) != 0) {
    tell(errFd, "cannot start the language server", errno);
    return 1;
  }
  lsp::MessageQueue queue;
  int readFailure = 0;
  std::thread reader;
  try {
    reader = std::thread([&] { readFailure = readMessages(inFd, stopPipe[0], queue); });
  } catch (const std::system_error& failure) {
    close(stopPipe[0]);
    close(stopPipe[1]);
    tell(errFd, "cannot start the language server", failure.code().value());
    return 1;
  }

  FdOutbox outbox(outFd);
  lsp::Session session(outbox);
  bool inputEnded = false;
  while (!session.exitStatus() && !outbox.failed()) {
    Incoming incoming = queue.take();
    if (incoming.kind == Incoming::Kind::End) {
      inputEnded = true;
      session.inputEnded();
    } else if (incoming.kind == Incoming::Kind::Malformed) {
      session.receiveMalformed();
    } else if (incoming.kind == Incoming::Kind::Cancelled) {
      session.receiveCancelled(incoming.message, std::move(incoming.idText));
    } else {
      session.receive(std::move(incoming.message), std::move(incoming.idText));
    }
    // Once nothing more is queued, the texts changed are checked, each at its newest.
    if (!session.exitStatus() && queue.empty()) session.settle();
  }

  char stop = 0;
  while (write(stopPipe[1], &stop, 1) < 0 && errno == EINTR) {
  }
  reader.join();
  close(stopPipe[0]);
  close(stopPipe[1]);
  if (outbox.failed()) {
    if (outbox.error() != 0) {
      tell(errFd, "cannot write to the client", outbox.error());
    } else {
      tell(errFd, "cannot write to the client: it takes no more");
    }
    return 1;
  }
  if (readFailure != 0) {
    tell(errFd, "cannot read the client's messages", readFailure);
  } else if (inputEnded && *session.exitStatus() != 0) {
    tell(errFd, "the client's messages ended without shutdown and exit");
  }
  return *session.exitStatus();
}

}  // namespace tarnvell
