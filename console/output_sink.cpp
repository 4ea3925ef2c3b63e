// The buffered standard output and standard error: write whole buffers with write(2); a
// descriptor that is gone fails the sink (a closed pipe ends the process as SIGPIPE does).
#include "console/output_sink.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <sys/uio.h>
#include <unistd.h>

#include "console/glyphs.h"

namespace tarnvell {

// Small writes gather in buffer_ and leave through flush() once 65536 bytes are held. Text of that
// length or more skips the buffer, but goes out only after flush() has emptied it, so the bytes
// keep their order. A capture or a copy is filled from buffer_, so while either is set long text
// is buffered too. send() and sendAll() set failed_ on a refusal, which makes later calls of them
// write nothing.
void OutputSink::write(std::string_view text) {
  if (text.size() >= kFlushAt && capture_ == nullptr && copy_ == nullptr) {
    // A long text (a run of pipe pages) goes out as it is, after what is buffered.
    if (flush()) send(text.data(), text.size());
    return;
  }
  buffer_.append(text.data(), text.size());
  flushIfFull();
}

void OutputSink::write(const std::string_view* texts, std::size_t count) {
  std::size_t total = 0;
  for (std::size_t i = 0; i < count; ++i) total += texts[i].size();
  // The total decides, not the single sizes: three texts of 30000 bytes make 90000 and go out
  // together, two make 60000 and are buffered.
  if (total < kFlushAt || capture_ != nullptr || copy_ != nullptr) {
    for (std::size_t i = 0; i < count; ++i) write(texts[i]);
    return;
  }
  if (flush()) sendAll(texts, count);
}

void OutputSink::write(char byte) {
  buffer_.push_back(byte);
  flushIfFull();
}

void OutputSink::writeNumber(long long value) {
  write(std::string_view(std::to_string(value)));
}

// Text of any length goes through the buffer, since the glyphs are built in it; it may grow past
// kFlushAt before the one check at the end.
void OutputSink::writeForeign(std::string_view text) {
  if (utf8_) {
    appendUtf8Glyphs(text, buffer_, true);
  } else if (terminal_) {
    appendPlainLineGlyphs(text, buffer_);
  } else if (controlGlyphs_) {
    appendControlGlyphs(text, buffer_);
  } else {
    buffer_.append(text.data(), text.size());
  }
  flushIfFull();
}

static void endAsClosedPipe() {
  // raise() ends the process only if SIGPIPE is neither ignored nor blocked, so both are undone
  // first.
  std::signal(SIGPIPE, SIG_DFL);
  sigset_t pipeOnly;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  sigprocmask(SIG_UNBLOCK, &pipeOnly, nullptr);
  raise(SIGPIPE);
}

bool OutputSink::flush() {
  if (capture_ != nullptr) {
    capture_->append(buffer_);
    buffer_.clear();
    return true;
  }
  // The copy is taken before send(), which empties buffer_ when the descriptor refuses.
  if (copy_ != nullptr) copy_->append(buffer_);
  send(buffer_.data(), buffer_.size());
  buffer_.clear();
  return !failed_;
}

void OutputSink::send(const char* bytes, std::size_t size) {
  std::size_t sent = 0;
  while (sent < size && !failed_) {
    ssize_t n = ::write(fd_, bytes + sent, size - sent);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      if (n < 0 && errno == EPIPE) endAsClosedPipe();
      failed_ = true;
    }
  }
  if (failed_) buffer_.clear();
}

void OutputSink::sendAll(const std::string_view* texts, std::size_t count) {
  std::size_t first = 0;
  std::size_t skip = 0;  // bytes of texts[first] already sent
  while (first < count && !failed_) {
    // writev takes at most IOV_MAX parts in a call; texts beyond the array wait for a later round.
    iovec parts[std::min<std::size_t>(IOV_MAX, 1024)];
    std::size_t n = 0;
    for (std::size_t i = first; i < count && n < std::size(parts); ++i) {
      std::size_t from = i == first ? skip : 0;
      if (texts[i].size() == from) continue;
      parts[n++] = {const_cast<char*>(texts[i].data() + from), texts[i].size() - from};
    }
    // Empty texts take no part, so none gathered means that nothing is left to send.
    if (n == 0) return;
    ssize_t wrote = ::writev(fd_, parts, static_cast<int>(n));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      if (wrote < 0 && errno == EPIPE) endAsClosedPipe();
      failed_ = true;
      break;
    }
    auto left = static_cast<std::size_t>(wrote);
    // A write may end inside a text. With texts of 5, 0 and 7 bytes and 8 written, the first two
    // are passed and skip becomes 3, where the next round resumes in the third.
    while (first < count && left >= texts[first].size() - skip) {
      left -= texts[first].size() - skip;
      skip = 0;
      ++first;
    }
    skip += left;
  }
  if (failed_) buffer_.clear();
}

}  // namespace tarnvell
