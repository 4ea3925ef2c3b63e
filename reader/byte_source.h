// Where the line reader's bytes come from: a regular file, or memory (tests, the fuzz target).
// A source is read at any offset, so the reader can go back for an error report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tarnvell {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Copies up to capacity bytes starting at offset; returns how many (0 at or past the end).
  virtual std::size_t readAt(std::uint64_t offset, unsigned char* into, std::size_t capacity) = 0;
  // The number of bytes in the source.
  virtual std::uint64_t size() = 0;
};

// Opens a readable regular file; none for a missing file, a directory, a fifo or a device.
std::unique_ptr<ByteSource> openFileSource(const std::string& name);
// The same; when there is none, `reason` says why: the system's words for the error
// ("No such file or directory", "Permission denied", "Is a directory"), or "not a regular
// file" for a fifo, a device or a socket.
std::unique_ptr<ByteSource> openFileSource(const std::string& name, std::string& reason);

// Bytes held in memory, handed out at most `piece` bytes per read (0: all at once), so that
// tests can place buffer edges where they like.
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string bytes, std::size_t piece = 0)
      : bytes_(std::move(bytes)), piece_(piece) {}
  std::size_t readAt(std::uint64_t offset, unsigned char* into, std::size_t capacity) override;
  std::uint64_t size() override { return bytes_.size(); }

 private:
  std::string bytes_;
  std::size_t piece_;
};

}  // namespace tarnvell
