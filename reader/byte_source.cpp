// The file and memory byte sources.
#include "reader/byte_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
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

  std::size_t readAt(std::uint64_t offset, unsigned char* into, std::size_t capacity) override {
    std::size_t got = 0;
    while (got < capacity) {
      ssize_t n = ::pread(fd_, into + got, capacity - got, static_cast<off_t>(offset + got));
      if (n > 0) {
        got += static_cast<std::size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        break;
      }
    }
    return got;
  }
  std::uint64_t size() override { return size_; }

 private:
  int fd_;
  std::uint64_t size_;
};

}  // namespace

std::unique_ptr<ByteSource> openFileSource(const std::string& name) {
  std::string reason;
  return openFileSource(name, reason);
}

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
  return std::make_unique<FileSource>(fd, static_cast<std::uint64_t>(info.st_size));
}

std::size_t MemorySource::readAt(std::uint64_t offset, unsigned char* into, std::size_t capacity) {
  if (offset >= bytes_.size()) return 0;
  std::size_t n = std::min<std::size_t>(capacity, bytes_.size() - offset);
  if (piece_ != 0) n = std::min(n, piece_);
  std::memcpy(into, bytes_.data() + offset, n);
  return n;
}

}  // namespace tarnvell
