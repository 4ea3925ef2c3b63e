// The language server's features beyond diagnostics, in process, against exact answers:
// semantic tokens, folding ranges, references, highlights and rename of variables, hover in
// the client's format, and all of them below a fault, where the check read on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/session.h"
#include "tests/lsp_exchange.h"

namespace tarnvell::lsp {
namespace {

// Asks a fresh session for the editor features over a small text and compares the answers with
// exact values. answersOver initializes the session, opens the text, sends the requests and picks
// their answers out of all that was sent; the tests then compare these whole or by the parts they
// are about. Small helpers build the requests and the expected pieces, and decoded turns semantic
// tokens into readable lines. The expected positions are counted by hand from the texts,
// zero-based and in UTF-16 units, so an edit to a text moves them.
json ofDocument(int id, const std::string& method) {
  return request(id, "textDocument/" + method, {{"textDocument", {{"uri", kUri}}}});
}

// The answers to `requests` over `text`, after the initialize answer and the diagnostics.
std::vector<json> answersOver(const std::string& text, const std::vector<json>& requests,
                              json initializeParams = {{"capabilities", json::object()}}) {
  Recorder recorder;
  Session session(recorder);
  // Id 1 belongs to this request and its answer is filtered out below, so the requests of a test
  // must use other ids; they start at 2.
  session.receive(request(1, "initialize", std::move(initializeParams)));
  session.receive(opened(text));
  // The session is not settled here: the answers collected are those it sends while it receives.
  for (const json& each : requests) session.receive(each);
  std::vector<json> answers;
  for (const json& sent : recorder.sent) {
    // Notifications such as the diagnostics carry no id and are passed over. A null result still
    // counts as an answer, because the test is for the key and not its value. For a refusal the
    // error object itself is returned, which is what refused() builds.
    if (sent.contains("id") && sent["id"] != 1) answers.push_back(sent.contains("result") ? sent["result"] : sent["error"]);
  }
  return answers;
}

// The relative tokens as absolute ones, "line:character+length type[ declaration]".
std::vector<std::string> decoded(const json& tokens) {
  // Indexed by the type number of a token, so the order must be that of the legend in
  // capabilities(): 0 is "keyword", 7 is "event".
  static const char* const kTypes[] = {"keyword", "variable", "string", "operator", "function",
                                       "number", "comment", "event", "regexp", "macro"};
  std::vector<std::string> list;
  const json& data = tokens.at("data");
  std::int64_t line = 0;
  std::int64_t character = 0;
  // A token is five numbers: line delta, character delta, length, type and modifiers. Adding 4 on
  // the left, rather than subtracting it from the size, keeps the test right for empty data, where
  // an unsigned size would wrap.
  for (std::size_t i = 0; i + 4 < data.size(); i += 5) {
    std::int64_t deltaLine = data[i].get<std::int64_t>();
    line += deltaLine;
    character = deltaLine == 0 ? character + data[i + 1].get<std::int64_t>() : data[i + 1].get<std::int64_t>();
    std::string entry = std::to_string(line) + ":" + std::to_string(character) + "+" +
                        std::to_string(data[i + 2].get<int>()) + " " + kTypes[data[i + 3].get<int>()];
    // The modifiers are a set of bits, and bit 0 is "declaration", the one modifier in the legend.
    if (data[i + 4] == 1) entry += " declaration";
    list.push_back(entry);
  }
  return list;
}

TEST(LspFeatures, SemanticTokensOfEachKind) {
  const std::string text =
      "' c\n"
      "vars = depth\n"
      "endstatement =\";\",\"x\"\n"
      "depth = -3\n"
      ".a?(b?/?$?)?depth+1.?.\n"
      ".'k' if(depth>=2)<put(\"x.y\")>,copyto('\\n').\n"
      "' \xF0\x9F\x98\x80 wide\n"
      ".x\xF0\x9F\x98\x80y\n"
      "z?.\n";
  std::vector<json> answers = answersOver(text, {ofDocument(2, "semanticTokens/full")});
  ASSERT_EQ(answers.size(), 1u);
  // The minus of "-3" belongs to the number (3:8+2), but the plus of "depth+1" is no part of it
  // and gets no token (4:17 is skipped). An event key is coloured without its quotes, while a
  // string argument includes them.
  const std::vector<std::string> expected = {
      "0:0+3 comment",
      "1:0+4 keyword", "1:7+5 variable declaration",
      "2:0+12 keyword", "2:14+3 string", "2:18+3 string",
      "3:0+5 variable", "3:8+2 number",
      "4:1+1 string", "4:2+2 operator", "4:4+1 string", "4:5+2 operator", "4:7+2 regexp", "4:9+2 operator",
      "4:12+5 variable", "4:18+1 number", "4:20+2 operator",
      "5:2+1 event", "5:5+2 keyword", "5:8+5 variable", "5:15+1 number", "5:18+3 function", "5:22+5 string",
      "5:30+6 function", "5:37+4 string",
      // Characters are UTF-16 units: the emoji counts two; a text over two lines is two tokens.
      "6:0+9 comment",
      "7:1+4 string", "8:0+1 string", "8:1+2 operator",
  };
  EXPECT_EQ(decoded(answers[0]), expected);
}

// An event key is one byte; one that starts a longer character colours the character.
TEST(LspFeatures, AnEventKeyOfSeveralBytesIsOneToken) {
  std::vector<json> answers = answersOver(".'\xC3\xA9' put(\"x\").\n", {ofDocument(2, "semanticTokens/full")});
  ASSERT_EQ(answers.size(), 1u);
  // The key is two bytes but one UTF-16 unit, so its length is 1, the closing quote stands at 3
  // and "put" begins at 5.
  EXPECT_EQ(decoded(answers[0]), (std::vector<std::string>{"0:2+1 event", "0:5+3 function", "0:9+3 string"}));
}

// Inside a statement's text each wildcard and each escape ("??" among them) is a token of its
// own between the runs of text, in a CR LF text as in any other; a run over two lines is two.
TEST(LspFeatures, WildcardsAndEscapesInAStatementAreTokensOfTheirOwn) {
  // The run "e", line end, "x" gives 0:16+1 and 1:0+1. The same list holds for both line ends, so
  // a carriage return must not be counted into a run's length.
  const std::vector<std::string> expected = {
      "0:1+1 string", "0:2+2 macro", "0:4+1 string", "0:5+2 regexp", "0:7+1 string", "0:8+3 regexp",
      "0:11+1 string", "0:12+2 macro", "0:14+2 macro", "0:16+1 string", "1:0+1 string", "1:1+2 operator"};
  for (std::string lineEnd : {"\n", "\r\n"}) {
    std::vector<json> answers =
        answersOver(".a??b?*c...d\\n\\\"e" + lineEnd + "x?." + lineEnd, {ofDocument(2, "semanticTokens/full")});
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(decoded(answers[0]), expected) << (lineEnd == "\n" ? "LF" : "CR LF");
  }
}

// A statement is listed by its first line as the file writes it, the blanks that end it aside.
TEST(LspFeatures, StatementSymbolsAreNamedByTheirSourceText) {
  // The name leaves out the opening dot and keeps the closing "?." when it stands on the first
  // line. Escapes stay as written and a tab inside the text is kept. A statement with nothing
  // after the dot on its first line is named by the dot, so that the name is not empty.
  const std::pair<std::string, std::string> cases[] = {
      {".printf(\"?$\\n\"?.\n", "printf(\"?$\\n\"?."},
      {".a\\tb\tc?.\n", "a\\tb\tc?."},
      {".x??y?.\n", "x??y?."},
      {".?(a?/b?)?.\n", "?(a?/b?)?."},
      {".?[a?]b?.\n", "?[a?]b?."},
      {".first \t\r\nsecond?.\r\n", "first"},
      {".first \rsecond?.\n", "first"},
      {".\nsecond?.\n", "."},
  };
  for (const auto& [text, name] : cases) {
    std::vector<json> answers = answersOver(text, {ofDocument(2, "documentSymbol")});
    ASSERT_EQ(answers.size(), 1u);
    // One symbol for each text, also where the statement runs over two lines.
    ASSERT_EQ(answers[0].size(), 1u) << text;
    EXPECT_EQ(answers[0][0]["name"], name) << text;
  }
}

TEST(LspFeatures, FoldingRanges) {
  const std::string text =
      "' one comment alone\n"
      "\n"
      "' a run\n"
      "' of three\n"
      "' comments\n"
      ".a?(b\n"
      "?/c\n"
      "?)?.\n"
      ".one?.\n"
      ".'k'\n"
      " put(\"\n"
      "\").\n";
  std::vector<json> answers = answersOver(text, {ofDocument(2, "foldingRange")});
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], json::parse(R"([{"startLine":2,"endLine":4,"kind":"comment"},
                                        {"startLine":5,"endLine":7},{"startLine":9,"endLine":11}])"));
}

