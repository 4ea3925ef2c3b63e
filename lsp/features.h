// What the server answers about one checked text, each as the protocol's JSON value (or, for
// the answers that walk the whole text, as JSON text): diagnostics, hover, document symbols,
// semantic tokens, folding ranges, the definition, references, highlights and rename of a
// variable, completion.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/checked_text.h"
#include "lsp/positions.h"

namespace tarnvell::lsp {

// {"start": .., "end": ..} of two byte offsets.
nlohmann::json rangeOf(const LineIndex& lines, std::uint64_t begin, std::uint64_t end);

// One diagnostic to publish, of the document at `uri`, with its notes as related information.
// The session publishes every warning and fault (up to kMaxPublishedFaults) in file order.
nlohmann::json diagnosticOf(const CheckedText& checked, const Warning& warning, const std::string& uri);
nlohmann::json diagnosticOf(const CheckedText& checked, const Fault& fault, const std::string& uri);
// CodeAction[]: a quick fix for each fault or warning with fix-its whose range meets the bytes
// from `begin` to `end`, with that diagnostic attached; in file order.
nlohmann::json codeActionsIn(const CheckedText& checked, const std::string& uri, std::uint64_t begin,
                             std::uint64_t end);
// A Hover, or null where there is nothing to tell; its contents in markdown, or in plain
// text for a client that asks for that.
nlohmann::json hoverAt(const CheckedText& checked, Position at, bool markdown = true);
// DocumentSymbol[] in file order, as JSON text; the variables under the vars line that
// declares them.
std::string symbolsOf(const CheckedText& checked);
// The Location of the declaration of the variable named here, or null.
nlohmann::json definitionAt(const CheckedText& checked, Position at, const std::string& uri);
// What a client takes in completion items.
struct CompletionStyle {
  bool snippets = false;
  bool markdownDocumentation = false;
};
// CompletionItem[] for this place (maybe empty), each with the edit that replaces the word
// typed so far and a line of documentation.
nlohmann::json completionAt(const CheckedText& checked, Position at, const CompletionStyle& style = {});
// SemanticTokens ({"data": [...]}) of the whole text, as JSON text, in the legend below.
std::string semanticTokensOf(const CheckedText& checked);
extern const char* const kSemanticTokenTypes[10];
extern const char* const kSemanticTokenModifiers[1];
// FoldingRange[] of the whole text, as JSON text.
std::string foldingRangesOf(const CheckedText& checked);

// A variable named in the text: its place in outline.variables and the bytes of the name.
struct NamedVariable {
  int variable = -1;  // -1: no variable is named there
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
};
// The variable named at this offset, by a use, its vars line or a value line; at a name's end
// (the cursor just after it), that name.
NamedVariable variableAt(const CheckedText& checked, std::uint64_t offset);

// One place that names a variable.
struct Occurrence {
  std::uint64_t begin;
  std::uint64_t end;
  enum Kind { Declaration, Value, Use } kind;
};
// Every place that names the variable (its place in outline.variables), in file order.
std::vector<Occurrence> occurrencesOf(const CheckedText& checked, int variable);
// Location[] of the variable named here (none: []), its declaration only when asked for.
nlohmann::json referencesAt(const CheckedText& checked, Position at, bool withDeclaration,
                            const std::string& uri);
// DocumentHighlight[] of the variable named here, or null.
nlohmann::json highlightsAt(const CheckedText& checked, Position at);
// A rename's answer: its result, or null and the reason it is refused (empty: nothing to
// rename there).
struct RenameAnswer {
  nlohmann::json result;
  std::string refusal;
};
// The range and placeholder of the name here (prepareRename).
RenameAnswer prepareRenameAt(const CheckedText& checked, Position at);
// The WorkspaceEdit that renames the variable named here; refused for a name that is no name,
// a keyword, or a variable's already.
RenameAnswer renameAt(const CheckedText& checked, Position at, const std::string& newName,
                      const std::string& uri);

}  // namespace tarnvell::lsp
