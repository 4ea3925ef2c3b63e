// The language server's aids to writing, in process, against exact answers: a cursor at a
// name's end, signature help, hover on action words, keys, values and pattern pieces,
// completion by place, fix all, selection ranges, inlay hints, pulled diagnostics, the
// editor's settings, and what the client's announced abilities change.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "action/action_compiler.h"
#include "lsp/action_words.h"
#include "lsp/editing_aids.h"
#include "lsp/positions.h"
#include "lsp/session.h"
#include "tests/lsp_exchange.h"

namespace tarnvell::lsp {
namespace {

// Every message the server sent after the initialize answer, the session settled after each
// request.
std::vector<json> sentOver(const std::string& text, const std::vector<json>& messages,
                           json initializeParams = {{"capabilities", json::object()}}) {
  // The session writes its messages into this recorder, so the returned list is cut from the
  // recorder's messages once the last request has settled.
  Recorder recorder;
  Session session(recorder);
  // The initialize request takes id 1, which is why the requests in the tests below number from 2.
  session.receive(request(1, "initialize", std::move(initializeParams)));
  session.receive(opened(text));
  // Settling here lets the check of the opened text publish its diagnostics before the first
  // request goes in, so that they come right after the initialize answer.
  session.settle();
  for (const json& each : messages) {
    session.receive(each);
    session.settle();
  }
  // Two messages are dropped, not one: the initialize answer and the diagnostics published for the
  // opened text. If opening a text came to send more or fewer messages, this offset would have to
  // change with it.
  return std::vector<json>(recorder.sent.begin() + 2, recorder.sent.end());
}

// The answers alone (results, or errors), in order.
std::vector<json> answersOver(const std::string& text, const std::vector<json>& requests,
                              json initializeParams = {{"capabilities", json::object()}}) {
  std::vector<json> answers;
  for (const json& sent : sentOver(text, requests, std::move(initializeParams))) {
    // An answer has an id and no method. A notification such as published diagnostics has no id,
    // and a request made by the server has both, so neither gets in. An error is kept in its
    // place, so the n-th entry still belongs to the n-th request.
    if (sent.contains("id") && !sent.contains("method")) answers.push_back(sent.contains("result") ? sent["result"] : sent["error"]);
  }
  return answers;
}

// `more` holds the parameters besides the document, such as positions or a range; the document's
// uri is added to them here, so callers leave it out.
json ofDocument(int id, const std::string& method, json more = json::object()) {
  more["textDocument"] = {{"uri", kUri}};
  return request(id, "textDocument/" + method, std::move(more));
}
json location(int line, int from, int to) { return {{"uri", kUri}, {"range", range(line, from, to)}}; }
// With `from` equal to `to` the edit replaces nothing and only inserts: edit(2, 8, 8, "?)") puts
// the two characters before column 8.
json edit(int line, int from, int to, const std::string& text) {
  return {{"range", range(line, from, to)}, {"newText", text}};
}
// A rename is a request at a position with one more parameter, so the name is added to what `at`
// has built.
json rename(int id, int line, int character, const std::string& newName) {
  json call = at(id, "rename", line, character);
  call["params"]["newName"] = newName;
  return call;
}

const std::string kVariables =
    "vars = depth, n\n"
    "depth = 3\n"
    ".a?depth+1.?.\n"
    ".'k' if(depth>0)<put(depth)>.\n";

// Every request about a variable takes a cursor just after its name as on it.
TEST(LspAids, ACursorAtTheEndOfANameTakesTheName) {
  json references = at(2, "references", 2, 8);
  references["params"]["context"] = {{"includeDeclaration", true}};
  struct Case {
    const char* name;
    json call;
    json answer;
  } cases[] = {
      {"definition from the end of a use", at(2, "definition", 3, 13), location(0, 7, 12)},
      {"definition from the end of the value line's name", at(2, "definition", 1, 5), location(0, 7, 12)},
      {"references from the end of a use", references,
       {location(0, 7, 12), location(1, 0, 5), location(2, 3, 8), location(3, 8, 13), location(3, 21, 26)}},
      {"prepareRename at the end of the declaration", at(2, "prepareRename", 0, 12),
       {{"range", range(0, 7, 12)}, {"placeholder", "depth"}}},
      {"rename at the end of the last use", rename(2, 3, 26, "level"),
       {{"changes", {{kUri, {edit(0, 7, 12, "level"), edit(1, 0, 5, "level"), edit(2, 3, 8, "level"),
                             edit(3, 8, 13, "level"), edit(3, 21, 26, "level")}}}}}},
      {"highlights at the end of n in the vars line", at(2, "documentHighlight", 0, 15),
       {{{"range", range(0, 14, 15)}, {"kind", 3}}}},
      {"hover at the end of a use", at(2, "hover", 2, 8),
       {{"contents", markdown("`depth`: variable 2, declared on line 1")}, {"range", range(2, 3, 8)}}},
      {"a name's start still wins over the end of the word before it", at(2, "definition", 2, 3),
       location(0, 7, 12)},
      {"one past a name's end is nothing", at(2, "definition", 3, 14), nullptr},
  };
  // Each case opens the text in a session of its own, so the ids can repeat and no request sees
  // what an earlier one did.
  for (const Case& c : cases) {
    std::vector<json> answers = answersOver(kVariables, {c.call});
    ASSERT_EQ(answers.size(), 1u) << c.name;
    EXPECT_EQ(answers[0], c.answer) << c.name;
  }
}

// Every word the checker knows has its help, and only those words.
TEST(LspAids, EveryActionWordOfTheCheckerIsDescribed) {
  // The loop goes through the checker's own table, so a function added there without its help
  // fails here by name. The condition word is looked up apart from the table, and a variable's
  // name stands for the words that must find nothing.
  for (const ActionFunction& function : kActionFunctions) EXPECT_NE(actionWord(function.name), nullptr) << function.name;
  EXPECT_NE(actionWord(kConditionWord.name), nullptr);
  EXPECT_EQ(actionWord("depth"), nullptr);
}

// Every call carries the same id, even when many go into one session; the answers are told apart
// by their order alone.
json signatureHelp(int line, int character) {
  json call = at(2, "signatureHelp", line, character);
  return call;
}

// "label" / active signature / active parameter of each answer, or "null".
std::string signatureSummary(const json& help) {
  // Null is the answer where the cursor is in no call. Otherwise the label is that of the
  // signature marked active, which is how the cases tell the two forms of `put` apart: put("text")
  // and put(variable).
  if (help.is_null()) return "null";
  const json& signature = help.at("signatures").at(help.at("activeSignature").get<std::size_t>());
  return signature.at("label").get<std::string>() + " " + std::to_string(help.at("activeParameter").get<int>());
}

TEST(LspAids, SignatureHelpFollowsTheCallAndItsCommas) {
  const std::string text =
      "vars = depth, n\n"
      ".'k' put(\"a,(b\"), put(depth), copyto('('), copyuntil('\\n'), outgoback(2, 3), if(depth>1 & n<=2)<n+1>.\n";
  // In the condition the parameter moves on with what has been written, not with commas: inside
  // `depth` it is 0, at 86 behind the `>` it is 1, at 87 behind the digit it is 2. After the `&`
  // it starts again at 0, and inside the block there is no signature at all.
  struct Case {
    int character;
    const char* summary;
  } cases[] = {
      {9, "put(\"text\") 0"},                      // just after "put("
      {12, "put(\"text\") 0"},                     // a comma and a bracket inside the string count nothing
      {23, "put(variable) 0"},                    // a name begins: the variable form
      {37, "copyto('c') 0"},                      // inside "'('": the constant's bracket opens nothing
      {54, "copyuntil('c') 0"},
      {71, "outgoback(n) 0"},                     // before the comma
      {72, "outgoback(n) 1"},                     // after it
      {4, "null"},                                // before any call
      {75, "null"},                               // after the call's ')'
      {82, "if(variable comparison number)<actions> 0"},
      {86, "if(variable comparison number)<actions> 1"},
      {87, "if(variable comparison number)<actions> 2"},
      {91, "if(variable comparison number)<actions> 0"},  // after '&', a new condition
      {97, "null"},                               // among the block's actions
  };
  // All the cursors are asked about in one session over one text, and the answers are matched to
  // the cases by index.
  std::vector<json> requests;
  for (const Case& c : cases) requests.push_back(signatureHelp(1, c.character));
  std::vector<json> answers = answersOver(text, requests);
  // The count must be right before the loop, since it indexes the cases by the answer's place.
  ASSERT_EQ(answers.size(), std::size(cases));
  for (std::size_t i = 0; i < answers.size(); ++i) {
    EXPECT_EQ(signatureSummary(answers[i]), cases[i].summary) << "character " << cases[i].character;
  }
}

// Each parameter's meaning comes with it, in markdown for a client that asks for it.
TEST(LspAids, SignatureHelpDocumentsEachParameter) {
  // `copyto(` ends at column 12, so the cursor there is at the start of its only parameter.
  const std::string text = ".'k' copyto('x').\n";
  // This client lists markdown for signature documentation. The other session below announces
  // nothing and is given plain text.
  json markdownClient = {{"capabilities",
                          {{"textDocument",
                            {{"signatureHelp", {{"signatureInformation", {{"documentationFormat", {"markdown"}}}}}}}}}}};
  std::vector<json> plain = answersOver(text, {signatureHelp(0, 12)});
  std::vector<json> marked = answersOver(text, {signatureHelp(0, 12)}, markdownClient);
  ASSERT_EQ(plain.size(), 1u);
  ASSERT_EQ(marked.size(), 1u);
  // The markdown wording. The plain wording is made from it below, so the text is written once and
  // the two can differ only in the code marks.
  const std::string meaning =
      "the character with which the copying stops, copied too: `copyto('\\\"')` after a double quote copies the "
      "string through its closing quote; one character or one escape (`\\n`, `\\t`, `\\\"`, `\\'`, `\\\\`) between "
      "apostrophes; a full stop cannot be written, since it ends the text";
  // Only the backticks go; the backslashes of the escapes are part of the meaning and stay in both
  // forms.
  std::string plainMeaning;
  for (char c : meaning) {
    if (c != '`') plainMeaning.push_back(c);
  }
  // The whole answer is compared here, so an extra or missing member fails as well. For the
  // markdown client only the parameter's documentation is looked at.
  EXPECT_EQ(plain[0], json({{"signatures",
                             {{{"label", "copyto('c')"},
                               {"documentation", "Copies the input to the output up to and including the next character c."},
                               {"parameters", {{{"label", "'c'"}, {"documentation", plainMeaning}}}}}}},
                            {"activeSignature", 0},
                            {"activeParameter", 0}}));
  EXPECT_EQ(marked[0]["signatures"][0]["parameters"][0]["documentation"], markdown(meaning));
}

TEST(LspAids, HoverOnWordsKeysValuesAndPatternPieces) {
  const std::string text =
      "vars = depth\n"
      "endstatement =\";\"\n"
      "depth = 3\n"
      ".if (?$) {?depth+1.?.\n"
      ".x?(a?/b?)?*...?.\n"
      ".'{' put(\"{\"), if(depth>0)<outdeltabs()>.\n"
      ".'#' put(depth).\n";
  struct Case {
    const char* name;
    int line;
    int character;
    const char* value;
    json range;
  } cases[] = {
      {"an action function", 5, 6, "`put(\"text\")` or `put(variable)`: Writes the text to the output, or the variable's value in decimal.",
       range(5, 5, 8)},
      {"if, at its end", 5, 17, "`if(variable comparison number)<actions>`: Carries the actions between `<` and `>` out only when the conditions hold.",
       range(5, 15, 17)},
      {"an event key held by a statement's text", 5, 2,
       "The key `{`: the actions after it are carried out each time it is typed.\n\n"
       "Statements whose text holds it: `if (?$) {?depth+1.?.` (line 4).",
       range(5, 1, 4)},
      {"an event key that no statement holds", 6, 2,
       "The key `#`: the actions after it are carried out each time it is typed.\n\nNo statement's text holds it.",
       range(6, 1, 4)},
      {"a string setting's value", 1, 15, "The value of `endstatement`. This text closes a simple statement (`;` in C).",
       range(1, 14, 17)},
      {"a variable's value line", 2, 8, "The value that the variable `depth` starts with.", range(2, 7, 9)},
      {"the wildcard ?$", 3, 6,
       "`?$`: A wildcard (drawn `<N>`): matches one name, number or expression, an operand of the language such "
       "as `count`, `42` or `(a + b)`.",
       range(3, 5, 7)},
      {"the wildcard ?*", 4, 11, "`?*`: A wildcard: matches any text at all, none included, up to what the pattern has next.",
       range(4, 10, 12)},
      {"the wildcard ...", 4, 13, "`...`: A wildcard: matches more of the same, the items that the text before it begins, repeated.",
       range(4, 12, 15)},
      {"a choice part's command", 4, 3, "`?(`: Starts a choice part: its alternatives, parted by `?/`, up to `?)`.",
       range(4, 2, 4)},
  };
  for (const Case& c : cases) {
    // No format is announced here and the hover comes in markdown. That is the opposite of
    // signature help, which falls back to plain text.
    std::vector<json> answers = answersOver(text, {at(2, "hover", c.line, c.character)});
    ASSERT_EQ(answers.size(), 1u) << c.name;
    EXPECT_EQ(answers[0], json({{"contents", markdown(c.value)}, {"range", c.range}})) << c.name;
  }
  // Plain text drops the code marks.
  json plainClient = {{"capabilities", {{"textDocument", {{"hover", {{"contentFormat", {"plaintext"}}}}}}}}};
  // Naming plaintext as the only format gives the same sentence with its backticks gone and the
  // kind changed.
  std::vector<json> plain = answersOver(text, {at(2, "hover", 4, 11)}, plainClient);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0]["contents"], json({{"kind", "plaintext"},
                                        {"value", "?*: A wildcard: matches any text at all, none included, up to what the pattern has next."}}));
}

