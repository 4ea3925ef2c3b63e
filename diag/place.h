// The place of a fault or a warning, resolved from the bytes the reader still holds: the
// line, the column as editors count it, the source line that a report shows; and the classic
// quote of a fault that quotes the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "diag/fault.h"
#include "reader/line_reader.h"

namespace tarnvell {

// The place at `offset` (held), whose line is told by an anchor: a held offset and its line.
Place placeIn(LineReader& reader, std::uint64_t offset, std::uint64_t anchorOffset,
              std::int64_t anchorLine);

// The column after `bytes`, carriage returns dropped, for text that begins at `column`.
std::int64_t columnAfter(std::int64_t column, std::string_view bytes);

// Where a source line is cut: between its first bytes and the text from the place on.
inline constexpr std::string_view kCutMark = "[...]";

// The file from `offset` to the end of its line, carriage returns dropped; unless `whole`,
// cut with kCutMark after kLineBound bytes.
std::string quoteFrom(LineReader& reader, std::uint64_t offset, bool whole);

// How the line is shown where the caret goes under it: as it is written (Written), with
// its invisible characters as marks (Marked, a UTF-8 terminal), or a glyph for each byte
// (ByteGlyphs, a terminal of another character set), where the padding has one blank a byte.
enum class ShownAs { Written, Marked, ByteGlyphs };

// The blanks and tabs that bring a caret under sourceLine[index], one for each column that
// the bytes before it take as the place's column counts them: a tab for a tab, as many
// blanks as a character is wide (none for a combining mark), one for each byte outside a
// well-formed sequence or of a sequence that the index cuts.
std::string caretPadding(std::string_view sourceLine, std::size_t index, ShownAs shown = ShownAs::Written);

}  // namespace tarnvell

namespace tarnvell {

// Where the character that holds `offset` begins: `offset` itself unless it falls inside a
// well-formed UTF-8 sequence of `text`, whose first byte it is then moved to.
std::uint64_t characterStart(std::string_view text, std::uint64_t offset);

// The place at `offset` of a text held whole (a file's first bytes will do): its line counted
// from the text's start.
Place placeInText(std::string_view text, std::uint64_t offset);

// The same place when its line (1 for the text's first) is already known.
Place placeOnLine(std::string_view text, std::uint64_t offset, std::int64_t line);

// A line's number at an offset of a text: where a LineCounter left off.
struct LineMark {
  std::uint64_t offset = 0;
  std::int64_t line = 1;
};

// Lines of one text counted from where the last question left off, so that places asked for
// in about the order of their offsets cost the distance between them, not their offsets. The
// mark may outlive the counter and go on with a longer copy of the same text's start.
class LineCounter {
 public:
  LineCounter(std::string_view text, LineMark& mark) : text_(text), mark_(mark) {}
  // The line that holds `offset` (at most the text's size), as placeInText counts it.
  std::int64_t lineAt(std::uint64_t offset);

 private:
  std::string_view text_;
  LineMark& mark_;
};

}  // namespace tarnvell
