// The keyword statement parser (to be completed by the keyword statement work).
#include "pattern/pattern_parser.h"

#include <string>

namespace tarnvell {

void parsePatternPart(Definition& definition, PatternNode* first, ParseMode) {
  LineReader& reader = definition.reader;
  std::string text;
  for (;;) {
    int c = reader.get();
    if (c == LineReader::kEnd) break;
    if (c == '?') {
      int d = reader.get();
      if (d == '.') {
        reader.putBack('.');
        reader.putBack('?');
        break;
      }
    }
    text.push_back(static_cast<char>(c));
  }
  first->setText(definition.arena, text);
}

}  // namespace tarnvell
