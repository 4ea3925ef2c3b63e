// The text that a json report's fix-its make of the file it was about: what a tool that takes
// them all does. Shared by the tests that apply fix-its to see what they mend.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tarnvell::test {

// Every fix-it of every diagnostic applied, the last in the file first. Fix-its never overlap;
// one that would is a failure of the test, and is left out.
inline std::string appliedFixIts(const std::string& text, const nlohmann::json& report) {
  struct Edit {
    std::size_t offset;
    std::size_t length;
    std::string replacement;
  };
  std::vector<Edit> edits;
  for (const nlohmann::json& diagnostic : report.at("diagnostics")) {
    for (const nlohmann::json& fixIt : diagnostic.value("fixits", nlohmann::json::array())) {
      edits.push_back({fixIt.at("offset").get<std::size_t>(), fixIt.at("length").get<std::size_t>(),
                       fixIt.at("replacement").get<std::string>()});
    }
  }
  std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.offset > b.offset; });
  std::string result = text;
  std::size_t limit = text.size() + 1;
  for (const Edit& edit : edits) {
    if (edit.offset + edit.length > limit) {
      ADD_FAILURE() << "fix-its overlap at offset " << edit.offset;
      continue;
    }
    result.replace(edit.offset, edit.length, edit.replacement);
    limit = edit.offset;
  }
  return result;
}

}  // namespace tarnvell::test
