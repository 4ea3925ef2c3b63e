// Code page 437 glyphs in UTF-8: how bytes that come from outside are shown on a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarnvell {

// Appends text written as plain lines: a newline and a tab stay, a 0 becomes a blank, every
// other byte below 32 and every byte from 127 up becomes its code page 437 glyph.
void appendPlainLineGlyphs(std::string_view text, std::string& into);

// Appends text whose bytes from 128 up are left as they are (UTF-8 stays readable): only the
// control bytes, tab and newline aside, 127, the two bytes of a C1 control in UTF-8 form and a
// byte 0x80..0x9F outside a sequence become their glyphs, 0 a blank.
void appendControlGlyphs(std::string_view text, std::string& into);

// Appends text for a terminal that shows UTF-8: every well-formed sequence of a printable
// character stays as it is; an invisible character becomes its mark ("<U+202E>"); every
// control character (C0, DEL, C1 in UTF-8 form) and every
// byte outside a well-formed sequence becomes the glyph of each of its bytes, 0 a blank. In a
// plain line a newline and a tab stay. Returns the columns the text takes (its newlines and
// tabs aside).
std::size_t appendUtf8Glyphs(std::string_view text, std::string& into, bool plainLine);

// Appends the glyph of one screen cell (0 as a blank).
void appendCellGlyph(unsigned char cell, std::string& into);

}  // namespace tarnvell
