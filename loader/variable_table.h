// The numeric variables: names in declaration order with their indexes (tabs 0, spaces 1,
// then the declared ones from 2) and their signed 16-bit values. Names are case-sensitive.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "parse/parse_context.h"

namespace tarnvell {

class VariableTable final : public VariableLookup {
 public:
  // A table can hold 128 variables, indexes 0 to 127.
  static constexpr int kMaxVariables = 128;

  VariableTable();

  // The index of the variable with that name, or kNone.
  int find(std::string_view name) const override {
    // Most names looked up in action texts are function names, not variables: a name whose
    // length and first byte no variable shares is known absent without hashing it.
    if (name.empty() || !(shapes_[shapeRow(name)] >> (name[0] & 63) & 1)) return kNone;
    return findHashed(name);
  }
  // Appends a variable (whose name is new, and of which there are fewer than kMaxVariables)
  // with the next index and the value 0.
  int declare(std::string_view name);
  int count() const { return static_cast<int>(names_.size()); }
  int knownCount() const override { return count(); }
  std::string_view knownName(int index) const override { return name(index); }

  const std::string& name(int index) const { return names_[static_cast<std::size_t>(index)]; }
  std::int16_t value(int index) const { return values_[static_cast<std::size_t>(index)]; }
  void setValue(int index, std::int16_t value) {
    values_[static_cast<std::size_t>(index)] = value;
    set_[static_cast<std::size_t>(index)] = true;
  }
  // Whether a setting line has given the variable a value.
  bool valueSet(int index) const { return set_[static_cast<std::size_t>(index)]; }

 private:
  static std::size_t shapeRow(std::string_view name) {
    return name.size() < kShapeRows ? name.size() : kShapeRows - 1;
  }
  // A name's first and last bytes in two words, read a few at a time: with its length they
  // are the whole of a name of up to 16 bytes, and the compare of a longer one seldom has to
  // go on with its bytes.
  struct NameKey {
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    std::uint32_t length = 0;
  };
  static NameKey keyOf(std::string_view name);
  static std::size_t slotOf(const NameKey& key, std::size_t mask);
  int findHashed(std::string_view name) const;
  void insert(int index);

  std::vector<std::string> names_;
  std::vector<std::int16_t> values_;
  std::bitset<kMaxVariables> set_;
  // Twice the most variables a file may declare, so that the index is never more than half
  // full and a free slot always ends a probe soon; a power of two.
  static constexpr std::size_t kInitialSlots = std::size_t{2} * kMaxVariables;
  struct Slot {
    NameKey key;
    int index = kNone;  // into names_; kNone where free
  };
  std::vector<Slot> slots_;  // by the hashes of the names' keys
  static constexpr std::size_t kShapeRows = 32;
  std::uint64_t shapes_[kShapeRows] = {};  // by length: a bit for each first byte (mod 64)
};

}  // namespace tarnvell
