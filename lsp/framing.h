// The framing of language-server messages on a byte stream: a header block ("Name: value"
// lines ended by an empty line, CR LF each) whose Content-Length gives the size of the body
// after it. Bytes may arrive in any pieces; other headers are passed over.
#pragma once

#include <cstddef>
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
  // The next whole frame, or none until more bytes come.
  std::optional<Frame> next();

 private:
  std::string buffer_;
  std::size_t start_ = 0;  // where the unread bytes begin in buffer_
};

// The header and the body, ready to be written.
std::string frameMessage(std::string_view body);

}  // namespace tarnvell::lsp
