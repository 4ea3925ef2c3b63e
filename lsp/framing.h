// The framing of language-server messages on a byte stream: a header block ("Name: value"
// lines ended by an empty line, CR LF each) whose Content-Length gives the size of the body
// after it. Bytes may arrive in any pieces; other headers are passed over. Each byte is looked
// at once, however the stream is cut, and a header block costs no more memory than its
// longest useful line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarnvell::lsp {

// One framed message, or a header block without a usable Content-Length (`malformed`).
struct Frame {
  bool malformed = false;
  std::string body;
};

class FrameReader {
 public:
  // Appends bytes as they were read.
  void feed(std::string_view bytes) { buffer_.append(bytes); }
  // The next whole frame, or none until more bytes come. After a malformed header block the
  // bytes up to the next "Content-Length:" (in any case) are dropped: that is where the next
  // message's header begins.
  std::optional<Frame> next();
  // The bytes held for what is not yet a whole frame.
  std::size_t held() const { return buffer_.size() - start_ + line_.size(); }
  // The memory taken for them, about.
  std::size_t reserved() const { return buffer_.capacity() + line_.capacity(); }

 private:
  enum class State { Headers, Body, Resync };
  // Takes the header lines that are complete; true at the end of the block.
  bool takeHeaderLines();
  void endHeaderLine();
  // Drops bytes up to the next "Content-Length:"; true when one was found.
  bool resync();
  void compact();

  std::string buffer_;
  std::size_t start_ = 0;  // where the unread bytes begin in buffer_
  State state_ = State::Headers;
  // The header line being read: its first bytes (enough for any Content-Length worth reading)
  // and how long it is so far.
  std::string line_;
  std::size_t lineLength_ = 0;
  bool linesSeen_ = false;             // a header line of this block has been read
  std::optional<std::uint64_t> length_;
  bool badLength_ = false;             // a Content-Length that is no usable number
};

// The header and the body, ready to be written.
std::string frameMessage(std::string_view body);

}  // namespace tarnvell::lsp