// In a CR LF text an item's selection ends before its first line's carriage return.
TEST(LspFeatures, SymbolSelectionsEndBeforeACarriageReturn) {
  std::vector<json> answers =
      answersOver(".a?(b\r\n?)?.\r\n.'k'\r\n put(\"x\").\r\n", {ofDocument(2, "documentSymbol")});
  ASSERT_EQ(answers.size(), 1u);
  json selections = json::array();
  for (const json& symbol : answers[0]) selections.push_back(symbol["selectionRange"]);
  // The selection starts at the opening dot, which the symbol's name leaves out. ".a?(b" is five
  // characters, so the end is 5, where the carriage return stands.
  EXPECT_EQ(selections, json({range(0, 0, 5), range(2, 0, 4)}));
}

// A vars line, a value line, a use in a statement's event and two in an event definition.
const std::string kVariables =
    "vars = depth, n\n"
    "depth = 3\n"
    ".a?depth+1.?.\n"
    ".'k' if(depth>0)<put(depth)>,tabs+1.\n";

json location(int line, int from, int to) { return {{"uri", kUri}, {"range", range(line, from, to)}}; }
// Kind 3 marks a place where the variable is written, 2 one where it is read.
json highlight(int line, int from, int to, int kind) { return {{"range", range(line, from, to)}, {"kind", kind}}; }
json edit(int line, int from, int to, const std::string& text) { return {{"range", range(line, from, to)}, {"newText", text}}; }
// at() supplies the document and position; the context that a references request needs besides is
// added to its params afterwards.
json references(int id, int line, int character, bool withDeclaration) {
  json call = at(id, "references", line, character);
  call["params"]["context"] = {{"includeDeclaration", withDeclaration}};
  return call;
}
json rename(int id, int line, int character, const std::string& newName) {
  json call = at(id, "rename", line, character);
  call["params"]["newName"] = newName;
  return call;
}
// Equal to the error object that answersOver returns for a refused request, without the id and the
// JSON-RPC envelope.
json refused(const std::string& reason) { return {{"code", rpc::RequestFailed}, {"message", reason}}; }

