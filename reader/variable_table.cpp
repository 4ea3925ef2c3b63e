// The variable table.
#include "reader/variable_table.h"

namespace tarnvell {

// Keeps names and values in step by index, with a map from name to index; the two names declared
// here take 0 and 1.
VariableTable::VariableTable() {
  declare("tabs");
  declare("spaces");
}

int VariableTable::find(std::string_view name) const {
  auto found = index_.find(name);
  return found == index_.end() ? kNone : found->second;
}

int VariableTable::declare(std::string_view name) {
  int index = count();
  names_.emplace_back(name);
  values_.push_back(0);
  index_.emplace(std::string(name), index);
  return index;
}

}  // namespace tarnvell
