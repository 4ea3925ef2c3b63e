// The reader every parser takes the definition file through, one character at a time.
// Text mode: every carriage return is dropped, a Ctrl-Z ends the input, and the end of the
// input reads as kEnd. position() is the offset of the next byte of the file not yet examined
// (a dropped carriage return counts once stepped over); line() is the number of the line in
// which the next character stands. Up to two characters just taken may be given back.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "reader/byte_source.h"

namespace tarnvell {

// A set of characters at which a run of text ends (see LineReader::appendUntil). Up to four
// characters are also kept as a list, so that runs are searched for them 16 bytes at a time.
class StopSet {
 public:
  static constexpr int kListed = 4;

  constexpr StopSet(std::initializer_list<unsigned char> stops) : stops_(), listed_(), count_(0) {
    for (unsigned char c : stops) {
      stops_[c] = true;
      if (count_ < kListed) listed_[count_] = c;
      ++count_;
    }
    for (int i = count_; i < kListed; ++i) listed_[i] = listed_[0];
  }
  constexpr bool has(unsigned char c) const { return stops_[c]; }
  // The listed characters, when they are the whole set; otherwise null.
  constexpr const unsigned char* listed() const {
    return count_ >= 1 && count_ <= kListed ? listed_ : nullptr;
  }

 private:
  bool stops_[256];
  unsigned char listed_[kListed];
  int count_;
};

class LineReader {
 public:
  static constexpr int kEnd = -1;

  LineReader();

  void open(std::unique_ptr<ByteSource> source);
  // The same over a source that the caller keeps.
  void openBorrowed(ByteSource& source);
  // The source being read; null when closed.
  ByteSource* source() const { return source_; }
  void close();

  // The next character, 0..255, or kEnd once the input has ended (and on every later call).
  int get() {
    if (cur_ < clean_) {
      unsigned char c = *cur_++;
      line_ += (c == '\n');
      return c;
    }
    return getSlow();
  }
  // Takes characters and appends them to `into` up to the next one of `stops` or the end of
  // the input, which are left to be taken: the same as get and push_back until a stop, and
  // putBack of it, at the cost of a buffer walk.
  void appendUntil(std::string& into, const StopSet& stops) { walkUntil(&into, stops); }
  // The same, dropping the characters.
  void skipUntil(const StopSet& stops) { walkUntil(nullptr, stops); }
  // Gives back the character just taken (255 for kEnd), so that get returns it again.
  void putBack(unsigned char c);
  // Takes characters up to the delimiter (taken, not stored) or the end of the input.
  void readLine(std::string& into, unsigned char delimiter);
  // The same up to a newline, leaving the line count alone (for quoting a line in a report).
  void readQuotedLine(std::string& into);

  std::int64_t line() const { return line_; }
  std::uint64_t position() const { return base_ + static_cast<std::uint64_t>(cur_ - buffer_.data()); }
  // Moves to a byte offset of the file; the line count is not changed.
  void seek(std::uint64_t offset);
  // Moves to a byte offset of the file, which stands on the given line.
  void startAt(std::uint64_t offset, std::int64_t line);
  // Whether get has returned kEnd since the reader was opened or started.
  bool reachedEnd() const { return reachedEnd_; }
  // Appends the file's bytes from the offset `from` up to position(), carriage returns and all.
  void appendRaw(std::uint64_t from, std::string& into);
  // The file's length short of the carriage returns that run up to its physical end.
  std::uint64_t lengthBeforeTrailingReturns() const;

 private:
  static constexpr unsigned char kCtrlZ = 26;
  static constexpr std::size_t kBlock = 1 << 18;
  static constexpr std::size_t kKeep = 64;  // bytes kept before a new block, for put-back

  int getSlow();
  const unsigned char* cleanEnd(const unsigned char* from) const;
  void findCtrlZ();
  void walkUntil(std::string* into, const StopSet& stops);
  bool loadNext();
  void loadAround(std::uint64_t offset, std::uint64_t newBase);
  void stepBack();

  std::unique_ptr<ByteSource> owned_;
  ByteSource* source_ = nullptr;
  // Left uninitialised, so that the pages no read reaches (a worker's reader of short items
  // uses the first few) cost no memory.
  struct Buffer {
    struct Free {
      void operator()(unsigned char* bytes) const { std::free(bytes); }
    };
    explicit Buffer(std::size_t size);
    unsigned char* data() const { return bytes.get(); }
    std::size_t size() const { return length; }
    std::unique_ptr<unsigned char, Free> bytes;
    std::size_t length;
  };
  Buffer buffer_;
  std::uint64_t base_ = 0;  // file offset of buffer_[0]
  const unsigned char* cur_;
  const unsigned char* end_;  // end of what may be delivered from the buffer
  // While cur_ < clean_, the bytes from cur_ to clean_ hold no carriage return and no Ctrl-Z,
  // so get delivers them with one test; every other case goes through getSlow.
  const unsigned char* clean_;
  const unsigned char* ctrlZ_;  // the first Ctrl-Z in the buffer's input, or end_
  std::uint64_t stop_ = 0;    // where the input ends: the file's size, or its first Ctrl-Z
  std::int64_t line_ = 1;
  std::int64_t endsDelivered_ = 0;  // kEnd results not yet given back
  bool reachedEnd_ = false;
};

}  // namespace tarnvell
