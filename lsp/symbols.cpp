// Document symbols: each setting line (a vars line holds the variables it declares), each
// keyword statement by its first literal text, each event definition by its key.
#include <cstdio>

#include "lsp/features.h"

namespace tarnvell::lsp {

namespace {

// The protocol's SymbolKind numbers.
constexpr int kProperty = 7;
constexpr int kFunction = 12;
constexpr int kVariable = 13;
constexpr int kEvent = 24;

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

nlohmann::json symbol(std::string name, int kind, const nlohmann::json& range, const nlohmann::json& selection) {
  return {{"name", std::move(name)}, {"kind", kind}, {"range", range}, {"selectionRange", selection}};
}

}  // namespace

nlohmann::json symbolsOf(const CheckedText& checked) {
  const Outline& outline = checked.outline;
  const LineIndex& lines = checked.lines;
  nlohmann::json list = nlohmann::json::array();
  for (const ItemSpan& item : outline.items) {
    nlohmann::json range = rangeOf(lines, item.begin, item.end);
    // The selection is the item's first line, or less.
    std::uint64_t firstLineEnd = std::min<std::uint64_t>(item.end, lines.lineEnd(lines.position(item.begin).line));
    nlohmann::json head = rangeOf(lines, item.begin, firstLineEnd);
    switch (item.kind) {
      case ItemKind::Setting: {
        nlohmann::json setting = symbol(item.name, kProperty, range,
                                        rangeOf(lines, item.begin, item.begin + item.name.size()));
        nlohmann::json children = nlohmann::json::array();
        for (const VariableSpan& variable : outline.variables) {
          if (variable.nameOffset < item.begin || variable.nameOffset >= item.end) continue;
          nlohmann::json name = rangeOf(lines, variable.nameOffset, variable.nameOffset + variable.name.size());
          children.push_back(symbol(variable.name, kVariable, name, name));
        }
        if (!children.empty()) setting["children"] = std::move(children);
        list.push_back(std::move(setting));
        break;
      }
      case ItemKind::Statement:
        list.push_back(symbol(item.name.empty() ? "." : item.name, kFunction, range, head));
        break;
      case ItemKind::EventDefinition:
        list.push_back(symbol(keyName(item.key), kEvent, range, head));
        break;
      case ItemKind::Comment:
        break;
    }
  }
  return list;
}

}  // namespace tarnvell::lsp
