// Where the line reader's bytes come from: a regular file, standard input, or memory (tests,
// the fuzz target).
// A source is read once, from its start to its real end: the end is where a read gives
// nothing, whatever size the system reports (a file under /proc reports 0).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace tarnvell {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Copies the next bytes, up to capacity; returns how many (0 once the source has ended, or
  // when a read failed).
  virtual std::size_t read(unsigned char* into, std::size_t capacity) = 0;
  // The size the system reports when the source was opened, 0 when unknown: only a hint for
  // how to share the reading out, never where the reading ends.
  virtual std::uint64_t sizeHint() const { return 0; }
  // Why a read failed (the system's words, such as "Input/output error"); null while none
  // has: a read that gave nothing was then the end of the source.
  const std::string* readError() const { return readError_.empty() ? nullptr : &readError_; }

 protected:
  void failReading(std::string reason) { readError_ = std::move(reason); }

 private:
  std::string readError_;
};

// Opens a readable regular file; none for a missing file, a directory, a fifo or a device,
// and then `reason` says why: the system's words for the error
// ("No such file or directory", "Permission denied", "Is a directory"), or "not a regular
// file" for a fifo, a device or a socket.
std::unique_ptr<ByteSource> openFileSource(const std::string& name, std::string& reason);

// Standard input, read on from where it stands: a pipe, a terminal or a device as much as a
// file. None when it is not open or is a directory; `reason` then says why.
std::unique_ptr<ByteSource> openStandardInput(std::string& reason);

// Bytes held in memory, handed out at most `piece` bytes per read (0: all at once), so that
// tests can place buffer edges where they like.
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string bytes, std::size_t piece = 0)
      : bytes_(std::move(bytes)), piece_(piece) {}
  std::size_t read(unsigned char* into, std::size_t capacity) override;
  std::uint64_t sizeHint() const override { return bytes_.size(); }

 private:
  std::string bytes_;
  std::size_t piece_;
  std::size_t next_ = 0;
};

}  // namespace tarnvell
