// Compiled actions and the events that hold them. A record stands for one action or one
// condition; an if block is its IfCondition, its further conditions, its actions, then EndIf.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarnvell {

enum class ActionKind : std::uint8_t {
  Add = 0,
  Subtract = 1,
  Assign = 2,
  Put = 10,
  OutGoBack = 11,
  CopyUntil = 12,
  CopyTo = 13,
  OutDelTabs = 20,
  OutDelSpaces = 21,
  OutDelSeparates = 22,
  IfCondition = 50,
  OrCondition = 51,
  AndCondition = 52,
  EndIf = 54,
};

enum class Comparison : std::uint16_t {
  Equal = 0,
  NotEqual = 1,
  Greater = 2,
  Less = 3,
  GreaterOrEqual = 4,
  LessOrEqual = 5,
};

struct ActionNode {
  ActionKind kind = ActionKind::Add;
  std::int8_t variable = 0;  // index into the variable table
  Comparison comparison = Comparison::Equal;
  std::int16_t value = 0;  // number, or character code of copyuntil / copyto
  const char* text = nullptr;  // the string of a put, escapes resolved; none otherwise
  std::size_t textLength = 0;
  ActionNode* next = nullptr;
};

struct EventNode {
  std::uint8_t key = 255;  // the key of an event definition; 255 on a pattern item
  ActionNode* actions = nullptr;
  ActionNode* lastAction = nullptr;  // so that appending takes constant time
  EventNode* next = nullptr;         // the next event definition
};

// Appends a record at the end of the event's list.
inline void appendAction(EventNode& event, ActionNode* action) {
  if (event.actions == nullptr) {
    event.actions = action;
  } else {
    event.lastAction->next = action;
  }
  event.lastAction = action;
}

}  // namespace tarnvell
