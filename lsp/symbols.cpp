// Document symbols: each setting line (a vars line holds the variables it declares), each
// keyword statement by its first line as written, each event definition by its key.
#include <cstdio>

#include "lsp/features.h"
#include "lsp/json_text.h"

namespace tarnvell::lsp {

namespace {

// The protocol's SymbolKind numbers.
constexpr int kProperty = 7;
constexpr int kFunction = 12;
constexpr int kVariable = 13;
constexpr int kEvent = 24;

// Printable keys stand as they are between quotes, and so do bytes from 128 up; other control
// bytes become two hex digits, so key 1 gives '\x01', whose six characters and terminator fit the
// buffer.
std::string keyName(unsigned char key) {
  if (key == '\t') return "'\\t'";
  if (key == '\n') return "'\\n'";
  if (key < 32 || key == 127) {
    char code[8];
    std::snprintf(code, sizeof code, "'\\x%02x'", key);
    return code;
  }
  return "'" + std::string(1, static_cast<char>(key)) + "'";
}

// Leaves the JSON object open, so that a setting can add its children; the caller must write the
// closing brace. Both ranges start at `begin`.
void appendSymbol(std::string& out, std::string_view name, int kind, const LineIndex& lines,
                  std::uint64_t begin, std::uint64_t end, std::uint64_t selectionEnd) {
  out += "{\"name\":";
  appendJsonString(out, name);
  out += ",\"kind\":";
  out += std::to_string(kind);
  out += ",\"range\":";
  appendRange(out, lines, begin, end);
  out += ",\"selectionRange\":";
  appendRange(out, lines, begin, selectionEnd);
}

}  // namespace

std::string symbolsOf(const CheckedText& checked) {
  const Outline& outline = checked.outline;
  const LineIndex& lines = checked.lines;
  std::string out = "[";
  // The opening bracket is already in `out`, so a size above 1 means a symbol came before. Comment
  // items never call this and so leave no stray comma.
  auto separate = [&] {
    if (out.size() > 1) out.push_back(',');
  };
  for (const ItemSpan& item : outline.items) {
    // The selection is the item's first line, or less; a CR LF's carriage return is not in it.
    std::uint64_t firstLineEnd = std::min<std::uint64_t>(item.end, lines.lineEnd(lines.position(item.begin).line));
    if (firstLineEnd > item.begin && checked.text[firstLineEnd - 1] == '\r') --firstLineEnd;
    switch (item.kind) {
      case ItemKind::Setting: {
        separate();
        appendSymbol(out, item.name, kProperty, lines, item.begin, item.end, item.begin + item.name.size());
        bool first = true;
        // A variable belongs to the setting whose half-open range holds its name's offset. The
        // children array is opened at the first match only, so `first` also tells below whether
        // there is an array to close.
        for (const VariableSpan& variable : outline.variables) {
          if (variable.nameOffset < item.begin || variable.nameOffset >= item.end) continue;
          out += first ? ",\"children\":[" : ",";
          first = false;
          std::uint64_t nameEnd = variable.nameOffset + variable.name.size();
          appendSymbol(out, variable.name, kVariable, lines, variable.nameOffset, nameEnd, nameEnd);
          out.push_back('}');
        }
        if (!first) out.push_back(']');
        out.push_back('}');
        break;
      }
      case ItemKind::Statement:
        separate();
        // A statement without literal text is shown as ".", since the protocol does not allow an
        // empty symbol name.
        appendSymbol(out, item.name.empty() ? "." : item.name, kFunction, lines, item.begin, item.end, firstLineEnd);
        out.push_back('}');
        break;
      case ItemKind::EventDefinition:
        separate();
        appendSymbol(out, keyName(item.key), kEvent, lines, item.begin, item.end, firstLineEnd);
        out.push_back('}');
        break;
      case ItemKind::Comment:
        break;
    }
  }
  out.push_back(']');
  return out;
}

}  // namespace tarnvell::lsp