// The labels (and kinds) offered after a lone `?` in a statement, by the part it stands in.
TEST(LspAids, CompletionAfterAQuestionMarkOffersThePartsCommands) {
  // The innermost part still open decides the list. In `.a?(b?[c?` that is the optional part, so
  // `?]` is offered, while `?/` and `?)` of the choice part around it are not. A part already
  // closed no longer counts: after `.a?[b?]` the list is the statement's own again, with `?.` in
  // it.
  struct Case {
    const char* name;
    std::string text;
    int line;
    int character;
    json labels;
  } cases[] = {
      {"at the statement's level", ".a?", 0, 3, {"?(", "?[", "?.", "?$", "?*", "??"}},
      {"in a choice part", ".a?(b?", 0, 6, {"?(", "?/", "?)", "?[", "?$", "?*", "??"}},
      {"in an optional part inside a choice part", ".a?(b?[c?", 0, 9, {"?(", "?[", "?]", "?$", "?*", "??"}},
      {"on a later line of the statement", "vars = n\n.a?(b\nc?", 2, 2, {"?(", "?/", "?)", "?[", "?$", "?*", "??"}},
      {"after a finished statement, a new one", ".x?.\n.a?[b?]?", 1, 8, {"?(", "?[", "?.", "?$", "?*", "??"}},
      {"the second mark of ??: nothing", ".a??", 0, 4, json::array()},
      {"outside any statement: nothing", "' a?\n", 0, 4, json::array()},
  };
  for (const Case& c : cases) {
    std::vector<json> answers = answersOver(c.text, {at(2, "completion", c.line, c.character)});
    ASSERT_EQ(answers.size(), 1u) << c.name;
    // The labels are gathered in the order sent and compared as one array, so the order of the
    // offers matters as much as their number.
    json labels = json::array();
    for (const json& item : answers[0]) {
      labels.push_back(item["label"]);
      // In the protocol 14 is the kind of a keyword. With no snippet support announced, no item
      // may have the snippet kind, 15.
      EXPECT_EQ(item["kind"], 14) << c.name;
      EXPECT_TRUE(item["documentation"].is_string()) << c.name;
      // The edit replaces the `?` typed.
      EXPECT_EQ(item["textEdit"]["range"], range(c.line, c.character - 1, c.character)) << c.name;
    }
    EXPECT_EQ(labels, c.labels) << c.name;
  }
}

