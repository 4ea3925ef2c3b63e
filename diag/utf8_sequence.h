// Well-formed UTF-8 as the reports see it: where a caret's padding counts one character, and
// which bytes the json report must escape because they belong to no character.
#pragma once

#include <cstddef>
#include <string_view>

namespace tarnvell {

// The length of the well-formed UTF-8 sequence that starts at text[at] (1 for an ASCII byte),
// or 0 when the byte there starts none: a stray continuation byte, an overlong form, a
// surrogate, a code point past U+10FFFF, or a sequence cut short.
std::size_t utf8SequenceLength(std::string_view text, std::size_t at);

}  // namespace tarnvell
