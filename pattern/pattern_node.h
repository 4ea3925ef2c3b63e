// The nodes of keyword statement trees. A node holds a run of literal text (with the wildcard
// codes 1, 2, 3) and up to five links; linkOrder records the kinds of its links in the order
// the parser made them. The first node of each statement is its root; roots are chained
// through `alternative`, which is never entered in their linkOrder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "action/records.h"
#include "reader/arena.h"

namespace tarnvell {

enum class SlotKind : std::uint8_t {
  Free = 0,
  Continuation = 1,
  Alternative = 2,
  Choice = 3,
  Optional = 4,
  Event = 5,
};

// Wildcard codes in a node's text.
constexpr unsigned char kWildDollar = 1;
constexpr unsigned char kWildDots = 2;
constexpr unsigned char kWildStar = 3;

struct PatternNode {
  const char* text = nullptr;  // none until the parser stores text; then present, maybe empty
  std::size_t textLength = 0;
  PatternNode* continuation = nullptr;
  PatternNode* alternative = nullptr;
  PatternNode* choice = nullptr;
  PatternNode* optional = nullptr;
  EventNode* event = nullptr;
  PatternNode* parent = nullptr;
  SlotKind linkOrder[5] = {};

  bool hasText() const { return text != nullptr; }
  std::string_view textView() const { return {text, textLength}; }
  void setText(Arena& arena, std::string_view bytes) {
    text = arena.copyText(bytes);
    textLength = bytes.size();
  }

  // Records a link kind in the first free entry; false when all five are used.
  bool addLinkKind(SlotKind kind);
  // The link that entry i names: a node, or (for Event) the event; null when free.
  const void* linkAt(int i) const {
    switch (linkOrder[i]) {
      case SlotKind::Continuation: return continuation;
      case SlotKind::Alternative: return alternative;
      case SlotKind::Choice: return choice;
      case SlotKind::Optional: return optional;
      case SlotKind::Event: return event;
      default: return nullptr;
    }
  }
  // 1, 2, 3 or 4: which of the parent's links holds this node; -1 when none does.
  int linkFromParent() const;

  PatternNode* ensureContinuation(Arena& arena) { return ensure(arena, continuation, this); }
  PatternNode* ensureAlternative(Arena& arena) { return ensure(arena, alternative, this); }
  PatternNode* ensureAlternative(Arena& arena, PatternNode* parentOfNew) {
    return ensure(arena, alternative, parentOfNew);
  }
  PatternNode* ensureChoice(Arena& arena) { return ensure(arena, choice, this); }
  PatternNode* ensureOptional(Arena& arena) { return ensure(arena, optional, this); }

 private:
  static PatternNode* ensure(Arena& arena, PatternNode*& link, PatternNode* parentOfNew) {
    if (link == nullptr) {
      link = arena.make<PatternNode>();
      link->parent = parentOfNew;
    }
    return link;
  }
};

}  // namespace tarnvell
