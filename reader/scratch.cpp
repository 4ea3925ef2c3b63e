// The threads' scratch strings.
#include "reader/scratch.h"

namespace tarnvell {

// Hands out references into a per-thread array indexed by use, so a second borrow of one use would
// clear the first one's text.
static std::string& scratchFor(ScratchUse use) {
  thread_local std::string strings[static_cast<int>(ScratchUse::Count)];
  return strings[static_cast<int>(use)];
}

ScratchString::ScratchString(ScratchUse use) : text(scratchFor(use)) { text.clear(); }

ScratchString::~ScratchString() {
  if (text.capacity() > kKeptScratch) std::string().swap(text);
}

}  // namespace tarnvell