// A client that takes snippets gets the parts and the if block as snippets too, and markdown
// documentation where it asks for it.
TEST(LspAids, CompletionSnippetsForAClientThatTakesThem) {
  // Both abilities sit under completionItem: one allows the snippet items, the other turns the
  // documentation from a plain string into markdown.
  json client = {{"capabilities",
                  {{"textDocument",
                    {{"completion",
                      {{"completionItem", {{"snippetSupport", true}, {"documentationFormat", {"markdown"}}}}}}}}}}};
  // The first cursor is behind the `i` in an event's actions, the second behind a lone `?` inside
  // an open choice part. Both are answered in one session.
  std::vector<json> answers = answersOver(".'k' i.\n.a?(b?", {at(2, "completion", 0, 6), at(3, "completion", 1, 6)}, client);
  ASSERT_EQ(answers.size(), 2u);
  // Keeps the snippet items (kind 15) and cuts each to its label, its insert format and its new
  // text, so the plain items offered beside them do not matter to the comparison.
  auto snippets = [](const json& items) {
    json found = json::array();
    for (const json& item : items) {
      if (item["kind"] == 15) found.push_back({item["label"], item["insertTextFormat"], item["textEdit"]["newText"]});
    }
    return found;
  };
  // The put snippet is expected although only an `i` is typed: the server does not narrow the list
  // by that letter. The raw string needs its `x` delimiter because the JSON holds a bracket
  // followed by a quote, which would end a plain one early.
  EXPECT_EQ(snippets(answers[0]), json::parse(R"x([["if(…)<…>",2,"if(${1:variable}${2:=}${3:0})<$0>"],
                                                  ["put(\"…\")",2,"put(\"${1}\")$0"]])x"));
  EXPECT_EQ(snippets(answers[1]), json::parse(R"x([["?(…?/…?)",2,"?(${1}?/${2}?)$0"],["?[…?]",2,"?[${1}?]$0"]])x"));
  EXPECT_EQ(answers[0][0]["documentation"], markdown("A built-in variable."));
}

