// A pattern read byte by byte as the statement parser reads it, keeping places instead of
// nodes; the parts are counted on a stack of their own, so no depth of nesting recurses.
#include "lsp/statement_parts.h"

#include <algorithm>

#include "lsp/item_lookup.h"
#include "reader/char_class.h"

namespace tarnvell::lsp {

namespace {

struct OpenPart {
  PatternPiece::Kind kind;
  std::uint64_t begin;
  std::uint64_t alternative;  // where a choice part's current alternative began
};

// Just after an event's closing full stop (the first outside double quotes), or `limit`.
std::uint64_t eventEnd(std::string_view text, std::uint64_t at, std::uint64_t limit, bool& closed) {
  bool quoted = false;
  for (; at < limit; ++at) {
    char c = text[at];
    if (c == '\\') {
      ++at;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == '.' && !quoted) {
      closed = true;
      return at + 1;
    }
  }
  closed = false;
  return limit;
}

}  // namespace

PatternReading readPattern(std::string_view text, std::uint64_t begin, std::uint64_t limit) {
  PatternReading reading;
  limit = std::min<std::uint64_t>(limit, text.size());
  std::vector<OpenPart> open;
  auto add = [&](PatternPiece::Kind kind, std::uint64_t from, std::uint64_t to) {
    reading.pieces.push_back({kind, from, to});
  };
  std::uint64_t at = begin;
  while (at < limit) {
    char c = text[at];
    if (c == '\\') {
      add(PatternPiece::Text, at, std::min(at + 2, limit));
      at += 2;
      continue;
    }
    if (c == '.') {
      bool dots = at + 2 < limit && text[at + 1] == '.' && text[at + 2] == '.';
      add(dots ? PatternPiece::Wildcard : PatternPiece::Text, at, at + (dots ? 3 : 1));
      at += dots ? 3 : 1;
      continue;
    }
    if (c != '?') {
      add(PatternPiece::Text, at, at + 1);
      ++at;
      continue;
    }
    if (at + 1 >= limit) break;
    char command = text[at + 1];
    std::uint64_t after = at + 2;
    PatternPiece::Kind top = open.empty() ? PatternPiece::Text : open.back().kind;
    if (command == '$' || command == '*') {
      add(PatternPiece::Wildcard, at, after);
    } else if (command == '?') {
      add(PatternPiece::Text, at, after);
    } else if (command == '(' || command == '[') {
      add(PatternPiece::Command, at, after);
      open.push_back({command == '(' ? PatternPiece::Choice : PatternPiece::Optional, at, after});
    } else if (command == '/' && top == PatternPiece::Choice) {
      add(PatternPiece::Alternative, open.back().alternative, at);
      add(PatternPiece::Command, at, after);
      open.back().alternative = after;
    } else if ((command == ')' && top == PatternPiece::Choice) || (command == ']' && top == PatternPiece::Optional)) {
      if (top == PatternPiece::Choice) add(PatternPiece::Alternative, open.back().alternative, at);
      add(PatternPiece::Command, at, after);
      add(top, open.back().begin, after);
      open.pop_back();
    } else if (command == '.') {
      add(PatternPiece::Command, at, after);
      reading.ended = open.empty();
      reading.end = after;
      if (reading.ended) return reading;
    } else if (isWordByte(static_cast<unsigned char>(command))) {
      bool closed = false;
      std::uint64_t end = eventEnd(text, at + 1, limit, closed);
      add(PatternPiece::Event, at, end);
      if (!closed) {
        reading.inEvent = true;
        at = limit;
        break;
      }
      after = end;
    } else {
      add(PatternPiece::Command, at, after);
    }
    at = after;
  }
  reading.end = std::min(at, limit);
  for (auto part = open.rbegin(); part != open.rend(); ++part) {
    if (part->kind == PatternPiece::Choice) add(PatternPiece::Alternative, part->alternative, reading.end);
    add(part->kind, part->begin, reading.end);
  }
  for (const OpenPart& part : open) reading.open.push_back(part.kind);
  return reading;
}

std::optional<std::uint64_t> statementBegin(const CheckedText& checked, std::uint64_t offset) {
  const Outline& outline = checked.outline;
  const ItemSpan* item = itemAt(outline, offset);
  if (item != nullptr) {
    if (item->kind != ItemKind::Statement) return std::nullopt;
    return item->begin + 1;
  }
  // A statement still being written is no item: it begins at a line that starts with '.' and
  // no apostrophe after the last item that ends before the offset, and runs on from there.
  std::uint64_t from = 0;
  for (const ItemSpan& each : outline.items) {
    if (each.end > offset) break;
    from = each.end;
  }
  std::string_view text = checked.text;
  std::uint64_t lineStart = from;
  while (lineStart > 0 && text[lineStart - 1] != '\n') --lineStart;
  if (lineStart < from) lineStart = text.find('\n', from) == std::string_view::npos ? offset + 1 : text.find('\n', from) + 1;
  while (lineStart <= offset && lineStart < text.size()) {
    bool starts = text[lineStart] == '.' && (lineStart + 1 >= text.size() || text[lineStart + 1] != '\'');
    std::uint64_t next = lineStart;
    if (starts) {
      PatternReading reading = readPattern(text, lineStart + 1, offset);
      if (!reading.ended) return lineStart + 1;
      next = reading.end;
    }
    std::size_t lineEnd = text.find('\n', next);
    if (lineEnd == std::string_view::npos) break;
    lineStart = lineEnd + 1;
  }
  return std::nullopt;
}

}  // namespace tarnvell::lsp
