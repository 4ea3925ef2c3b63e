// The variable table's lookups: names that share their length, their first bytes or their last
// ones are told apart, and a name is found only as it was declared.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loader/variable_table.h"

namespace tarnvell {
namespace {

TEST(VariableTable, NamesAlikeInLengthAndEndsAreToldApart) {
  std::vector<std::string> names;
  for (std::size_t length = 1; length <= 40; ++length) {
    std::string name(length, 'v');
    names.push_back(name);
    // the same ends, one byte in the middle other
    name[length / 2] = 'w';
    if (length > 2) names.push_back(name);
  }
  VariableTable table;
  ASSERT_LE(names.size() + 2, static_cast<std::size_t>(VariableTable::kMaxVariables));
  for (const std::string& name : names) table.declare(name);
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(table.find(names[i]), static_cast<int>(i) + 2) << names[i];
  }
  EXPECT_EQ(table.find("tabs"), 0);
  EXPECT_EQ(table.find("spaces"), 1);
  for (const char* name : {"", "V", "Tabs", "tab", "tabss", "spaceS", "x", "vw"}) {
    EXPECT_EQ(table.find(name), VariableTable::kNone) << name;
  }
  // a name longer than 16 bytes that differs from a declared one only between its ends
  for (std::size_t length : {5u, 12u, 17u, 30u}) {
    std::string nearMiss(length, 'v');
    nearMiss[length / 2 - 1] = 'x';
    EXPECT_EQ(table.find(nearMiss), VariableTable::kNone) << nearMiss;
  }
  EXPECT_EQ(table.find(std::string(41, 'v')), VariableTable::kNone);
}

}  // namespace
}  // namespace tarnvell