json codeAction(int id, json only) {
  // The range is the empty one at the very start of the text, where no fault lies. Quick fixes,
  // which go by the range, then have nothing to offer, while fix all covers the whole document.
  json params = {{"textDocument", {{"uri", kUri}}},
                 {"range", range(0, 0, 0)},
                 {"context", {{"diagnostics", json::array()}}}};
  // `only` is left out altogether when null, which is how a client asks without naming kinds.
  if (!only.is_null()) params["context"]["only"] = std::move(only);
  return request(id, "textDocument/codeAction", std::move(params));
}

TEST(LspAids, FixAllMakesEveryFixInOneEdit) {
  const std::string text = "vars = depth\n.'a' dpeth+1.\n.b?(c?/d?.\n";
  json fixAll = {{"title", "Fix all"},
                 {"kind", "source.fixAll.tarnvell"},
                 {"edit", {{"changes", {{kUri, {edit(1, 5, 10, "depth"), edit(2, 8, 8, "?)")}}}}}}};
  // Kinds are nested by their dots, so `source` and `source.fixAll` both take in
  // source.fixAll.tarnvell, while source.organizeImports is a sibling and gets nothing. With no
  // kind named, fix all is not offered unasked.
  struct Case {
    const char* name;
    json only;
    json answer;
  } cases[] = {
      {"asked for by its kind", {"source.fixAll.tarnvell"}, {fixAll}},
      {"asked for as source.fixAll", {"source.fixAll"}, {fixAll}},
      {"asked for as source", {"source"}, {fixAll}},
      {"not asked for: the quick fixes alone", nullptr, json::array()},  // the range meets none
      {"another kind", {"source.organizeImports"}, json::array()},
  };
  for (const Case& c : cases) {
    std::vector<json> answers = answersOver(text, {codeAction(2, c.only)});
    ASSERT_EQ(answers.size(), 1u) << c.name;
    EXPECT_EQ(answers[0], c.answer) << c.name;
  }
  // Made, the edit leaves nothing to fix: the text is sound.
  std::vector<json> after = answersOver("vars = depth\n.'a' depth+1.\n.b?(c?/d?)?.\n",
                                        {codeAction(2, {"source.fixAll.tarnvell"}), ofDocument(3, "diagnostic")});
  // The text opened here is the earlier one with both edits made by hand; neither a fix nor a
  // diagnostic may be left.
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0], json::array());
  EXPECT_EQ(after[1]["items"], json::array());
}

