// The lines that may begin an item after a fault: every other line (a comment, an empty line,
// one that begins with a blank, or with a word that no blank, '=' or ':' follows, such as an
// action) may still be part of the item that failed, and is passed over.
#include "loader/resumption.h"

#include "reader/char_class.h"

namespace tarnvell {

bool resumesAt(std::string_view line) {
  if (line.empty()) return false;
  if (line[0] == '.') return true;
  std::size_t end = 0;
  while (end < line.size() && classify(static_cast<unsigned char>(line[end])) == CharClass::Word) ++end;
  if (end == 0 || end == line.size()) return false;
  char after = line[end];
  return after == ' ' || after == '\t' || after == '=' || after == ':';
}

}  // namespace tarnvell
