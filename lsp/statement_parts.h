// The pieces of a keyword statement's pattern, read from its bytes without building its tree:
// its choice and optional parts, the alternatives of each choice part, its events, wildcards
// and commands. It reads a statement that is still being written as far as it goes, so that
// an editor can tell which part the cursor stands in.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "lsp/checked_text.h"

namespace tarnvell::lsp {

struct PatternPiece {
  enum Kind : std::uint8_t { Choice, Optional, Alternative, Event, Wildcard, Command, Text } kind;
  std::uint64_t begin;
  std::uint64_t end;  // just after its last byte; where the reading stopped for a part still open
};

struct PatternReading {
  std::vector<PatternPiece> pieces;  // each as it ends; the parts still open at the end last
  std::vector<PatternPiece::Kind> open;  // the parts open where the reading stopped, outermost first
  bool inEvent = false;  // it stopped inside an event's actions
  std::uint64_t end = 0;  // just after the statement's "?.", or where the reading stopped
  bool ended = false;     // the "?." was read
};

// Reads the pattern from `begin` (the byte after the statement's leading '.') up to `limit`
// or its "?.", whichever comes first.
PatternReading readPattern(std::string_view text, std::uint64_t begin, std::uint64_t limit);

// Where the statement that `offset` stands in begins (the byte after its '.'), whether it was
// read whole or is still being written; none when `offset` is in no statement.
std::optional<std::uint64_t> statementBegin(const CheckedText& checked, std::uint64_t offset);

}  // namespace tarnvell::lsp
