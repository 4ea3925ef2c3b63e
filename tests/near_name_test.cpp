// Which known name a misspelt one is taken for: another case, up to two edits (a swap of
// neighbours is one), always fewer edits than the name has characters, the nearest first.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diag/near_name.h"

namespace tarnvell {
namespace {

TEST(NearName, MisspellingsAndWhatIsTooFar) {
  const std::vector<std::string_view> known = {"tabs", "spaces", "depth", "d", "put", "endstatement", "Count"};
  struct Case {
    std::string name;
    std::optional<std::string_view> meant;
  } cases[] = {
      {"tabz", "tabs"},                 // one changed
      {"dpeth", "depth"},               // two side by side swapped
      {"dept", "depth"},                // one dropped
      {"depthh", "depth"},              // one added
      {"Depth", "depth"},               // another case
      {"ENDSTATEMENT", "endstatement"}, // another case, however far
      {"count", "Count"},
      {"endstatment", "endstatement"},
      {"pu", "put"},
      {"x", std::nullopt},              // one edit from "d", but that replaces all of it
      {"ab", std::nullopt},             // two edits from "tabs": too many for two letters
      {"tbs", "tabs"},                  // one edit for three letters
      {"tbz", "tabs"},                  // two edits for three letters
      {"dth", "depth"},                 // two added to three letters
      {"spicy", std::nullopt},          // three edits
      {"tabs", std::nullopt},           // a known name is not a misspelling
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<std::size_t> found = nearestName(c.name, known);
    std::optional<std::string_view> got;
    if (found) got = known[*found];
    EXPECT_EQ(got, c.meant) << c.name;
  }
}

TEST(NearName, TheNearestWinsAndTheFirstOfEquals) {
  EXPECT_EQ(nearestName("cat", {"cart", "at", "cat_", "car"}), 0u);   // all one edit away
  EXPECT_EQ(nearestName("dpeth", {"dpet", "depth"}), 0u);             // a swap is one edit too
  EXPECT_EQ(nearestName("abcd", {"xbcy", "abcx"}), 1u);               // one edit beats two
}

}  // namespace
}  // namespace tarnvell
