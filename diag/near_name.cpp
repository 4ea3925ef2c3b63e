// Edit distance with swaps of neighbours counted as one edit, on names of a hundred bytes or
// so: three rows of a small table.
#include "diag/near_name.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace tarnvell {

namespace {

// Finds the known name closest to a given one, as an index into the caller's list, or nothing when
// none is near enough. nearestName ranks a difference in case alone as zero edits, ahead of real
// edits, and calls editDistance only when the lengths differ by at most kMostEdits.
constexpr std::size_t kMostEdits = 2;

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

std::size_t editDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t changed = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      row[j] = std::min({previous[j] + 1, row[j - 1] + 1, changed});
      // Two neighbours swapped: "form" against "from" costs 1 here instead of 2 substitutions.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        row[j] = std::min(row[j], before[j - 2] + 1);
      }
    }
    // Rotates the rows, so the one just filled becomes previous, which is why the result is read
    // from there.
    before.swap(previous);
    previous.swap(row);
  }
  return previous[b.size()];
}

}  // namespace

std::optional<std::size_t> nearestName(std::string_view name, const std::vector<std::string_view>& known) {
  std::optional<std::size_t> nearest;
  std::size_t nearestEdits = kMostEdits + 1;
  for (std::size_t i = 0; i < known.size(); ++i) {
    std::string_view candidate = known[i];
    if (candidate == name) continue;
    std::size_t edits;
    if (sameIgnoringCase(candidate, name)) {
      edits = 0;
    } else {
      std::size_t longer = std::max(candidate.size(), name.size());
      std::size_t shorter = std::min(candidate.size(), name.size());
      if (longer - shorter > kMostEdits) continue;
      edits = editDistance(name, candidate);
      // Edits must number fewer than the name's characters, or "x" would match "y" by replacing
      // everything.
      if (edits == 0 || edits > kMostEdits || edits >= name.size()) continue;
    }
    // Strictly less, so the earliest of equally near names wins.
    if (edits < nearestEdits) {
      nearest = i;
      nearestEdits = edits;
    }
  }
  return nearest;
}

}  // namespace tarnvell
