// The variable table. Names are found through a small open-addressing hash index beside the
// declaration-order list: a lookup hashes the name once and compares it with one or two names.
#include "loader/variable_table.h"

namespace tarnvell {

namespace {

// FNV-1a over the name's bytes.
std::size_t hashName(std::string_view name) {
  std::size_t hash = 14695981039346656037ULL;
  for (char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  return hash;
}

}  // namespace

VariableTable::VariableTable() : slots_(kInitialSlots, kNone) {
  declare("tabs");
  declare("spaces");
}

int VariableTable::findHashed(std::string_view name) const {
  std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = hashName(name) & mask;; slot = (slot + 1) & mask) {
    int index = slots_[slot];
    if (index == kNone) return kNone;
    if (names_[static_cast<std::size_t>(index)] == name) return index;
  }
}

int VariableTable::declare(std::string_view name) {
  int index = count();
  names_.emplace_back(name);
  values_.push_back(0);
  if (!name.empty()) shapes_[shapeRow(name)] |= std::uint64_t{1} << (name[0] & 63);
  insert(index);
  return index;
}

void VariableTable::insert(int index) {
  std::size_t mask = slots_.size() - 1;
  std::size_t slot = hashName(names_[static_cast<std::size_t>(index)]) & mask;
  while (slots_[slot] != kNone) slot = (slot + 1) & mask;
  slots_[slot] = index;
}

}  // namespace tarnvell
