// The server's copy of a document against the editor's: every allowed form of a change is
// applied and checked, one that does not fit is refused whole and told, lines split where the
// client splits them, and many ranged changes give the text that a fresh open of it would.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/editable_text.h"
#include "lsp/positions.h"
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
  const std::string kLiteralQuestionMark =
      "'?x' begins an event, and 'x' is no variable and no function; a literal '?' in the text is written \"??\"";
  const std::string text = "' a\rb\n.kw ?x?.\n";
  const Exchange exchange = {
      "the fault is on the third client line",
      {{initialize(), opened(text), symbols(2),
        request(3, "textDocument/semanticTokens/full", {{"textDocument", {{"uri", kUri}}}}),
        change({{"uri", kUri}, {"version", 2}}, {ranged(range(1, 0, 1), "' b")})}},
      {result(1, capabilities()), published({diagnostic(range(2, 4, 6), 1, 12, kLiteralQuestionMark)}, 1),
       result(2, json::array()),
       // The comment's token is split where its line is.
       result(3, {{"data", {0, 0, 3, 6, 0, 1, 0, 1, 6, 0}}}),
       published({diagnostic(range(2, 4, 6), 1, 12, kLiteralQuestionMark)}, 2)},
      std::nullopt};
  expectExchange(exchange);
}

// One change applied the plain way: over a fresh index of the whole text.
std::string replacedPlainly(std::string text, Position start, Position end, const std::string& replacement) {
  LineIndex lines(text);
  std::uint64_t begin = lines.offset(start);
  std::uint64_t finish = std::max(begin, lines.offset(end));
  text.replace(begin, finish - begin, replacement);
  return text;
}

// Random texts made of the pieces that make counting hard: every kind of line break, a CR
// and a LF that a change may join or part, sequences of 2, 3 and 4 bytes, the bytes of a
// sequence on their own, and runs long enough to fill blocks.
struct RandomText {
  std::mt19937 random;
  explicit RandomText(unsigned seed) : random(seed) {}
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(random() % n); }
  std::string pieces(std::size_t count) {
    static const char* const kPieces[] = {"a", "bc", "\n", "\r", "\r\n", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                                          "\xE2", "\x82", "\xAC", "\xF0\x9F", "\x98\x80", "' x\n", ".a?(b?/c?)?.\n"};
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
      text += below(400) == 0 ? std::string(below(3000), 'x') : kPieces[below(std::size(kPieces))];
    }
    return text;
  }
  Position position(std::int64_t lines) {
    return {static_cast<std::int64_t>(below(static_cast<std::size_t>(lines) + 3)),
            static_cast<std::int64_t>(below(10) == 0 ? below(5000) : below(12))};
  }
};

TEST(LspSync, ChangesAppliedInOnePassGiveTheTextOfChangesAppliedOneByOne) {
  // Blocks of a few bytes, so that changes meet their edges all the time, and of the size the
  // server uses.
  for (unsigned seed = 1; seed <= 8; ++seed) {
    RandomText random(seed);
    std::string expected = random.pieces(seed % 2 == 0 ? 8000 : 20);
    EditableText editing(expected, seed <= 4 ? 1 + seed * 2 : 4096);
    for (int step = 0; step < 3000; ++step) {
      std::int64_t lines = static_cast<std::int64_t>(std::count(expected.begin(), expected.end(), '\n')) + 1;
      Position start = random.position(lines);
      auto further = static_cast<std::int64_t>(random.below(50) == 0 ? random.below(20) : random.below(4) == 0);
      Position end = random.below(500) == 0 ? random.position(lines)
                                           : Position{start.line + further, static_cast<std::int64_t>(random.below(12))};
      std::string replacement = random.below(3) == 0 ? std::string() : random.pieces(random.below(6));
      expected = replacedPlainly(expected, start, end, replacement);
      editing.replace(start, end, replacement);
      if (step % 50 == 0 || expected.size() < 64) {
        ASSERT_EQ(editing.text(), expected) << "seed " << seed << " step " << step;
      }
    }
    ASSERT_EQ(editing.text(), expected) << "seed " << seed;
  }
}

// What a session tells of a text: its diagnostics, symbols and tokens.
std::vector<json> toldOf(Session& session, Recorder& recorder, int id) {
  std::size_t from = recorder.sent.size();
  session.settle();
  session.receive(request(id, "textDocument/documentSymbol", {{"textDocument", {{"uri", kUri}}}}));
  session.receive(request(id + 1, "textDocument/semanticTokens/full", {{"textDocument", {{"uri", kUri}}}}));
  std::vector<json> told(recorder.sent.begin() + static_cast<std::ptrdiff_t>(from), recorder.sent.end());
  for (json& message : told) {
    message.erase("id");
    if (message.contains("params")) message["params"].erase("version");
  }
  return told;
}

// Random edits of a definition, many to a didChange, against a fresh open of the same text.
TEST(LspSync, ARandomRunOfRangedChangesEndsAsAFreshOpenOfItsText) {
  static const char* const kPieces[] = {"vars = depth\n", ".a?(b?/c?)?depth+1.?.\n", ".'k' put(depth).\n", "' c\r\n",
                                        "dpeth", "\r", "\n", "?", "\xC3\xA9", "\xF0\x9F\x98\x80", "tabs = 4\n", ".x?[y?]?.\r\n"};
  std::mt19937 random(11);
  auto below = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  std::string text;
  for (int i = 0; i < 40; ++i) text += kPieces[below(std::size(kPieces))];
  Recorder recorder;
  Session session(recorder);
  session.receive(initialize());
  session.receive(opened(text));
  for (int round = 0; round < 150; ++round) {
    json changes = json::array();
    for (std::size_t i = 0, count = 1 + below(20); i < count; ++i) {
      std::int64_t lines = static_cast<std::int64_t>(std::count(text.begin(), text.end(), '\n')) + 2;
      auto line = static_cast<int>(below(static_cast<std::size_t>(lines)));
      auto character = static_cast<int>(below(20));
      int endLine = line + static_cast<int>(below(2));
      auto endCharacter = static_cast<int>(below(20));
      std::string replacement = below(3) == 0 ? "" : kPieces[below(std::size(kPieces))];
      changes.push_back(ranged(span(line, character, endLine, endCharacter), replacement));
      text = replacedPlainly(text, {line, character}, {endLine, endCharacter}, replacement);
    }
    session.receive(change({{"uri", kUri}, {"version", round + 2}}, changes));
    Recorder freshRecorder;
    Session fresh(freshRecorder);
    fresh.receive(initialize());
    fresh.receive(opened(text));
    ASSERT_EQ(toldOf(session, recorder, 2), toldOf(fresh, freshRecorder, 2)) << "round " << round;
  }
}

}  // namespace
}  // namespace tarnvell::lsp