// Fix all takes only the fix-its checked to mend together; one to be looked at is left to its
// quick fix.
TEST(LspAids, FixAllLeavesOutWhatIsMaybeIncorrect) {
  // Builds a fix-it from the three members that the choice turns on; the others keep their
  // defaults.
  auto insertion = [](std::uint64_t offset, const char* text, bool machineApplicable) {
    FixIt fixIt;
    fixIt.offset = offset;
    fixIt.replacement = text;
    fixIt.machineApplicable = machineApplicable;
    return fixIt;
  };
  // Three findings, each dropped or kept for its own reason: a first fault whose only fix is
  // machine applicable, a further fault with mixed fixes, and a warning with a doubtful one.
  Diagnostics found;
  found.fault = Fault{};
  found.fault->place.offset = 4;
  found.fault->fixIts = {insertion(4, "?)", true)};
  Fault maybe;
  maybe.place.offset = 20;
  // The second insertion is applicable by itself, but it belongs to a fault whose other fix is
  // not. Neither may be taken, since half of a mend could leave the text worse; a filter going fix
  // by fix would return two here and fail the count below.
  maybe.fixIts = {insertion(20, "x", false), insertion(22, "y", true)};
  found.furtherFaults.push_back(maybe);
  Warning unused;
  unused.place.offset = 1;
  unused.fixIts = {insertion(1, "z", false)};
  found.warnings.push_back(unused);
  std::vector<FixIt> taken = fixItsForAll(found);
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].offset, 4u);
  EXPECT_EQ(taken[0].replacement, "?)");
}

// The text with a code action's edits made, positions read against the text before them.
std::string withEdits(const std::string& text, const json& action) {
  // The index is built over the text as it was, since every position in the action refers to that
  // text.
  LineIndex lines(text);
  std::vector<std::pair<std::uint64_t, json>> edits;
  // The action must carry `changes` for this document: indexing a const json by a key it lacks is
  // not allowed. That holds for these sessions, whose client does not announce documentChanges.
  for (const json& each : action["edit"]["changes"][kUri]) {
    const json& start = each["range"]["start"];
    edits.emplace_back(lines.offset(Position{start["line"].get<std::int64_t>(), start["character"].get<std::int64_t>()}), each);
  }
  std::string fixed = text;
  // The edits are made from the last to the first. A replacement of another length shifts only
  // what follows it, so the offsets of the edits still to come stay right; in the other order the
  // second edit would land in the wrong place. This needs edits that do not overlap.
  std::sort(edits.begin(), edits.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [from, each] : edits) {
    const json& end = each["range"]["end"];
    std::uint64_t to = lines.offset(Position{end["line"].get<std::int64_t>(), end["character"].get<std::int64_t>()});
    fixed.replace(from, to - from, each["newText"].get<std::string>());
  }
  return fixed;
}

