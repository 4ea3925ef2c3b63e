// UTF-8 as a terminal shows it: where a well-formed sequence ends, the character it encodes,
// and how many columns that character takes, by the Unicode tables of libutf8proc.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarnvell {

// The length of the well-formed UTF-8 sequence that starts at text[at] (1 for an ASCII byte),
// or 0 when the byte there starts none: a stray continuation byte, an overlong form, a
// surrogate, a code point past U+10FFFF, or a sequence cut short.
std::size_t utf8SequenceLength(std::string_view text, std::size_t at);

// The code point of the well-formed sequence of `length` bytes at text[at].
char32_t utf8CodePoint(std::string_view text, std::size_t at, std::size_t length);

// The columns a character takes: 2 for East Asian Wide and Fullwidth ones, 0 for combining
// marks (Mn, Me) and zero-width format characters, 1 for every other.
int displayWidth(char32_t code);

// The bytes of the longest start of `text` that takes at most `columns` columns, the marks
// that combine with its last character included; a byte outside a sequence counts one.
std::size_t bytesWithinColumns(std::string_view text, std::size_t columns);

// Whether the character is a control one: C0, DEL or C1 (U+0080..U+009F).
inline bool isControlCharacter(char32_t code) { return code < 0x20 || (code >= 0x7F && code < 0xA0); }

// Whether the character is one that a terminal shows as nothing, or that reorders the text
// around it: the bidirectional controls, the zero-width and other invisible format
// characters, the line and paragraph separators and the tag characters. A terminal view
// shows each as a visible mark instead (invisibleMark).
bool isInvisibleCharacter(char32_t code);

// The mark that stands for an invisible character on a terminal, "<U+202E>", in as many
// columns as it has characters.
std::string invisibleMark(char32_t code);

}  // namespace tarnvell