// The declaration is the name on the vars line: leaving it out drops 0:7 but keeps the value line
// at 1:0. Two kinds of "no" are kept apart: a position off a variable is answered with null, while
// a built-in variable or an unusable new name is refused with an error that gives the reason. A
// built-in name such as "spaces" counts as declared although the text does not list it.
TEST(LspFeatures, ReferencesHighlightsAndRenameOfAVariable) {
  struct Case {
    const char* name;
    json call;
    json answer;
  } cases[] = {
      {"references from a use, with the declaration", references(2, 2, 4, true),
       {location(0, 7, 12), location(1, 0, 5), location(2, 3, 8), location(3, 8, 13), location(3, 21, 26)}},
      {"references from the value line, without it", references(2, 1, 2, false),
       {location(1, 0, 5), location(2, 3, 8), location(3, 8, 13), location(3, 21, 26)}},
      {"references of a function name: none", references(2, 3, 18, true), json::array()},
      {"references of a built-in variable", references(2, 3, 30, true), {location(3, 29, 33)}},
      {"highlights: the declaration and the value line written, the uses read", at(2, "documentHighlight", 0, 8),
       {highlight(0, 7, 12, 3), highlight(1, 0, 5, 3), highlight(2, 3, 8, 2), highlight(3, 8, 13, 2),
        highlight(3, 21, 26, 2)}},
      {"no highlight off a variable", at(2, "documentHighlight", 2, 1), nullptr},
      {"prepareRename gives the name", at(2, "prepareRename", 3, 23),
       {{"range", range(3, 21, 26)}, {"placeholder", "depth"}}},
      {"prepareRename off a variable", at(2, "prepareRename", 3, 18), nullptr},
      {"a built-in variable keeps its name", at(2, "prepareRename", 3, 30),
       refused("'tabs' is built in and keeps its name")},
      {"rename: every place, in file order", rename(2, 2, 5, "level"),
       {{"changes", {{kUri, {edit(0, 7, 12, "level"), edit(1, 0, 5, "level"), edit(2, 3, 8, "level"),
                             edit(3, 8, 13, "level"), edit(3, 21, 26, "level")}}}}}},
      {"rename to a setting keyword", rename(2, 2, 5, "vars"), refused("'vars' is a keyword")},
      {"rename to an action's word", rename(2, 2, 5, "put"), refused("'put' is a keyword")},
      {"rename to a declared name", rename(2, 2, 5, "n"), refused("a variable named 'n' is declared already")},
      {"rename to a built-in name", rename(2, 2, 5, "spaces"), refused("a variable named 'spaces' is declared already")},
      {"rename to no name", rename(2, 2, 5, "a b"), refused("'a b' is not a name: letters, digits and '_' only")},
      {"rename off a variable", rename(2, 3, 18, "x"), nullptr},
  };
  // answersOver makes a new session for each case, so the cases do not affect each other and can
  // all use id 2.
  for (const Case& c : cases) {
    std::vector<json> answers = answersOver(kVariables, {c.call});
    ASSERT_EQ(answers.size(), 1u) << c.name;
    EXPECT_EQ(answers[0], c.answer) << c.name;
  }
}