// A quick fix made once does not bring back what it mends. A key is one byte, so a key of
// several (a euro sign, an emoji) has no edit that surely mends it: nothing is offered there
// rather than an edit that comes back for ever.
TEST(LspAids, NoQuickFixComesBackOnceMade) {
  const json whole = {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", 9}, {"character", 0}}}};
  auto actionsAsked = [&](int id, json only) {
    json params = {{"textDocument", {{"uri", kUri}}}, {"range", whole}, {"context", {{"diagnostics", json::array()}}}};
    if (!only.is_null()) params["context"]["only"] = std::move(only);
    return request(id, "textDocument/codeAction", std::move(params));
  };
  const std::string texts[] = {
      "vars = depth\n.'\xE2\x82\xAC' put(\"x\").\n",
      "vars = depth\n.'\xF0\x9F\x98\x80' depth+1.\n",
      "vars = depth\n.'a' dpeth+1.\n.b?(c?/d?.\n",
      "vars = depth, n\n.'\xE2\x82\xAC' n+1.\n.b\xE6\x97\xA5?[c?.\n",
  };
  std::size_t made = 0;
  for (const std::string& text : texts) {
    // The quick fixes and the diagnostics come from the same session, so both describe the same
    // check of the text.
    std::vector<json> answers = answersOver(text, {actionsAsked(2, nullptr), ofDocument(3, "diagnostic")});
    ASSERT_EQ(answers.size(), 2u) << text;
    for (const json& action : answers[0]) {
      std::string fixed = withEdits(text, action);
      ++made;
      // The mended text is opened in a new session, whose diagnostics owe nothing to the earlier
      // one.
      std::vector<json> after = answersOver(fixed, {ofDocument(2, "diagnostic")});
      ASSERT_EQ(after.size(), 1u);
      for (const json& mended : action["diagnostics"]) {
        // A diagnostic counts as come back when both its message and its range are the same as one
        // the action claimed to mend. Other diagnostics may remain, since one action mends only
        // its own fault.
        for (const json& left : after[0]["items"]) {
          EXPECT_FALSE(left["message"] == mended["message"] && left["range"] == mended["range"])
              << action["title"] << " on " << text << " leaves " << left;
        }
      }
    }
    // These two lead bytes pick out the texts with a key of several bytes, the euro sign and the
    // emoji.
    if (text.find('\xE2') != std::string::npos || text.find('\xF0') != std::string::npos) {
      // First the key's line must have a diagnostic; without this, a checker that missed the fault
      // would pass the test for having no fix.
      bool keyFault = false;
      for (const json& each : answers[1]["items"]) keyFault = keyFault || each["range"]["start"]["line"] == 1;
      EXPECT_TRUE(keyFault) << text;
      for (const json& action : answers[0]) EXPECT_NE(action["diagnostics"][0]["range"]["start"]["line"], 1) << text;
    }
  }
  // The count guards against loops that ran over nothing: no action from the first two texts, two
  // from the third and one from the fourth.
  EXPECT_EQ(made, 3u);  // the misspelt name, the open choice part, the open optional part
  // Nor does fix all make an edit there.
  for (const std::string& key : {std::string("\xE2\x82\xAC"), std::string("\xF0\x9F\x98\x80")}) {
    // The same must hold when the kind is asked for by name, and the answer is then an empty list,
    // not an action with no edits.
    std::vector<json> answers = answersOver("vars = depth\n.'" + key + "' depth+1.\n", {actionsAsked(2, {"source.fixAll.tarnvell"})});
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], json::array());
  }
}

// The ranges from the word out, for a cursor deep in a statement and in an event definition.
TEST(LspAids, SelectionRangesOverTheNestedParts) {
  auto chain = [](json selection) {
    json ranges = json::array();
    for (const json* at = &selection; at->is_object(); at = at->contains("parent") ? &(*at)["parent"] : nullptr) {
      const json& r = (*at)["range"];
      ranges.push_back(std::to_string(r["start"]["line"].get<int>()) + ":" + std::to_string(r["start"]["character"].get<int>()) +
                       "-" + std::to_string(r["end"]["line"].get<int>()) + ":" + std::to_string(r["end"]["character"].get<int>()));
      // The outermost range has no parent, and the loop's step would then make the pointer null
      // and its condition would read through it. Leaving here prevents that.
      if (!at->contains("parent")) break;
    }
    return ranges;
  };
  const std::string text = ".a?(b?/c?[dd?]?)?.\n.'k' put(\"x\").\n";
  json positions = {{{"line", 0}, {"character", 11}}, {{"line", 1}, {"character", 6}}, {{"line", 0}, {"character", 5}}};
  // One request carries all three positions, and the chains come back in the order of the
  // positions, not of the text.
  std::vector<json> answers = answersOver(text, {ofDocument(2, "selectionRange", {{"positions", positions}})});
  ASSERT_EQ(answers.size(), 1u);
  ASSERT_EQ(answers[0].size(), 3u);
  // dd, the optional part, the alternative, the choice part, the pattern, the item.
  EXPECT_EQ(chain(answers[0][0]), json({"0:10-0:12", "0:8-0:14", "0:7-0:14", "0:2-0:16", "0:1-0:16", "0:0-0:18"}));
  // put, the action text, the item.
  EXPECT_EQ(chain(answers[0][1]), json({"1:5-1:8", "1:5-1:13", "1:0-1:14"}));
  // b, its alternative, the choice part, ...
  EXPECT_EQ(chain(answers[0][2]), json({"0:4-0:5", "0:2-0:16", "0:1-0:16", "0:0-0:18"}));
}

TEST(LspAids, InlayHintsNumberTheStatementsAsThePagerCounts) {
  const std::string text = "vars = n\n.a?.\n' c\n.b\xF0\x9F\x98\x80?.\n  .c?.\n.'k' n+1.\n.d?.\n";
  std::vector<json> answers = answersOver(
      text, {ofDocument(2, "inlayHint", {{"range", span(2, 0, 5, 0)}}), ofDocument(3, "inlayHint", {{"range", span(0, 0, 9, 0)}})});
  ASSERT_EQ(answers.size(), 2u);
  // Builds the expected hint: a label at the statement's start with padding on its right.
  auto hint = [](int line, int character, const char* label) {
    return json{{"position", {{"line", line}, {"character", character}}}, {"label", label}, {"paddingRight", true}};
  };
  EXPECT_EQ(answers[0], json({hint(3, 0, "2/3")}));
  EXPECT_EQ(answers[1], json({hint(1, 0, "1/3"), hint(3, 0, "2/3"), hint(6, 0, "3/3")}));
}

