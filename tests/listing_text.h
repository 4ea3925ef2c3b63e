// The expected listing of settings and variables, built from what a test sets.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tarnvell::test {

// Builds the settings and variables listing a run should print, so tests need to state only what
// differs from an empty file. Calls to set and variable chain, and text then renders the rows in a
// fixed order whatever the order of the calls.
struct ExpectedListing {
  std::map<int, std::string> settings;  // by slot
  std::vector<std::pair<std::string, int>> variables = {{"tabs", 0}, {"spaces", 0}};

  ExpectedListing& set(int slot, std::string value) {
    settings[slot] = std::move(value);
    return *this;
  }
  ExpectedListing& variable(const std::string& name, int value) {
    for (auto& entry : variables) {
      if (entry.first == name) {
        // A known name keeps its place in the listing; a new one goes to the end.
        entry.second = value;
        return *this;
      }
    }
    variables.emplace_back(name, value);
    return *this;
  }

  std::string text() const {
    static const std::pair<int, const char*> lines[] = {
        {0, "String Character"}, {2, "One Line Comment"}, {3, "Start Comment Block"},
        {4, "End Comment Block"}, {5, "End Statement"},   {6, "Start Block"},
        {8, "End Block"},         {10, "Duplicate Character"}};
    std::string text = "\nString constants:\n=================\n\n";
    for (const auto& [slot, label] : lines) {
      text += std::string(label) + ": ";
      if (settings.count(slot)) text += settings.at(slot);
      // Slots 1, 7 and 9 have no row of their own and follow their partner: "{" in 6 and "begin"
      // in 7 give "Start Block: { , begin".
      if ((slot == 0 || slot == 6 || slot == 8) && settings.count(slot + 1)) {
        text += " , " + settings.at(slot + 1);
      }
      text += "\n";
    }
    text += "\nVariables:\n==========\n\n";
    for (const auto& [name, value] : variables) text += name + "=" + std::to_string(value) + "\n";
    return text;
  }
};

}  // namespace tarnvell::test
