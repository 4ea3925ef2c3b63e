// Where the characters of a text taken through the line reader stand in the file: the text's
// characters are the file's bytes from an offset on, less the carriage returns the reader
// dropped. Used to place faults, warnings and names found in a text already in memory.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "reader/line_reader.h"

namespace tarnvell {

class TextOrigin {
 public:
  // The text was taken from `start` up to the reader's position, and holds `length` characters
  // (plus `extra` characters taken after it, such as a closing '.', that it does not hold).
  TextOrigin(LineReader& reader, std::uint64_t start, std::size_t length, std::size_t extra = 0)
      : reader_(reader), start_(start), end_(reader.position()),
        dropped_(end_ - start_ > length + extra) {}

  // The offset of the character at `index`; the length gives the place just after the last.
  // Asked in rising order, the whole text is walked once.
  std::uint64_t offsetOf(std::size_t index) {
    if (!dropped_) return start_ + std::min<std::uint64_t>(index, end_ - start_);
    if (raw_.empty()) reader_.appendRaw(start_, raw_);
    if (index < seen_) seen_ = rawAt_ = 0;
    for (; rawAt_ < raw_.size(); ++rawAt_) {
      if (raw_[rawAt_] == '\r') continue;
      if (seen_ == index) return start_ + rawAt_;
      ++seen_;
    }
    return end_;
  }

 private:
  LineReader& reader_;
  std::uint64_t start_;
  std::uint64_t end_;
  bool dropped_;
  std::string raw_;
  // Where the last walk stopped: the character `seen_` of the text is the byte `rawAt_` of raw_.
  std::size_t seen_ = 0;
  std::size_t rawAt_ = 0;
};

}  // namespace tarnvell
