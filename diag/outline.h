// Where the items of a checked file stand: what an editor needs to list, find and jump to.
// The loader fills it as it reads; offsets are byte offsets of the file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tarnvell {

enum class ItemKind : std::uint8_t { Comment, Setting, Statement, EventDefinition };

struct ItemSpan {
  ItemKind kind;
  std::uint64_t begin;  // the item's first byte (the '.', the "'", the name's first letter)
  std::uint64_t end;    // just after the item's last byte
  std::int64_t line;    // the line of `begin`
  std::string name;     // a setting line's name; a statement's first literal text; empty else
  unsigned char key = 0;  // an event definition's key
};

struct VariableSpan {
  std::string name;
  int index;
  std::uint64_t nameOffset;  // the name in its vars line; none (~0) for tabs and spaces
  std::int64_t line;         // the vars line's number; 0 for tabs and spaces
};

struct VariableUse {
  int index;
  std::uint64_t offset;  // the name's first byte, where an action text or condition names it
  std::uint64_t length;  // the name's bytes in the file (carriage returns never fall inside)
};

// The bytes of one action text: after an event definition's key and two more characters, or
// after the "?" of a statement's event, up to (not including) its closing '.'.
struct TextSpan {
  std::uint64_t begin;
  std::uint64_t end;
};

struct Outline {
  static constexpr std::array<std::uint64_t, 128> filledWith(std::uint64_t value) {
    std::array<std::uint64_t, 128> all{};
    for (std::uint64_t& each : all) each = value;
    return all;
  }

  std::vector<ItemSpan> items;  // in file order, up to the fault if there is one
  std::vector<VariableSpan> variables;
  std::vector<VariableUse> uses;  // only when the items are wanted too
  // Where each variable was last used, by index (kNeverUsed: not at all); kept also when the
  // uses themselves are not.
  static constexpr std::uint64_t kNeverUsed = ~std::uint64_t{0};
  std::array<std::uint64_t, 128> lastUse = filledWith(kNeverUsed);
  std::vector<TextSpan> actionTexts;  // in file order
};

}  // namespace tarnvell
