// The names of the warnings, as -WNAME and -Wno-NAME give them and as the reports show them,
// each with the one line that --help and the guide give it. The loader, the options and the
// documentation all take them from here.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace tarnvell {

struct WarningName {
  std::string_view name;
  std::string_view summary;
};

inline constexpr std::array<WarningName, 6> kWarningNames = {{
    {"swallowed-item", "a statement or event that has taken in the next item"},
    {"ignored-character", "a character after a statement's ?. that is passed over"},
    {"not-a-number", "a number with no digit at all, stored as 0"},
    {"empty-setting", "a string setting that stores an empty value or nothing"},
    {"unused-variable", "a variable declared by vars that nothing uses"},
    {"duplicate-event", "a second event definition for the same key"},
}};

inline constexpr std::size_t kWarningCount = kWarningNames.size();

// The index of a warning in kWarningNames; none for an unknown name.
inline std::optional<std::size_t> warningIndex(std::string_view name) {
  for (std::size_t i = 0; i < kWarningCount; ++i) {
    if (kWarningNames[i].name == name) return i;
  }
  return std::nullopt;
}

}  // namespace tarnvell
