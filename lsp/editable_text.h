// A document's text while the ranged changes of one notification are applied to it, each at
// positions of the text the one before left. The text is held in blocks of a few KiB, each
// knowing its line breaks and UTF-16 units, so that a change costs about a block and its
// size, not the whole text: 10 000 changes of a 10 MB text are one pass over it, not 10 000.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/positions.h"

namespace tarnvell::lsp {

class EditableText {
 public:
  // `blockBytes`: about how large a block is (a test makes them small, to meet their edges).
  explicit EditableText(std::string_view text, std::size_t blockBytes = 4096);

  // Replaces the text between two positions, each read as LineIndex::offset reads it (an end
  // before the start is the start), with `replacement`.
  void replace(Position start, Position end, std::string_view replacement);
  // The whole text.
  std::string text() const;

 private:
  // A stretch of the text that begins where a character or line break begins (a CR LF is
  // one), so that its counts are those its bytes have within the whole text.
  struct Block {
    std::string bytes;
    std::uint64_t breaks = 0;  // line breaks: LF, CR LF, a lone CR
    std::uint64_t units = 0;   // UTF-16 units of its characters, breaks counted one each
    bool plain = false;        // ASCII without a CR: a break is a LF, a byte a unit
  };

  // The offset in the whole text of a position.
  std::uint64_t offsetOf(Position position) const;
  // Replaces the blocks from `first` to `last` (inclusive) by the bytes given, cut anew.
  void rebuild(std::size_t first, std::size_t last, std::string_view bytes);
  // Cuts `bytes`, which begins and ends where characters do, into blocks, appended to `into`.
  void appendBlocks(std::string_view bytes, std::vector<Block>& into) const;
  static Block blockOf(std::string_view bytes);

  std::size_t blockBytes_;
  std::vector<Block> blocks_;
};

}  // namespace tarnvell::lsp
