// Code page 437 glyphs (placeholder until the terminal layer lands: bytes pass unchanged).
#include "console/glyphs.h"

namespace tarnvell {

void appendPlainLineGlyphs(std::string_view text, std::string& into) { into.append(text); }

void appendCellGlyph(unsigned char cell, std::string& into) {
  into.push_back(cell == 0 ? ' ' : static_cast<char>(cell));
}

}  // namespace tarnvell
