// The drawing of one keyword statement (to be completed by the drawing work).
#include "listing/definition_view.h"

namespace tarnvell {

void DefinitionView::drawNode(Console& console, const PatternNode* node, long long column,
                              long long row, long long alignColumn) {
  (void)alignColumn;
  console.place(column, row);
  for (char c : node->textView()) console.write(static_cast<unsigned char>(c));
}

}  // namespace tarnvell
