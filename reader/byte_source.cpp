// The file and memory byte sources.
#include "reader/byte_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnvell {

namespace {

class FileSource : public ByteSource {
 public:
  FileSource(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  ~FileSource() override { ::close(fd_); }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  // An error after the open ends the input where it stands, and is kept for the report.
  std::size_t read(unsigned char* into, std::size_t capacity) override {
    for (;;) {
      ssize_t n = ::read(fd_, into, capacity);
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        // Standard input may come in non-blocking: wait for its next bytes.
        pollfd ready{fd_, POLLIN, 0};
        ::poll(&ready, 1, -1);
        continue;
      }
      if (errno != EINTR) {
        failReading(std::strerror(errno));
        return 0;
      }
    }
  }
  std::uint64_t sizeHint() const override { return size_; }

 private:
  int fd_;
  std::uint64_t size_;
};

}  // namespace

std::unique_ptr<ByteSource> openFileSource(const std::string& name, std::string& reason) {
  // Non-blocking, so that a fifo without a writer cannot hold the open; it is refused below.
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    reason = std::strerror(errno);
    return nullptr;
  }
  auto refuse = [&](std::string why) -> std::unique_ptr<ByteSource> {
    ::close(fd);
    reason = std::move(why);
    return nullptr;
  };
  struct stat info;
  if (::fstat(fd, &info) != 0) return refuse(std::strerror(errno));
  if (S_ISDIR(info.st_mode)) return refuse(std::strerror(EISDIR));
  if (!S_ISREG(info.st_mode)) return refuse("not a regular file");
  // An unreadable file may pass open on some systems; a first read tells.
  unsigned char probe;
  if (::pread(fd, &probe, 1, 0) < 0) return refuse(std::strerror(errno));
  return std::make_unique<FileSource>(fd, info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0);
}

namespace {

// What was typed at the terminal, held whole, with the error that ended its reading, if any.
class TypedSource : public MemorySource {
 public:
  TypedSource(std::string bytes, const std::string* error) : MemorySource(std::move(bytes)) {
    if (error != nullptr) failReading(*error);
  }
};

// Input typed at the terminal is read to its end (Ctrl-D) at once, before the pager puts the
// same terminal into its own modes, in which the typing would show no echo and have no end.
std::unique_ptr<ByteSource> typedInput(FileSource terminal) {
  std::string bytes;
  unsigned char block[4096];
  while (std::size_t n = terminal.read(block, sizeof block)) {
    bytes.append(reinterpret_cast<char*>(block), n);
  }
  return std::make_unique<TypedSource>(std::move(bytes), terminal.readError());
}

}  // namespace

std::unique_ptr<ByteSource> openStandardInput(std::string& reason) {
  // A copy of the descriptor, so that the source's end leaves standard input itself open.
  int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
  if (fd < 0) {
    reason = std::strerror(errno);
    return nullptr;
  }
  struct stat info;
  int failure = ::fstat(fd, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
  if (failure != 0) {
    ::close(fd);
    reason = std::strerror(failure);
    return nullptr;
  }
  if (::isatty(fd) == 1) return typedInput(FileSource(fd, 0));
  std::uint64_t size = 0;
  if (S_ISREG(info.st_mode)) {
    off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (at >= 0 && at < info.st_size) size = static_cast<std::uint64_t>(info.st_size - at);
  }
  return std::make_unique<FileSource>(fd, size);
}

std::size_t MemorySource::read(unsigned char* into, std::size_t capacity) {
  std::size_t n = std::min(capacity, bytes_.size() - next_);
  if (piece_ != 0) n = std::min(n, piece_);
  std::memcpy(into, bytes_.data() + next_, n);
  next_ += n;
  return n;
}

}  // namespace tarnvell