TEST(LspAids, PulledDiagnosticsCarryTheirCheck) {
  Recorder recorder;
  Session session(recorder);
  session.receive(initialize());
  session.receive(opened("vars = depth\n.b?depht+1.?.\n"));
  // The session is not settled anywhere in this test; the pulled answers must be right without it.
  session.receive(ofDocument(2, "diagnostic"));
  // Naming the result id just given, with the text unchanged, must bring a short `unchanged`
  // answer without the items.
  session.receive(ofDocument(3, "diagnostic", {{"previousResultId", "1"}}));
  session.receive(changed("vars = depth\n.b?depth+1.?.\n", 2));
  // The same old id after a change no longer matches: the new check has id 2 and the answer is
  // full, though its list is empty.
  session.receive(ofDocument(4, "diagnostic", {{"previousResultId", "1"}}));
  // In order: the initialize answer, the published diagnostics, the two answers, one message that
  // the change brings, and the last answer. The indexes below rest on this order.
  ASSERT_EQ(recorder.sent.size(), 6u);
  const json& first = recorder.sent[2]["result"];
  EXPECT_EQ(first["kind"], "full");
  EXPECT_EQ(first["resultId"], "1");
  EXPECT_EQ(first["items"], recorder.sent[1]["params"]["diagnostics"]);  // as published
  EXPECT_EQ(recorder.sent[3]["result"], json({{"kind", "unchanged"}, {"resultId", "1"}}));
  EXPECT_EQ(recorder.sent[5]["result"], json({{"kind", "full"}, {"resultId", "2"}, {"items", json::array()}}));
}

// An unused variable and a second event for one key; the text after it adds two faults.
const std::string kWarned = "vars = depth, spare\n.a?depth+1.?.\n.'k' depth+1.\n.'k' depth-1.\n";
// Made from kWarned, so it has to stay below it: objects at this level are initialized in the
// order they are written.
const std::string kFaulted = kWarned + ".b?(?.\n.c?[?.\n";

std::vector<std::string> codesOf(const json& published) {
  std::vector<std::string> codes;
  for (const json& diagnostic : published["params"]["diagnostics"]) {
    // dump() keeps the quotes of a string and writes a number bare, so a warning reads
    // "unused-variable" in quotes with /2 and a fault reads 5/1. After the slash comes the
    // severity, 1 for an error and 2 for a warning.
    codes.push_back(diagnostic["code"].dump() + "/" + std::to_string(diagnostic["severity"].get<int>()));
  }
  return codes;
}

TEST(LspAids, SettingsChooseTheWarningsAndTheMostFaults) {
  const std::vector<std::string> both = {"\"unused-variable\"/2", "\"duplicate-event\"/2"};
  // The entries of `warnings` are taken in order, so `none` followed by a name leaves just that
  // one on, and `error` raises what remains from severity 2 to 1. maxErrors limits the faults and
  // not the warnings: with 1, the duplicate event is still reported beside the first fault. Once
  // the text has faults, the unused variable is no longer reported.
  struct Case {
    const char* name;
    json options;
    const std::string& text;
    std::vector<std::string> codes;
  } cases[] = {
      {"none given: every warning", nullptr, kWarned, both},
      {"a warning turned off", {{"warnings", {"no-unused-variable"}}}, kWarned, {"\"duplicate-event\"/2"}},
      {"none, then one", {{"warnings", {"none", "unused-variable"}}}, kWarned, {"\"unused-variable\"/2"}},
      {"warnings as errors", {{"warnings", {"error", "no-duplicate-event"}}}, kWarned, {"\"unused-variable\"/1"}},
      {"an empty list: the defaults", {{"warnings", json::array()}}, kWarned, both},
      {"shapes that do not fit leave the defaults", {{"warnings", "none"}, {"maxErrors", -1}}, kWarned, both},
      {"every fault by default", nullptr, kFaulted, {"\"duplicate-event\"/2", "5/1", "4/1"}},
      {"one fault at most", {{"maxErrors", 1}}, kFaulted, {"\"duplicate-event\"/2", "5/1"}},
  };
  for (const Case& c : cases) {
    json params = {{"capabilities", json::object()}};
    // Options that are null are left out of the parameters, so those cases show a client that
    // sends none.
    if (!c.options.is_null()) params["initializationOptions"] = c.options;
    Recorder recorder;
    Session session(recorder);
    session.receive(request(1, "initialize", params));
    session.receive(opened(c.text));
    session.settle();
    // Exactly the initialize answer and one publication: settings of the wrong shape are passed
    // over without a message to the client.
    ASSERT_EQ(recorder.sent.size(), 2u) << c.name;
    EXPECT_EQ(codesOf(recorder.sent[1]), c.codes) << c.name;
  }
}

