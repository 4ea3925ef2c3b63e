// A statement's tree as its drawing needs it, kept as the parser's building steps in a byte
// string: texts (escapes resolved, wildcards coded) and the links, without the events'
// actions or anything of the source's spelling. Replaying the steps builds the very tree the
// parser builds without actions, and reads no statement again.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

#include "pattern/pattern_node.h"
#include "reader/arena.h"

namespace tarnvell {

// One building step; a text step is followed by the text's length (seven bits a byte, the
// lowest first, the high bit set on every byte but the last) and its bytes.
enum class TreeStep : char {
  Text = 'T',         // the text gathered since the last command, stored in a node
  Event = 'E',        // an event link on the current node
  Choice = 'C',       // a choice part opens on the current node
  Optional = 'O',     // an optional part opens on the current node
  Alternative = 'A',  // the next alternative of the choice part begins
  Close = ')',        // the innermost open part is closed
};

// The steps of one statement as the parser writes them: a buffer grown and reused, written with
// no more than a test of its room for each step.
class TreeSteps {
 public:
  void clear() { size_ = 0; }
  std::string_view bytes() const { return {bytes_.get(), size_}; }

  void step(TreeStep step) {
    makeRoom(1);
    bytes_[size_++] = static_cast<char>(step);
  }
  void text(std::string_view text) {
    constexpr std::size_t kLongestLength = 10;  // the bytes of a 64-bit length, seven bits each
    makeRoom(1 + kLongestLength + text.size());
    char* at = bytes_.get() + size_;
    *at++ = static_cast<char>(TreeStep::Text);
    std::size_t length = text.size();
    while (length >= 0x80) {
      *at++ = static_cast<char>(0x80 | (length & 0x7F));
      length >>= 7;
    }
    *at++ = static_cast<char>(length);
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    size_ = static_cast<std::size_t>(at - bytes_.get()) + text.size();
  }

 private:
  void makeRoom(std::size_t more) {
    if (capacity_ - size_ < more) grow(more);
  }
  void grow(std::size_t more);

  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// The tree these steps build, in `arena`; its texts lie in `steps`, which must outlive it.
const PatternNode* treeFromLog(std::string_view steps, Arena& arena);

}  // namespace tarnvell
