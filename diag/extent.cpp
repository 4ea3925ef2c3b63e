// Extents: a word is taken whole, a "?x" command as its two characters, a fix-it's name as
// what it replaces, a string value left open to its line's end; anything else is the one
// character at the place, all of its UTF-8 sequence.
#include "diag/extent.h"

#include <algorithm>
#include <string_view>

#include "console/utf8_text.h"
#include "diag/place.h"
#include "reader/char_class.h"

namespace tarnvell {

namespace {

bool isWordByte(unsigned char c) { return classify(c) == CharClass::Word; }

std::size_t extentAt(const Place& place) {
  std::string_view line = place.sourceLine;
  std::size_t at = place.indexInLine;
  if (at >= line.size()) return 0;
  std::size_t end = at;
  while (end < line.size() && isWordByte(static_cast<unsigned char>(line[end]))) ++end;
  if (end > at) return end - at;
  if (line[at] == '?' && at + 1 < line.size()) return 2;
  std::size_t length = utf8SequenceLength(line, at);
  return length == 0 ? 1 : length;
}

std::size_t restOfLine(const Place& place) {
  std::size_t size = place.sourceLine.size();
  return place.indexInLine < size ? size - place.indexInLine : 0;
}

// An opening quote of a string value, straight or typographic.
bool opensValue(std::string_view rest) {
  if (rest.empty()) return false;
  if (rest[0] == '"' || rest[0] == '\'') return true;
  for (std::string_view quote : {"\u201c", "\u201d", "\u2018", "\u2019"}) {
    if (rest.substr(0, quote.size()) == quote) return true;
  }
  return false;
}

}  // namespace

std::size_t faultExtent(const Fault& fault) {
  const Place& place = fault.place;
  if (fault.code == err::QuoteExpected &&
      opensValue(std::string_view(place.sourceLine).substr(std::min(place.indexInLine, place.sourceLine.size())))) {
    return restOfLine(place);
  }
  for (const FixIt& fixIt : fault.fixIts) {
    if (fixIt.offset == place.offset && !fixIt.replaced.empty()) {
      return std::min(fixIt.replaced.size(), restOfLine(place));
    }
  }
  return extentAt(place);
}

std::size_t warningExtent(const Warning& warning) { return extentAt(warning.place); }

std::size_t noteExtent(const Note& note) { return extentAt(note.place); }

PlaceEnd endOf(const Place& place, std::size_t extent) {
  std::size_t index = std::min(place.indexInLine, place.sourceLine.size());
  extent = std::min(extent, place.sourceLine.size() - index);
  PlaceEnd end;
  end.offset = place.offset + extent;
  end.line = place.line;
  end.column = columnAfter(place.column, std::string_view(place.sourceLine).substr(index, extent));
  return end;
}

}  // namespace tarnvell
