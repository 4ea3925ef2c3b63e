// Which known name a misspelt one probably is, for the "did you mean" of a report.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace tarnvell {

// The known name that `name` is closest to: the same in another case, or at most two edits
// away (a character added, dropped or changed, or two side by side swapped), and fewer edits
// than `name` has characters, so that no name is taken for another by replacing all of it.
// The nearest wins, and of equally near ones the first; none when none is near.
std::optional<std::size_t> nearestName(std::string_view name, const std::vector<std::string_view>& known);

}  // namespace tarnvell
