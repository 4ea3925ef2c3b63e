// Items that begin with '.': an event definition (".'") or a keyword statement. They are read
// into records, or passed over without building anything, taking the very same characters,
// so that the loader can leave the reading to another thread and go on.
#pragma once

#include "action/records.h"
#include "pattern/pattern_node.h"
#include "loader/definition.h"
#include "reader/line_reader.h"

namespace tarnvell {

// What one item made: a statement's root, or an event definition.
struct DotItem {
  PatternNode* statement = nullptr;
  EventNode* event = nullptr;
};

// Reads the item from the character after its '.'; its records go into the definition's arena.
DotItem readDotItem(Definition& definition);

// Takes the characters that readDotItem takes, building nothing. Where the item has a fault,
// the two may part after it; the fault is found by whoever reads the item.
void skipDotItem(LineReader& reader);

}  // namespace tarnvell
