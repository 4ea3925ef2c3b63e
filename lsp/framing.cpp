// Splitting the byte stream into messages. A header line may end in a bare LF as well, so a
// hand-typed session works too; a header block that names no length is taken whole and
// reported as malformed, and reading goes on after it.
#include "lsp/framing.h"

#include <cctype>
#include <cstdint>

namespace tarnvell::lsp {

namespace {

constexpr std::string_view kLengthName = "content-length";
// Beyond this a length is taken as garbage rather than waited for.
constexpr std::uint64_t kMaxBody = std::uint64_t{1} << 32;

bool sameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  }
  return true;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// The Content-Length of a header block, or none when it has none or it is not a number.
std::optional<std::uint64_t> contentLength(std::string_view headers) {
  std::optional<std::uint64_t> length;
  while (!headers.empty()) {
    std::size_t end = headers.find('\n');
    std::string_view line = headers.substr(0, end);
    headers.remove_prefix(end == std::string_view::npos ? headers.size() : end + 1);
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    if (!sameLetters(trimmed(line.substr(0, colon)), kLengthName)) continue;
    std::string_view value = trimmed(line.substr(colon + 1));
    if (value.empty() || value.size() > 12) return std::nullopt;
    std::uint64_t number = 0;
    for (char c : value) {
      if (c < '0' || c > '9') return std::nullopt;
      number = number * 10 + static_cast<std::uint64_t>(c - '0');
    }
    length = number;
  }
  if (length && *length > kMaxBody) return std::nullopt;
  return length;
}

}  // namespace

std::optional<Frame> FrameReader::next() {
  std::string_view unread = std::string_view(buffer_).substr(start_);
  // Blank lines between messages are passed over.
  std::size_t skip = 0;
  while (skip < unread.size() && (unread[skip] == '\r' || unread[skip] == '\n')) ++skip;
  unread.remove_prefix(skip);
  start_ += skip;

  // The header block ends at the first empty line.
  std::size_t headerEnd = std::string_view::npos;
  std::size_t bodyStart = 0;
  for (std::size_t i = unread.find('\n'); i != std::string_view::npos; i = unread.find('\n', i + 1)) {
    std::size_t after = i + 1;
    if (after < unread.size() && unread[after] == '\n') {
      headerEnd = i;
      bodyStart = after + 1;
      break;
    }
    if (after + 1 < unread.size() && unread[after] == '\r' && unread[after + 1] == '\n') {
      headerEnd = i;
      bodyStart = after + 2;
      break;
    }
  }
  if (headerEnd == std::string_view::npos) {
    if (start_ > 0 && start_ == buffer_.size()) {
      buffer_.clear();
      start_ = 0;
    }
    return std::nullopt;
  }

  Frame frame;
  std::optional<std::uint64_t> length = contentLength(unread.substr(0, headerEnd));
  if (!length) {
    frame.malformed = true;
    start_ += bodyStart;
  } else {
    if (unread.size() - bodyStart < *length) return std::nullopt;
    frame.body.assign(unread.substr(bodyStart, *length));
    start_ += bodyStart + *length;
  }
  // Keep the buffer from growing with everything ever read.
  if (start_ >= buffer_.size() / 2) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  return frame;
}

std::string frameMessage(std::string_view body) {
  std::string framed = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  framed.append(body);
  return framed;
}

}  // namespace tarnvell::lsp
