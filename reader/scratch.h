// Scratch strings: one per use and per thread, borrowed for the length of that use. Their
// storage is kept from use to use, so that a parser allocates only when a text is longer
// than any before; one that grew past kKeptScratch gives its memory back when the use ends.
#pragma once

#include <cstddef>
#include <string>

namespace tarnvell {

enum class ScratchUse : int {
  PatternText,    // the text of a statement gathered between two commands
  ActionText,     // an action text read up to its closing '.'
  PutString,      // a put string with its escapes resolved
  SettingName,    // the name of a setting line
  SettingRest,    // a setting line after its name
  Count,
};

constexpr std::size_t kKeptScratch = 1 << 16;

class ScratchString {
 public:
  // Borrows the thread's string for this use, empty. Uses do not nest.
  explicit ScratchString(ScratchUse use);
  ~ScratchString();
  ScratchString(const ScratchString&) = delete;
  ScratchString& operator=(const ScratchString&) = delete;

  std::string& text;
};

}  // namespace tarnvell
