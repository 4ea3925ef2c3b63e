// Splitting the byte stream into messages. A header line may end in a bare LF as well, so a
// hand-typed session works too. Header lines are read as they complete and only their first
// bytes are kept, so a flood of them costs neither time nor memory beyond one look at each
// byte. A header block that names no usable length is reported as malformed, and reading
// resumes where the next header block's Content-Length stands.
#include "lsp/framing.h"

#include <cctype>
#include <cstring>

namespace tarnvell::lsp {

namespace {

constexpr std::string_view kLengthName = "content-length";
constexpr std::string_view kLengthHeader = "content-length:";
// Beyond this a length is taken as garbage rather than waited for.
constexpr std::uint64_t kMaxBody = std::uint64_t{1} << 32;
// A body this large is read into a buffer of its size and handed over without a copy.
constexpr std::uint64_t kLargeBody = std::uint64_t{1} << 20;
// The bytes kept of a header line: more than any Content-Length line with a usable number.
constexpr std::size_t kKeptLine = 64;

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

// A Content-Length's value: digits alone, not too many of them.
std::optional<std::uint64_t> lengthValue(std::string_view value) {
  value = trimmed(value);
  if (value.empty() || value.size() > 12) return std::nullopt;
  std::uint64_t number = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (number > kMaxBody) return std::nullopt;
  return number;
}

}  // namespace

void FrameReader::endHeaderLine() {
  std::string_view line = line_;
  bool whole = lineLength_ <= kKeptLine;
  std::size_t colon = line.find(':');
  if (colon != std::string_view::npos && sameLetters(trimmed(line.substr(0, colon)), kLengthName)) {
    std::optional<std::uint64_t> value = whole ? lengthValue(line.substr(colon + 1)) : std::nullopt;
    if (value) {
      length_ = value;
    } else {
      badLength_ = true;
    }
  }
  line_.clear();
  lineLength_ = 0;
}

bool FrameReader::takeHeaderLines() {
  while (start_ < buffer_.size()) {
    const char* from = buffer_.data() + start_;
    std::size_t left = buffer_.size() - start_;
    const void* found = std::memchr(from, '\n', left);
    std::size_t piece = found == nullptr ? left : static_cast<std::size_t>(static_cast<const char*>(found) - from);
    if (line_.size() < kKeptLine) line_.append(from, std::min(piece, kKeptLine - line_.size()));
    lineLength_ += piece;
    if (found == nullptr) {
      start_ = buffer_.size();
      return false;
    }
    start_ += piece + 1;
    bool empty = lineLength_ == 0 || (lineLength_ == 1 && line_[0] == '\r');
    if (!empty) {
      linesSeen_ = true;
      endHeaderLine();
      continue;
    }
    line_.clear();
    lineLength_ = 0;
    // Empty lines between messages are passed over; after a header line one ends the block.
    if (linesSeen_) return true;
  }
  return false;
}

bool FrameReader::resync() {
  const std::size_t size = buffer_.size();
  for (std::size_t at = start_; at < size; ++at) {
    if (std::tolower(static_cast<unsigned char>(buffer_[at])) != 'c') continue;
    std::size_t matched = 0;
    while (matched < kLengthHeader.size() && at + matched < size &&
           std::tolower(static_cast<unsigned char>(buffer_[at + matched])) == kLengthHeader[matched]) {
      ++matched;
    }
    if (matched == kLengthHeader.size()) {
      start_ = at;
      return true;
    }
    if (at + matched == size) {
      // The bytes may go on to the name: they wait for more.
      start_ = at;
      return false;
    }
  }
  start_ = size;
  return false;
}

void FrameReader::compact() {
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  } else if (start_ >= buffer_.size() / 2) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
}

std::optional<Frame> FrameReader::next() {
  for (;;) {
    if (state_ == State::Resync) {
      if (!resync()) break;
      state_ = State::Headers;
    }
    if (state_ == State::Headers) {
      if (!takeHeaderLines()) break;
      bool usable = length_ && !badLength_;
      linesSeen_ = false;
      badLength_ = false;
      if (!usable) {
        length_.reset();
        state_ = State::Resync;
        compact();
        Frame frame;
        frame.malformed = true;
        return frame;
      }
      state_ = State::Body;
      if (*length_ >= kLargeBody) {
        buffer_.erase(0, start_);
        start_ = 0;
      }
    }
    std::uint64_t length = *length_;
    std::size_t have = buffer_.size() - start_;
    // A large body's whole size is reserved once half of it has come: a length that no bytes
    // back costs nothing, and a real one is not copied at every doubling of its buffer.
    if (length >= kLargeBody && start_ == 0 && have >= length / 2 && buffer_.capacity() < length) {
      buffer_.reserve(static_cast<std::size_t>(length) + (std::size_t{1} << 16));
    }
    if (have < length) break;
    Frame frame;
    auto size = static_cast<std::size_t>(length);
    if (length >= kLargeBody && start_ == 0) {
      std::string rest = buffer_.substr(size);
      frame.body = std::move(buffer_);
      frame.body.resize(size);
      buffer_ = std::move(rest);
    } else {
      frame.body.assign(buffer_, start_, size);
      start_ += size;
    }
    length_.reset();
    state_ = State::Headers;
    compact();
    return frame;
  }
  compact();
  return std::nullopt;
}

std::string frameMessage(std::string_view body) {
  std::string framed = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  framed.append(body);
  return framed;
}

}  // namespace tarnvell::lsp
