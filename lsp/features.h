// What the server answers about one checked text, each as the protocol's JSON value:
// diagnostics, hover, document symbols, the definition of a variable, completion.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "lsp/checked_text.h"
#include "lsp/positions.h"

namespace tarnvell::lsp {

// {"start": .., "end": ..} of two byte offsets.
nlohmann::json rangeOf(const LineIndex& lines, std::uint64_t begin, std::uint64_t end);

// The diagnostics to publish, of the document at `uri`: every warning and every fault (up to
// kMaxPublishedFaults), in file order, with the notes as related information; [] when sound.
nlohmann::json diagnosticsOf(const CheckedText& checked, const std::string& uri);
// One of them, as diagnosticsOf gives it.
nlohmann::json diagnosticOf(const CheckedText& checked, const Warning& warning, const std::string& uri);
nlohmann::json diagnosticOf(const CheckedText& checked, const Fault& fault, const std::string& uri);
// CodeAction[]: a quick fix for each fault or warning with fix-its whose range meets the bytes
// from `begin` to `end`, with that diagnostic attached; in file order.
nlohmann::json codeActionsIn(const CheckedText& checked, const std::string& uri, std::uint64_t begin,
                             std::uint64_t end);
// A Hover, or null where there is nothing to tell.
nlohmann::json hoverAt(const CheckedText& checked, Position at);
// DocumentSymbol[] in file order, as JSON text; the variables under the vars line that
// declares them.
std::string symbolsOf(const CheckedText& checked);
// The Location of the declaration of the variable named here, or null.
nlohmann::json definitionAt(const CheckedText& checked, Position at, const std::string& uri);
// CompletionItem[] for this place (maybe empty).
nlohmann::json completionAt(const CheckedText& checked, Position at);

// A variable named in the text: its place in outline.variables and the bytes of the name.
struct NamedVariable {
  int variable = -1;  // -1: no variable is named there
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
};
// The variable named at this offset, by a use, its vars line or a value line.
NamedVariable variableAt(const CheckedText& checked, std::uint64_t offset);

}  // namespace tarnvell::lsp
