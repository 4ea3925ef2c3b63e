// The reader every parser takes the definition file through, one character at a time.
// Text mode: every carriage return is dropped, a Ctrl-Z ends the input, and the end of the
// input reads as kEnd. position() is the offset of the next byte of the file not yet examined
// (a dropped carriage return counts once stepped over); line() is the number of the line in
// which the next character stands. Up to two characters just taken may be given back. The
// source is read once, front to back; what a report quotes comes from the bytes held.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "reader/byte_source.h"
#include "reader/stop_scan.h"

namespace tarnvell {

class LineReader {
 public:
  static constexpr int kEnd = -1;
  // How much of a long line a report shows: the first kLineBound bytes, then the cut, then
  // the text from the place on (itself cut after kLineBound bytes).
  static constexpr std::size_t kLineBound = std::size_t{1} << 20;
  // The column after `bytes` (carriage returns dropped) for text that begins at `column`.
  using ColumnCount = std::int64_t (*)(std::int64_t column, std::string_view bytes);

  LineReader() = default;
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  LineReader(LineReader&&) = default;
  LineReader& operator=(LineReader&&) = default;

  // Starts reading the source, whose first byte stands at `offset` of the file, on line 1.
  void open(std::unique_ptr<ByteSource> source, std::uint64_t offset = 0);
  // Reads bytes that the caller keeps in memory for as long as the reader is used.
  void openMemory(std::string_view bytes);
  void close();
  // Lets the source go; the buffer stays for the next open.
  void release() { source_.reset(); }
  // Why the input ended short, when a read of the source failed; null when it ended at its
  // end (or at a Ctrl-Z). Kept until the next open.
  const std::string* readError() const { return readError_.empty() ? nullptr : &readError_; }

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
  void appendUntil(std::string& into, const StopSet& stops) {
    if (!walkClean(&into, stops)) walkUntil(&into, stops);
  }
  // The same, dropping the characters.
  void skipUntil(const StopSet& stops) {
    if (!walkClean(nullptr, stops)) walkUntil(nullptr, stops);
  }
  // Gives back the character just taken (255 for kEnd), so that get returns it again.
  void putBack(unsigned char c);
  // Takes characters up to the delimiter (taken, not stored) or the end of the input.
  void readLine(std::string& into, unsigned char delimiter);

  // The character taken last (carriage returns are never taken); the one after a fresh open
  // is 0.
  unsigned char lastTaken() const {
    const unsigned char* p = cur_;
    while (p > data_ && p[-1] == '\r') --p;
    return p > data_ ? p[-1] : 0;
  }

  std::int64_t line() const { return line_; }
  // 1 plus the line feeds before position(): line() but for the line that readLine counts
  // when the input ends before its newline.
  std::int64_t lineAtPosition() const { return line_ - endOfInputCounted_; }
  std::uint64_t position() const { return base_ + static_cast<std::uint64_t>(cur_ - data_); }
  // Moves on to `offset` (not before the position), which stands on `line`, passing over the
  // bytes between unread; the line that runs into `offset` stays held.
  void skipTo(std::uint64_t offset, std::int64_t line);
  // Moves back to `offset` (held, not after the position), which stands on `line`: what
  // follows it is read again.
  void moveBackTo(std::uint64_t offset, std::int64_t line);
  // Whether nothing but carriage returns is left before the end of the input (a Ctrl-Z is
  // something left: it is read as kEnd). Steps over those carriage returns.
  bool onlyReturnsLeft();

