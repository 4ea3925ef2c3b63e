// The server's copy of a document against the editor's: every allowed form of a change is
// applied and checked, one that does not fit is refused whole and told, lines split where the
// client splits them, and many ranged changes give the text that a fresh open of it would.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/session.h"
#include "tests/lsp_exchange.h"

namespace tarnvell::lsp {
namespace {

const std::string kSound = "vars = depth\n.begin?depth+1.?.\n";
const std::string kFaulty = "vars = depth\n.begin?depht+1.?.\n";

json diagnostic(json range, int severity, json code, const std::string& message) {
  return {{"range", std::move(range)}, {"severity", severity}, {"code", std::move(code)},
          {"source", "tarnvell"}, {"message", message}};
}
const json kMisspelt = {diagnostic(range(1, 7, 12), 1, 12, "unknown name 'depht' (did you mean the variable 'depth'?)")};

json publishedWithoutVersion(json diagnostics) {
  json message = published(std::move(diagnostics), std::nullopt);
  return message;
}
json change(json textDocument, json changes) {
  return notification("textDocument/didChange", {{"textDocument", std::move(textDocument)}, {"contentChanges", std::move(changes)}});
}
json ranged(json range, const std::string& text) { return {{"range", std::move(range)}, {"text", text}}; }
json refused(const std::string& method) {
  return notification("window/showMessage",
                      {{"type", 1}, {"message", "the parameters of " + method + " are not as expected, so it was not applied"}});
}
json symbols(int id) { return request(id, "textDocument/documentSymbol", {{"textDocument", {{"uri", kUri}}}}); }

TEST(LspSync, EveryAllowedFormOfAChangeIsAppliedAndChecked) {
  const json document = {{"uri", kUri}};
  const Exchange exchanges[] = {
      {"a null version: the text is checked, its diagnostics carry no version",
       {{initialize(), opened(kSound)}, {change({{"uri", kUri}, {"version", nullptr}}, {{{"text", kFaulty}}})}},
       {result(1, capabilities()), published(json::array(), 1), publishedWithoutVersion(kMisspelt)},
       std::nullopt},
      {"no version: the one before stays",
       {{initialize(), opened(kSound, 4)}, {change(document, {ranged(range(1, 10, 12), "ht")})}},
       {result(1, capabilities()), published(json::array(), 4), published(kMisspelt, 4)},
       std::nullopt},
      {"a ranged change with the length of the range, and changes in order, each over the one before",
       {{initialize(), opened(kSound)},
        {change({{"uri", kUri}, {"version", 2}},
                {{{"range", range(1, 7, 12)}, {"rangeLength", 5}, {"text", "dep"}}, ranged(range(1, 10, 10), "ht")})}},
       {result(1, capabilities()), published(json::array(), 1), published(kMisspelt, 2)},
       std::nullopt},
      {"a null version when the document is opened",
       {{initialize(),
         notification("textDocument/didOpen", {{"textDocument", {{"uri", kUri}, {"version", nullptr}, {"text", kFaulty}}}})}},
       {result(1, capabilities()), publishedWithoutVersion(kMisspelt)},
       std::nullopt},
  };
  for (const Exchange& exchange : exchanges) expectExchange(exchange);
}

// A change that does not fit is not applied in any part: the text stays as it was (a later
// change over it shows so), and the client is told.
TEST(LspSync, AChangeThatDoesNotFitIsRefusedWhole) {
  const json version2 = {{"uri", kUri}, {"version", 2}};
  const json mend = change({{"uri", kUri}, {"version", 3}}, {ranged(range(1, 10, 12), "ht")});
  struct Case {
    const char* name;
    json refusedOne;
  } cases[] = {
      {"a fractional version", change({{"uri", kUri}, {"version", 2.5}}, {ranged(range(1, 9, 10), "h")})},
      {"a version of text", change({{"uri", kUri}, {"version", "2"}}, {ranged(range(1, 9, 10), "h")})},
      {"a second change without text", change(version2, {ranged(range(1, 9, 10), "h"), {{"range", range(0, 0, 0)}}})},
      {"a position beyond 2^31", change(version2, {ranged(range(1, 9, 10), "h"),
                                                    ranged({{"start", {{"line", 4294967296.0}, {"character", 0}}},
                                                            {"end", {{"line", 0}, {"character", 0}}}}, "")})},
      {"a negative character", change(version2, {ranged(range(1, -1, 10), "h")})},
      {"changes that are no list", change(version2, {{"text", kSound}})},
  };
  for (const Case& c : cases) {
    // Refused, the text is still kFaulty, where "ht" over its "ht" changes nothing.
    Exchange exchange = {c.name,
                         {{initialize(), opened(kFaulty)}, {c.refusedOne}, {mend}},
                         {result(1, capabilities()), published(kMisspelt, 1), refused("textDocument/didChange"),
                          published(kMisspelt, 3)},
                         std::nullopt};
    expectExchange(exchange);
  }
  const Exchange others[] = {
      {"a save whose text is no string, an open without a text, a close without a document",
       {{initialize(), opened(kFaulty)},
        {notification("textDocument/didSave", {{"textDocument", {{"uri", kUri}}}, {"text", 5}}),
         notification("textDocument/didOpen", {{"textDocument", {{"uri", "file:///u.def"}, {"version", 1}}}}),
         notification("textDocument/didClose", json::object())}},
       {result(1, capabilities()), published(kMisspelt, 1), refused("textDocument/didSave"),
        refused("textDocument/didOpen"), refused("textDocument/didClose")},
       std::nullopt},
  };
  for (const Exchange& exchange : others) expectExchange(exchange);
}

// A carriage return alone ends a client's line, though the checker reads it as a character of
// the comment it stands in.
TEST(LspSync, ALoneCarriageReturnEndsAClientsLine) {
  const std::string text = "' a\rb\n.kw ?x?.\n";
  const Exchange exchange = {
      "the fault is on the third client line",
      {{initialize(), opened(text), symbols(2),
        request(3, "textDocument/semanticTokens/full", {{"textDocument", {{"uri", kUri}}}}),
        change({{"uri", kUri}, {"version", 2}}, {ranged(range(1, 0, 1), "' b")})}},
      {result(1, capabilities()), published({diagnostic(range(2, 6, 7), 1, 12, "'(' expected")}, 1),
       result(2, json::array()),
       // The comment's token is split where its line is.
       result(3, {{"data", {0, 0, 3, 6, 0, 1, 0, 1, 6, 0}}}),
       published({diagnostic(range(2, 6, 7), 1, 12, "'(' expected")}, 2)},
      std::nullopt};
  expectExchange(exchange);
}

}  // namespace
}  // namespace tarnvell::lsp
