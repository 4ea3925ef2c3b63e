// The replay of a kept statement's building steps: the same links, in the same order, through
// the same node functions as the parser's, so that the drawing cannot tell the trees apart.
// Open parts are held in the arena, not on the stack, however deep they nest.
#include "pattern/tree_log.h"

#include <algorithm>
#include <utility>

namespace tarnvell {

void TreeSteps::grow(std::size_t more) {
  std::size_t capacity = std::max<std::size_t>({capacity_ * 2, size_ + more, 256});
  auto bytes = std::make_unique<char[]>(capacity);
  if (size_ > 0) std::memcpy(bytes.get(), bytes_.get(), size_);
  bytes_ = std::move(bytes);
  capacity_ = capacity;
}

namespace {

// A part opened and not yet closed: the node it hangs on, and the one opened before it.
struct OpenPart {
  PatternNode* owner;
  OpenPart* outer;
};

}  // namespace

const PatternNode* treeFromLog(std::string_view steps, Arena& arena) {
  PatternNode* root = arena.make<PatternNode>();
  PatternNode* node = root;
  bool hasText = false;  // whether the current node holds its text yet
  OpenPart* open = nullptr;
  const char* at = steps.data();
  const char* end = at + steps.size();
  while (at < end) {
    auto step = static_cast<TreeStep>(*at++);
    switch (step) {
      case TreeStep::Text: {
        std::size_t length = 0;
        int shift = 0;
        unsigned char byte = 0;
        do {
          byte = static_cast<unsigned char>(*at++);
          length |= static_cast<std::size_t>(byte & 0x7F) << shift;
          shift += 7;
        } while ((byte & 0x80) != 0);
        if (hasText) {
          node->addLinkKind(SlotKind::Continuation);
          node = node->ensureContinuation(arena);
        }
        node->text = at;
        node->textLength = length;
        hasText = true;
        at += length;
        break;
      }
      case TreeStep::Event:
        node->addLinkKind(SlotKind::Event);
        node->event = arena.make<EventNode>();
        break;
      case TreeStep::Choice:
      case TreeStep::Optional: {
        bool choice = step == TreeStep::Choice;
        node->addLinkKind(choice ? SlotKind::Choice : SlotKind::Optional);
        OpenPart* part = arena.make<OpenPart>();
        *part = {node, open};
        open = part;
        node = choice ? node->ensureChoice(arena) : node->ensureOptional(arena);
        hasText = false;
        break;
      }
      case TreeStep::Alternative:
        node->addLinkKind(SlotKind::Alternative);
        node = node->ensureAlternative(arena);
        hasText = false;
        break;
      case TreeStep::Close:
        // The owner stored its text before the part opened.
        node = open->owner;
        open = open->outer;
        hasText = true;
        break;
    }
  }
  return root;
}

}  // namespace tarnvell
