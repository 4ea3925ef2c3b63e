// How a message names the character that a fault stands at: a plain character between
// apostrophes, a blank, a tab or the end of the line in words, and a character that is
// invisible or looks like another by its code point and name ("U+00A0 NO-BREAK SPACE").
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarnvell {

// The character at `index` of a source line (the end of the line at or past its end).
std::string characterAt(std::string_view line, std::size_t index);

// Whether the character at `index` is one that characterAt names by its code point: outside
// ASCII, or a control character.
bool namedByCodePoint(std::string_view line, std::size_t index);

// The bytes of a character at `index` that shows nothing, or only a blank (U+00A0, U+200B,
// U+2060, U+3000, U+202F), and that a line so seems to begin after; 0 for none.
std::size_t invisibleAt(std::string_view text, std::size_t index);

}  // namespace tarnvell
