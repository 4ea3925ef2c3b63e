// Places in an editor's text: a line from 0 and a character counted in UTF-16 code units from
// the line's start, as language clients count them, converted to and from byte offsets.
// Lines end at a line feed, a carriage return and line feed, or a carriage return alone, as
// clients split them; the checker's own line numbers in its messages count line feeds alone.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tarnvell::lsp {

struct Position {
  std::int64_t line = 0;
  std::int64_t character = 0;
  bool operator==(const Position& other) const {
    return line == other.line && character == other.character;
  }
};

// The bytes of the character at text[at] as positions count it: a well-formed UTF-8
// sequence, or the one byte that starts none.
std::size_t characterBytes(std::string_view text, std::size_t at);

class LineIndex {
 public:
  // `text` must outlive the index.
  explicit LineIndex(std::string_view text);

  // The position of a byte offset (clamped to the text); an offset inside a UTF-8 sequence
  // counts as the sequence's start, one inside a line's break as the line's end.
  Position position(std::uint64_t offset) const;
  // The byte offset of a position; past a line's end, that line's end; past the last line,
  // the end of the text.
  std::uint64_t offset(Position position) const;
  // The byte offset where a line's text ends (before its break).
  std::uint64_t lineEnd(std::int64_t line) const;

 private:
  std::string_view text_;
  std::vector<std::uint64_t> lineStarts_;
};

}  // namespace tarnvell::lsp