// A client that answers workspace/configuration is asked once it is initialized and again
// when the settings change without their values; each answer checks the open texts again.
TEST(LspAids, SettingsAskedForAndChanged) {
  Recorder recorder;
  Session session(recorder);
  session.receive(request(1, "initialize", {{"capabilities", {{"workspace", {{"configuration", true}}}}}}));
  session.receive(opened(kWarned));
  session.receive(notification("initialized"));
  session.settle();
  // The request for the settings comes before the diagnostics of the text, though the text was
  // opened first. Those diagnostics still use the defaults.
  ASSERT_EQ(recorder.sent.size(), 3u);
  EXPECT_EQ(recorder.sent[1], json({{"jsonrpc", "2.0"},
                                    {"id", "tarnvell/configuration/1"},
                                    {"method", "workspace/configuration"},
                                    {"params", {{"items", {{{"section", "tarnvell"}}}}}}}));
  // The result is a list with one entry for the one section asked for. It has a known word and an
  // unknown one: the unknown is reported, and `none` must take effect all the same.
  session.receive({{"jsonrpc", "2.0"}, {"id", "tarnvell/configuration/1"},
                   {"result", {{{"warnings", {"none", "bogus"}}}}}});
  session.settle();
  ASSERT_EQ(recorder.sent.size(), 5u);
  EXPECT_EQ(recorder.sent[3], json({{"jsonrpc", "2.0"},
                                    {"method", "window/logMessage"},
                                    {"params", {{"type", 2}, {"message", "tarnvell: unknown warning setting 'bogus'"}}}}));
  // The publication is there but empty, which clears the warnings that the client was shown
  // before.
  EXPECT_EQ(codesOf(recorder.sent[4]), std::vector<std::string>{});
  // The values sent with the change are taken at once; without them the client is asked.
  session.receive(notification("workspace/didChangeConfiguration", {{"settings", {{"tarnvell", {{"warnings", json::array()}}}}}}));
  session.settle();
  // One message more, the new diagnostics. Values that come with the change are not asked for
  // again, and the empty list brings the defaults back after `none`.
  ASSERT_EQ(recorder.sent.size(), 6u);
  EXPECT_EQ(codesOf(recorder.sent[5]), (std::vector<std::string>{"\"unused-variable\"/2", "\"duplicate-event\"/2"}));
  session.receive(notification("workspace/didChangeConfiguration", {{"settings", nullptr}}));
  // The request goes out as the notification is received, with no settling needed, and its id has
  // the next number so that its answer can be told from the first.
  ASSERT_EQ(recorder.sent.size(), 7u);
  EXPECT_EQ(recorder.sent[6]["id"], "tarnvell/configuration/2");
  // An answer to no request of the server's changes nothing.
  session.receive({{"jsonrpc", "2.0"}, {"id", "tarnvell/configuration/1"}, {"result", {{{"warnings", {"none"}}}}}});
  session.settle();
  // Request 1 was answered long ago and request 2 is still open, so this late answer matches
  // nothing. Had it been taken, a new check would have published an eighth message.
  EXPECT_EQ(recorder.sent.size(), 7u);
}

// The Unnecessary tag and documentChanges come only to a client that announced them.
TEST(LspAids, WhatTheClientAnnouncedChangesTheAnswersShape) {
  json announcing = {{"capabilities",
                      {{"textDocument", {{"publishDiagnostics", {{"tagSupport", {{"valueSet", {1, 2}}}}}}}},
                       {"workspace", {{"workspaceEdit", {{"documentChanges", true}}}}}}}};
  const std::string text = "vars = depth, spare\n.a?depth+1.?.\n";
  for (bool announced : {false, true}) {
    // The messages are taken whole here, so the count below also shows that a rename sends its
    // answer and nothing else.
    std::vector<json> sent = sentOver(text, {rename(2, 1, 5, "level")},
                                      announced ? announcing : json{{"capabilities", json::object()}});
    ASSERT_EQ(sent.size(), 1u);
    json edits = {edit(0, 7, 12, "level"), edit(1, 3, 8, "level")};
    // The edits are the same in both shapes; documentChanges adds the version of the text they
    // apply to, 1 since it was only opened.
    if (announced) {
      EXPECT_EQ(sent[0]["result"], json({{"documentChanges", {{{"textDocument", {{"uri", kUri}, {"version", 1}}},
                                                               {"edits", edits}}}}}));
    } else {
      EXPECT_EQ(sent[0]["result"], json({{"changes", {{kUri, edits}}}}));
    }
  }
  // A session of its own is needed for the tags, because they come with the diagnostics published
  // on opening, which sentOver drops.
  Recorder recorder;
  Session session(recorder);
  session.receive(request(1, "initialize", announcing));
  session.receive(opened(text));
  session.settle();
  ASSERT_EQ(recorder.sent.size(), 2u);
  // In the protocol 1 is the tag for unnecessary code, put here on the unused `spare`.
  EXPECT_EQ(recorder.sent[1]["params"]["diagnostics"][0]["tags"], json({1}));
}

}  // namespace
}  // namespace tarnvell::lsp
