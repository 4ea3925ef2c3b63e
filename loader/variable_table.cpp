// The variable table. Names are found through a small open-addressing hash index beside the
// declaration-order list: a lookup reads a name's first and last bytes a word at a time,
// hashes those words with its length, and compares them with those of one or two names; only
// a name longer than 16 bytes is then compared byte for byte.
#include "loader/variable_table.h"

#include <cstring>

namespace tarnvell {

namespace {

std::uint64_t word64(const char* at) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, sizeof word);
  return word;
}

std::uint64_t word32(const char* at) {
  std::uint32_t word = 0;
  std::memcpy(&word, at, sizeof word);
  return word;
}

}  // namespace

inline VariableTable::NameKey VariableTable::keyOf(std::string_view name) {
  const char* at = name.data();
  std::size_t length = name.size();
  NameKey key;
  key.length = static_cast<std::uint32_t>(length);
  if (length >= 8) {
    key.head = word64(at);
    key.tail = word64(at + length - 8);
  } else if (length >= 4) {
    key.head = word32(at) | word32(at + length - 4) << 32;
  } else if (length > 0) {
    auto byte = [&](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(at[i])}; };
    key.head = byte(0) | byte(length / 2) << 8 | byte(length - 1) << 16;
  }
  return key;
}

inline std::size_t VariableTable::slotOf(const NameKey& key, std::size_t mask) {
  // Every bit of the words reaches the low bits that choose the slot.
  std::uint64_t hash = (key.head + key.length) * 0x9E3779B97F4A7C15ULL ^ key.tail;
  hash ^= hash >> 32;
  hash *= 0xFF51AFD7ED558CCDULL;
  return static_cast<std::size_t>(hash ^ hash >> 29) & mask;
}

VariableTable::VariableTable() : slots_(kInitialSlots) {
  declare("tabs");
  declare("spaces");
}

int VariableTable::findHashed(std::string_view name) const {
  NameKey key = keyOf(name);
  std::size_t mask = slots_.size() - 1;
  for (std::size_t at = slotOf(key, mask);; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.index == kNone) return kNone;
    if (slot.key.length == key.length && slot.key.head == key.head && slot.key.tail == key.tail &&
        (key.length <= 16 ||
         std::memcmp(names_[static_cast<std::size_t>(slot.index)].data(), name.data(), name.size()) == 0)) {
      return slot.index;
    }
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
  NameKey key = keyOf(names_[static_cast<std::size_t>(index)]);
  std::size_t mask = slots_.size() - 1;
  std::size_t at = slotOf(key, mask);
  while (slots_[at].index != kNone) at = (at + 1) & mask;
  slots_[at] = {key, index};
}

}  // namespace tarnvell
