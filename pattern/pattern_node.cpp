// The link operations of pattern nodes.
#include "pattern/pattern_node.h"

namespace tarnvell {

// Entries fill from the front, which keeps the order of the calls; a kind given twice takes two
// entries.
bool PatternNode::addLinkKind(SlotKind kind) {
  for (SlotKind& entry : linkOrder) {
    if (entry == SlotKind::Free) {
      entry = kind;
      return true;
    }
  }
  return false;
}

// Compares addresses, so a node made with another node as its parent also gives -1.
int PatternNode::linkFromParent() const {
  if (parent == nullptr) return -1;
  if (parent->continuation == this) return 1;
  if (parent->alternative == this) return 2;
  if (parent->choice == this) return 3;
  if (parent->optional == this) return 4;
  return -1;
}

}  // namespace tarnvell