TEST(LspFeatures, HoverInTheFormatTheClientAsks) {
  const std::string text = "vars = depth\n.a?[b?]?depth+1.?.\n";
  auto asking = [](json formats) {
    json params = {{"capabilities", json::object()}};
    // Indexing creates the missing objects on the way down. With null formats nothing is added, so
    // the client says nothing at all about hover.
    if (!formats.is_null()) params["capabilities"]["textDocument"]["hover"]["contentFormat"] = std::move(formats);
    return params;
  };
  struct Case {
    const char* name;
    json formats;
    const char* kind;
    const char* variable;
    const char* statement;
  } cases[] = {
      {"plain text alone", {"plaintext"}, "plaintext", "depth: variable 2, declared on line 1",
       "a\u25BA[b]\u25BA?1\n"},
      {"plain text first", {"plaintext", "markdown"}, "plaintext", "depth: variable 2, declared on line 1",
       "a\u25BA[b]\u25BA?1\n"},
      {"markdown first", {"markdown", "plaintext"}, "markdown", "`depth`: variable 2, declared on line 1",
       "```text\na\u25BA[b]\u25BA?1\n```"},
      {"no format named", nullptr, "markdown", "`depth`: variable 2, declared on line 1",
       "```text\na\u25BA[b]\u25BA?1\n```"},
  };
  for (const Case& c : cases) {
    // Character 10 lies inside "depth" (8 to 12) and character 1 on the statement's "a", so the
    // first answer describes the variable and the second draws the statement.
    std::vector<json> answers = answersOver(text, {at(2, "hover", 1, 10), at(3, "hover", 1, 1)}, asking(c.formats));
    ASSERT_EQ(answers.size(), 2u) << c.name;
    EXPECT_EQ(answers[0]["contents"], json({{"kind", c.kind}, {"value", c.variable}})) << c.name;
    EXPECT_EQ(answers[1]["contents"], json({{"kind", c.kind}, {"value", c.statement}})) << c.name;
  }
}

// The hover's drawing is laid out by display columns, as a UTF-8 editor shows it: the
// alternative stands under its choice part's column, after a wide character.
TEST(LspFeatures, HoverDrawsWideCharactersInTwoColumns) {
  std::vector<json> answers = answersOver(".\xe6\x97\xa5?(a?/b?)?.\n", {at(2, "hover", 0, 1)},
                                          {{"capabilities", json::object()}});
  ASSERT_EQ(answers.size(), 1u);
  // The wide character fills columns 0 and 1 and the arrow column 2, so "a" stands in column 3 and
  // "b" needs three blanks below it. Counting UTF-16 units would give two blanks, counting bytes
  // six.
  EXPECT_EQ(answers[0]["contents"]["value"], "```text\n\xe6\x97\xa5\u25BA" "a\u25BA\n   b\n```");
}

// A fault on line 2 does not end the outline: the items read after it are listed, drawn,
// folded and coloured.
TEST(LspFeatures, BelowAFaultEveryFeatureGoesOn) {
  const std::string text =
      "vars = depth\n"
      "-\n"
      ".after?depth+1.?.\n"
      "' c\n"
      "' d\n"
      ".'z'\n"
      " depth+1.\n";
  // All five requests go to one session, so answers[0] to answers[4] belong to ids 2 to 6 in that
  // order.
  std::vector<json> answers = answersOver(
      text, {ofDocument(2, "documentSymbol"), at(3, "hover", 2, 2), ofDocument(4, "foldingRange"),
             ofDocument(5, "semanticTokens/full"), references(6, 6, 2, true)});
  ASSERT_EQ(answers.size(), 5u);
  json names = json::array();
  for (const json& symbol : answers[0]) names.push_back(symbol["name"]);
  EXPECT_EQ(names, json({"vars", "after?depth+1.?.", "'z'"}));
  EXPECT_EQ(answers[1]["contents"]["value"], "```text\nafter\u25BA?1\n```");
  EXPECT_EQ(answers[2], json::parse(R"([{"startLine":3,"endLine":4,"kind":"comment"},{"startLine":5,"endLine":6}])"));
  EXPECT_EQ(decoded(answers[3]),
            (std::vector<std::string>{"0:0+4 keyword", "0:7+5 variable declaration", "2:1+5 string",
                                      "2:7+5 variable", "2:13+1 number", "2:15+2 operator", "3:0+3 comment",
                                      "4:0+3 comment", "5:2+1 event", "6:1+5 variable", "6:7+1 number"}));
  // The declaration above the fault and the uses below it are still tied to one variable. The text
  // has no value line for it, so there are three places.
  EXPECT_EQ(answers[4], json({location(0, 7, 12), location(2, 7, 12), location(6, 1, 6)}));
}

}  // namespace
}  // namespace tarnvell::lsp