  // The bytes of the file from `offset` on stay in memory until a later hold moves on, so
  // that held() and lineEndAfter() reach them. Without a hold only a few bytes stay behind.
  void holdFrom(std::uint64_t offset) { holdFrom_ = offset; }
  // From `lineStart` on, the line being taken need not stay held past its first kLineBound
  // bytes: a line of any length passes in constant memory. Those bytes are kept aside and
  // `count` follows the columns of what is let go, so that a report on the line can still
  // show its start and tell its column. Ends at stopCutting (or the next open).
  void cutLineFrom(std::uint64_t lineStart, ColumnCount count);
  void stopCutting() { cut_.active = false; }
  // For a line start that is no longer held: the line's first bytes, kept when it was cut,
  // and through `column` the column at the first byte held; false when it was not cut.
  bool cutLine(std::uint64_t lineStart, std::string_view& head, std::int64_t& column) const;
  // The first offset held.
  std::uint64_t heldFrom() const { return base_; }
  // The offset just after the last line feed before `offset` (held), or 0 at the file's start
  // (or the start of a cut line whose line feed is not yet reached).
  std::uint64_t lineStartBefore(std::uint64_t offset) const;
  // The offset of the line feed or Ctrl-Z that ends the line holding `offset`, or of the end
  // of the input; reads on as far as it needs, leaving the position alone, but no further
  // than `notPast`, which it returns when the line runs on that far.
  std::uint64_t lineEndAfter(std::uint64_t offset, std::uint64_t notPast = ~std::uint64_t{0});
  // The offset of the line feed that ends the line holding `offset`, or of the end of the
  // source: the same, but reading on past a Ctrl-Z, which still ends the input for get().
  // Reads no further than `notPast`, which it returns when the line runs on that far.
  std::uint64_t lineFeedAfter(std::uint64_t offset, std::uint64_t notPast = ~std::uint64_t{0});
  // The file's bytes from `from` to `to`, carriage returns and all; both held or read. Valid
  // until the reader next reads from its source.
  std::string_view held(std::uint64_t from, std::uint64_t to) const;
  // Appends the file's bytes from the offset `from` up to position(), carriage returns and all.
  void appendRaw(std::uint64_t from, std::string& into) const {
    std::string_view bytes = held(from, position());
    into.append(bytes.data(), bytes.size());
  }

 private:
  static constexpr unsigned char kCtrlZ = 26;
  static constexpr std::size_t kBlock = 1 << 18;
  static constexpr std::size_t kKeep = 64;  // bytes kept behind the position, for put-back

  int getSlow();
  // The walk over the clean bytes ahead, where most runs end: true when it stopped at a stop
  // there; otherwise it has taken them all, and the walk goes on through walkUntil.
  bool walkClean(std::string* into, const StopSet& stops) {
    const unsigned char* from = cur_;
    if (from >= clean_) return false;
    std::int64_t newlines = 0;
    const unsigned char* stop = scanClean(from, clean_, end_, stops, newlines);
    if (into != nullptr) into->append(reinterpret_cast<const char*>(from), static_cast<std::size_t>(stop - from));
    line_ += newlines;
    cur_ = stop;
    return stop < clean_;
  }
  const unsigned char* cleanEnd(const unsigned char* from) const;
  void walkUntil(std::string* into, const StopSet& stops);
  // Reads the next bytes of the source after those read so far; false when it has no more
  // to give (or the input has ended at a Ctrl-Z).
  bool readMore(bool pastCtrlZ = false);
  void makeRoom();
  std::uint64_t putBackLimit();
  void stepBack();

  struct Free {
    void operator()(unsigned char* bytes) const { std::free(bytes); }
  };
  std::unique_ptr<ByteSource> source_;
  // Left uninitialised, so that the pages no read reaches cost no memory.
  std::unique_ptr<unsigned char, Free> owned_;
  std::size_t capacity_ = 0;
  const unsigned char* data_ = nullptr;  // the buffer (or the memory being read)
  std::uint64_t base_ = 0;               // file offset of data_[0]
  const unsigned char* cur_ = nullptr;
  const unsigned char* end_ = nullptr;  // end of what has been read
  // While cur_ < clean_, the bytes from cur_ to clean_ hold no carriage return and no Ctrl-Z,
  // so get delivers them with one test; every other case goes through getSlow.
  const unsigned char* clean_ = nullptr;
  const unsigned char* ctrlZ_ = nullptr;  // the first Ctrl-Z read, or end_
  std::uint64_t holdFrom_ = ~std::uint64_t{0};
  std::uint64_t lookedFrom_ = 0;        // where putBackLimit last looked back from,
  std::uint64_t behindLooked_[2] = {};  // and the two characters it found behind there
  // The line that may be cut: where it starts, its first bytes once it was cut, the column at
  // countedTo (what was let go of it), and whether it is still being taken.
  struct Cut {
    std::uint64_t start = 0;
    std::string head;
    std::uint64_t countedTo = 0;
    std::int64_t column = 1;
    ColumnCount count = nullptr;
    bool active = false;
    bool cut = false;
  };
  Cut cut_;
  std::int64_t line_ = 1;
  std::int64_t endsDelivered_ = 0;  // kEnd results not yet given back
  std::int64_t endOfInputCounted_ = 0;  // the lines readLine has counted at the end of the input
  bool sourceEnded_ = true;
  std::string readError_;
};

}  // namespace tarnvell
