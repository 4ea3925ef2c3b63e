// The language server's protocol, in process: sequences of client messages, each batch taken
// in as the server takes in what is queued, against the exact responses and notifications.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/session.h"
#include "tests/lsp_exchange.h"

namespace tarnvell::lsp {
namespace {

using nlohmann::json;

// Drives a Session with client conversations and compares what it sends back with messages written
// out by hand. Most tests list Exchange entries and pass them to expectExchange; the others feed
// Session::receive one message at a time and read the Recorder's sent list by index, where the
// initialize result comes first. Opening or changing a document is not checked at once: its
// diagnostics go out before the next request is answered or when the batch ends, which decides
// where they stand among the expected messages. The expected ranges are counted from kSound,
// kFaulty and the texts given in place, so an edit to one of those texts moves the numbers.
TEST(LspSession, Lifecycle) {
  // An entry holds a name, the batches sent, the messages expected back and the exit status, which
  // is nullopt where no exit is sent. The status is 0 only when shutdown came before exit. Before
  // initialize, requests are refused, while the didOpen among them is a notification and draws no
  // reply; the initialize with id 3 still succeeds after these refusals.
  const Exchange exchanges[] = {
      {"initialize, shutdown, exit",
       {{initialize(), notification("initialized"), request(2, "shutdown"), notification("exit")}},
       {result(1, capabilities()), result(2, nullptr)},
       0},
      {"exit without shutdown", {{initialize(), notification("exit")}}, {result(1, capabilities())}, 1},
      {"exit before initialize", {{notification("exit")}}, {}, 1},
      {"requests before initialize",
       {{request(1, "shutdown"), at(2, "hover", 0, 0), opened("x"), initialize(3)}},
       {error(1, rpc::ServerNotInitialized, "the server is not initialized"),
        error(2, rpc::ServerNotInitialized, "the server is not initialized"), result(3, capabilities())},
       std::nullopt},
      {"initialize twice",
       {{initialize(1), initialize(2)}},
       {result(1, capabilities()), error(2, rpc::InvalidRequest, "initialize was sent before")},
       std::nullopt},
      {"requests after shutdown",
       {{initialize(), request(2, "shutdown"), at(3, "hover", 0, 0), notification("exit")}},
       {result(1, capabilities()), result(2, nullptr),
        error(3, rpc::InvalidRequest, "the server is shutting down")},
       0},
      {"string ids are answered with the same id",
       {{json{{"jsonrpc", "2.0"}, {"id", "a7"}, {"method", "initialize"}, {"params", json::object()}}}},
       {{{"jsonrpc", "2.0"}, {"id", "a7"}, {"result", capabilities()}}},
       std::nullopt},
  };
  for (const Exchange& exchange : exchanges) expectExchange(exchange);
}

// [[[...]]], built without recursion.
json nestedArrays(int depth) {
  // This is the innermost array, so a depth of 1, or anything below it, gives []. With a depth of
  // 3 the loop runs twice and gives [[[]]].
  json value = json::array();
  for (int i = 1; i < depth; ++i) {
    json outer = json::array();
    // Moving keeps each step at constant cost. A copy would descend through every level built so
    // far, which is the very recursion that the depths used here could not bear.
    outer.push_back(std::move(value));
    value = std::move(outer);
  }
  return value;
}

TEST(LspSession, UnknownAndMalformedMessages) {
  // A faulty request is answered with an error under its own id, or under null when the id cannot
  // be used. A notification has no id to answer: an unknown one is passed over, and a didOpen that
  // does not fit is reported by window/showMessage. In the third entry five messages follow
  // initialize but only four errors come back, because the one with id 9 carries a result and is
  // taken as a client's response. An id that is present but null still makes a request, and 2.5
  // comes back unrounded.
  const Exchange exchanges[] = {
      {"an unknown request, an unknown notification, then one that is known",
       {{initialize(), request(2, "textDocument/moniker"), notification("$/setTrace"), request(3, "shutdown")}},
       {result(1, capabilities()), error(2, rpc::MethodNotFound, "unknown method textDocument/moniker"),
        result(3, nullptr)},
       std::nullopt},
      {"a body that is no JSON, then the server goes on",
       {{initialize(), "!", request(2, "shutdown")}},
       {result(1, capabilities()), error(nullptr, rpc::ParseError, "the message is not JSON"), result(2, nullptr)},
       std::nullopt},
      {"JSON that is no request",
       {{initialize(), json::array({1, 2}), json{{"jsonrpc", "2.0"}, {"id", 4}},
         json{{"jsonrpc", "2.0"}, {"id", 5}, {"method", 7}},
         json{{"jsonrpc", "2.0"}, {"id", json::array()}, {"method", "shutdown"}},
         json{{"jsonrpc", "2.0"}, {"id", 9}, {"result", nullptr}}}},
       {result(1, capabilities()), error(nullptr, rpc::InvalidRequest, "a message must be a JSON object"),
        error(4, rpc::InvalidRequest, "a message without a method"),
        error(5, rpc::InvalidRequest, "the method is not a string"),
        error(nullptr, rpc::InvalidRequest, "the id is neither a number, a string nor null")},
       std::nullopt},
      {"a null id and a fractional one are ids",
       {{initialize(), json{{"jsonrpc", "2.0"}, {"id", nullptr}, {"method", "textDocument/moniker"}},
         json{{"jsonrpc", "2.0"}, {"id", 2.5}, {"method", "shutdown"}}}},
       {result(1, capabilities()), error(nullptr, rpc::MethodNotFound, "unknown method textDocument/moniker"),
        {{"jsonrpc", "2.0"}, {"id", 2.5}, {"result", nullptr}}},
       std::nullopt},
      {"parameters that do not fit",
       {{initialize(), request(2, "textDocument/hover", {{"textDocument", 3}}),
         notification("textDocument/didOpen", {{"textDocument", {{"uri", kUri}}}})}},
       {result(1, capabilities()),
        error(2, rpc::InvalidParams, "the parameters of textDocument/hover are not as expected"),
        notification("window/showMessage",
                     {{"type", 1}, {"message", "the parameters of textDocument/didOpen are not as expected, so it was not applied"}})},
       std::nullopt},
      {"a document that is not open",
       {{initialize(), at(2, "hover", 0, 0), at(3, "completion", 0, 0), at(4, "definition", 0, 0),
         request(5, "textDocument/documentSymbol", {{"textDocument", {{"uri", kUri}}}})}},
       {result(1, capabilities()), result(2, nullptr), result(3, json::array()), result(4, nullptr),
        result(5, json::array())},
       std::nullopt},
  };
  for (const Exchange& exchange : exchanges) expectExchange(exchange);
}

// An id that nests deeper than any stack would hold a copy of is neither copied nor walked.
TEST(LspSession, AnIdOfAnotherKindIsAnsweredWithANullId) {
  // Declared before the session, so that it is destroyed after the session that sends to it.
  Recorder recorder;
  Session session(recorder);
  session.receive(initialize());
  // A method of 7 would by itself be refused as "not a string". The refusal expected below is
  // about the id, so this also pins that the id is judged before the method.
  json deep = {{"jsonrpc", "2.0"}, {"method", 7}};
  // Assigned from a temporary, so the 70000 levels are moved into place and not copied.
  deep["id"] = nestedArrays(70000);
  // Moved, because passing a named value could copy it, and that copy would recurse through all
  // the levels in the test itself.
  session.receive(std::move(deep));
  json deepObject = {{"jsonrpc", "2.0"}, {"method", "shutdown"}};
  deepObject["id"] = json::object();
  // Here the depth lies under an object's member, and the method is a known one. The refusal shows
  // that the kind of the id alone decides and that the shutdown is not carried out.
  deepObject["id"]["a"] = nestedArrays(70000);
  session.receive(std::move(deepObject));
  // There is no method either, yet the id is what gets reported.
  session.receive(json{{"jsonrpc", "2.0"}, {"id", true}});
  const json refused = error(nullptr, rpc::InvalidRequest, "the id is neither a number, a string nor null");
  // One result for initialize and three refusals. The assertion ends the test on a mismatch, so
  // the loop below cannot index past the end.
  ASSERT_EQ(recorder.sent.size(), 4u);
  for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(recorder.sent[i], refused) << i;
}

// A sound file: a comment, a vars line, a statement whose event uses the variable, and an
// event definition that puts it.
const std::string kSound = "' c\nvars = depth\n.begin?[?$?]?depth+1.?.\n.'a' put(depth).\n";
// The same with the variable misspelt in the statement's event.
const std::string kFaulty = "vars = depth\n.begin?depht+1.?.\n";

// The code is json and not a number because the two severities differ: an error (1) carries a
// number such as 12, a warning (2) a name such as "not-a-number".
json diagnostic(json range, int severity, json code, const std::string& message) {
  return {{"range", std::move(range)}, {"severity", severity}, {"code", std::move(code)},
          {"source", "tarnvell"}, {"message", message}};
}
const json kFaultyDiagnostics = {
    diagnostic(range(1, 7, 12), 1, 12, "unknown name 'depht' (did you mean the variable 'depth'?)")};

// What is published depends on how the messages are batched. A fault and its mend in two batches
// are published as versions 1 and 2, while four texts queued in one batch give version 4 alone.
TEST(LspSession, DiagnosticsFollowTheNewestText) {
  // A request forces the check early: the hover between versions 2 and 3 gets version 2 published
  // first, and version 1 is not published at all. Closing publishes an empty list without a
  // version, and a save has no version of its own, so version 2 is repeated. Ranges count lines
  // from 0 while the hover text counts from 1. In the emoji entry '.' is at 0 and the emoji takes
  // 1 and 2, so "?/" covers 3 to 5.
  const Exchange exchanges[] = {
      {"a sound file publishes none",
       {{initialize(), opened(kSound)}},
       {result(1, capabilities()), published(json::array(), 1)},
       std::nullopt},
      {"a fault, then the change that mends it clears it",
       {{initialize(), opened(kFaulty)}, {changed(kSound, 2)}},
       {result(1, capabilities()), published(kFaultyDiagnostics, 1), published(json::array(), 2)},
       std::nullopt},
      {"changes queued together are checked once, at the newest text",
       {{initialize(), opened(kSound), changed(kFaulty, 2), changed(kFaulty + "x", 3), changed(kSound, 4)}},
       {result(1, capabilities()), published(json::array(), 4)},
       std::nullopt},
      {"a request between queued changes sees the text before it",
       {{initialize(), opened(kSound), changed(kFaulty, 2), at(2, "hover", 0, 9), changed(kSound, 3)}},
       {result(1, capabilities()), published(kFaultyDiagnostics, 2),
        result(2, {{"contents", {{"kind", "markdown"}, {"value", "`depth`: variable 2, declared on line 1"}}},
                   {"range", range(0, 7, 12)}}),
        published(json::array(), 3)},
       std::nullopt},
      {"shutdown publishes what is still unchecked",
       {{initialize(), opened(kFaulty), request(2, "shutdown")}},
       {result(1, capabilities()), published(kFaultyDiagnostics, 1), result(2, nullptr)},
       std::nullopt},
      {"closing a document clears its diagnostics",
       {{initialize(), opened(kFaulty)}, {closed()}},
       {result(1, capabilities()), published(kFaultyDiagnostics, 1), published(json::array(), std::nullopt)},
       std::nullopt},
      {"warnings before the fault, each with its name",
       {{initialize(), opened("tabs = four\n-\n")}},
       {result(1, capabilities()),
        published({diagnostic(range(0, 7, 11), 2, "not-a-number",
                              "the value of 'tabs' holds no digit, so it is set to 0 (a number is probably missing)"),
                   diagnostic(range(1, 0, 1), 1, 1,
                              "illegal character found: '-' begins no item (an item begins with a name, '.' or \"'\")")},
                  1)},
       std::nullopt},
      {"characters are UTF-16 units: an emoji before the fault counts two",
       {{initialize(), opened(".\xF0\x9F\x98\x80?/?.\n")}},
       {result(1, capabilities()),
        published({diagnostic(range(0, 3, 5), 1, 3, "slash ('?/') not allowed outside of a choice part")}, 1)},
       std::nullopt},
      {"an unknown variable: its range is the name, its help follows the message",
       {{initialize(), opened("vars = depth\n.'{' count+1.\n")}},
       {result(1, capabilities()),
        published({diagnostic(range(1, 5, 10), 1, 12, "unknown variable 'count'\nhelp: declare it: vars = count")}, 1)},
       std::nullopt},
      {"a change of a range, and a save that carries the text",
       {{initialize(), opened(kSound)},
        {notification("textDocument/didChange",
                      {{"textDocument", {{"uri", kUri}, {"version", 2}}},
                       {"contentChanges", {{{"range", range(2, 13, 18)}, {"text", "depht"}}}}})},
        {notification("textDocument/didSave", {{"textDocument", {{"uri", kUri}}}, {"text", kSound}})}},
       {result(1, capabilities()), published(json::array(), 1),
        published({diagnostic(range(2, 13, 18), 1, 12, "unknown name 'depht' (did you mean the variable 'depth'?)")}, 2),
        published(json::array(), 2)},
       std::nullopt},
  };
  for (const Exchange& exchange : exchanges) expectExchange(exchange);
}

TEST(LspSession, HoverDefinitionSymbolsCompletion) {
  const json variableHover = {{"contents", markdown("`depth`: variable 2, declared on line 2")}};
  const json toDeclaration = {{"uri", kUri}, {"range", range(1, 7, 12)}};
  // The delimiter x is needed because details such as "outdeltabs()" contain a parenthesis
  // followed by a quote, which would end a plain raw string. Arrays compare in order, so the
  // sequence is checked too: variables by number, then functions, then "if".
  const json inActionText = json::parse(R"x([
    {"label":"tabs","kind":6,"detail":"variable 0","documentation":"A built-in variable."},
    {"label":"spaces","kind":6,"detail":"variable 1","documentation":"A built-in variable."},
    {"label":"depth","kind":6,"detail":"variable 2","documentation":"A variable declared on line 2."},
    {"label":"put","kind":3,"detail":"put(\"text\") or put(variable)",
     "documentation":"Writes the text to the output, or the variable's value in decimal."},
    {"label":"outgoback","kind":3,"detail":"outgoback(number)",
     "documentation":"Goes back in the output, so that what is written next stands there."},
    {"label":"copyuntil","kind":3,"detail":"copyuntil('c')",
     "documentation":"Copies the input to the output up to the next character c, which is not copied."},
    {"label":"copyto","kind":3,"detail":"copyto('c')",
     "documentation":"Copies the input to the output up to and including the next character c."},
    {"label":"outdeltabs","kind":3,"detail":"outdeltabs()",
     "documentation":"Deletes the tabs that stand just before the cursor in the output."},
    {"label":"outdelspaces","kind":3,"detail":"outdelspaces()",
     "documentation":"Deletes the spaces that stand just before the cursor in the output."},
    {"label":"outdelseparates","kind":3,"detail":"outdelseparates()",
     "documentation":"Deletes the blanks (spaces, tabs and line ends) that stand just before the cursor in the output."},
    {"label":"if","kind":14,"detail":"if(variable = number)< ... >",
     "documentation":"Carries the actions between < and > out only when the conditions hold."}])x");
  // Each replaces the word typed so far: here none.
  json completions = inActionText;
  for (json& item : completions) item["textEdit"] = {{"range", range(3, 9, 9)}, {"newText", item["label"]}};
  const json symbols = {
      {{"name", "vars"}, {"kind", 7}, {"range", span(1, 0, 2, 0)}, {"selectionRange", range(1, 0, 4)},
       {"children", {{{"name", "depth"}, {"kind", 13}, {"range", range(1, 7, 12)}, {"selectionRange", range(1, 7, 12)}}}}},
      {{"name", "begin?[?$?]?depth+1.?."}, {"kind", 12}, {"range", span(2, 0, 3, 0)}, {"selectionRange", range(2, 0, 23)}},
      {{"name", "'a'"}, {"kind", 24}, {"range", range(3, 0, 16)}, {"selectionRange", range(3, 0, 16)}},
  };

  const Exchange exchange = {
      "over the sound file",
      {{initialize(), opened(kSound),
        at(2, "hover", 2, 3),      // the statement: its page
        at(3, "hover", 2, 15),     // a variable used in the statement's event
        at(4, "hover", 1, 9),      // the variable in its vars line
        at(5, "hover", 1, 1),      // the setting keyword
        at(6, "hover", 0, 1),      // a comment: nothing
        at(7, "definition", 2, 14),
        at(8, "definition", 3, 10),
        at(9, "definition", 3, 6),  // the function name: no variable
        request(10, "textDocument/documentSymbol", {{"textDocument", {{"uri", kUri}}}}),
        at(11, "completion", 3, 9),    // inside the event definition's text
        at(12, "completion", 1, 6)}},  // after the '=': nothing
      {result(1, capabilities()), published(json::array(), 1),
       result(2, {{"contents", markdown("```text\nbegin\u25BA[<N>]\u25BA?1\n```")}, {"range", span(2, 0, 3, 0)}}),
       result(3, {{"contents", variableHover["contents"]}, {"range", range(2, 13, 18)}}),
       result(4, {{"contents", variableHover["contents"]}, {"range", range(1, 7, 12)}}),
       result(5, {{"contents", markdown("`vars`: Declares numeric variables, numbered from 2 in the order given (tabs is 0, spaces 1).")},
                  {"range", range(1, 0, 4)}}),
       result(6, nullptr), result(7, toDeclaration), result(8, toDeclaration), result(9, nullptr),
       result(10, symbols), result(11, completions), result(12, json::array())},
      std::nullopt};
  expectExchange(exchange);
}

// At a line's start a word so far may become a variable's value line, a setting or a vars
// line: the variables, then the keywords, each replacing the word typed.
TEST(LspSession, AWordAtTheStartOfALineCompletesToVariablesAndKeywords) {
  Recorder recorder;
  Session session(recorder);
  session.receive(initialize());
  session.receive(opened(kSound + "ta"));
  session.receive(at(2, "completion", 4, 2));
  // The initialize result, the diagnostics of the opened text and the completion list, which is
  // therefore at index 2.
  ASSERT_EQ(recorder.sent.size(), 3u);
  json labels = json::array();
  for (const json& item : recorder.sent[2]["result"]) {
    labels.push_back(item["label"]);
    // The label is pushed before this line, so the size counts the current item from 1: the first
    // three are variables (kind 6), the remaining nine keywords (kind 14).
    EXPECT_EQ(item["kind"], labels.size() <= 3 ? 6 : 14) << item;
    // The range covers the typed "ta", so that accepting "tabs" gives "tabs" and not "tatabs".
    EXPECT_EQ(item["textEdit"], json({{"range", range(4, 0, 2)}, {"newText", item["label"]}})) << item;
  }
  // The list is not narrowed to what begins with "ta": "spaces" and the keywords are offered as
  // well.
  EXPECT_EQ(labels, json({"tabs", "spaces", "depth", "stringchar", "onelinecomm", "startblockcomm", "endblockcomm",
                          "endstatement", "startblock", "endblock", "duplicate", "vars"}));
}

TEST(LspSession, AStatementCutShortByTheFaultIsNotDrawn) {
  Recorder recorder;
  Session session(recorder);
  session.receive(initialize());
  // The first statement is whole. The second opens a choice with "?(" and reaches its end without
  // the "?)" that would close it.
  session.receive(opened(".done?.\n.begin?(a?/b?.\n"));
  session.receive(at(2, "hover", 0, 2));
  session.receive(at(3, "hover", 1, 2));
  ASSERT_EQ(recorder.sent.size(), 4u);
  // A fault further down does not take the drawing away from a statement that was read before it.
  EXPECT_EQ(recorder.sent[2]["result"]["contents"]["value"], "```text\ndone\n```");
  // A null result means no hover, where a partial drawing would show a statement that the text
  // does not hold.
  EXPECT_EQ(recorder.sent[3]["result"], nullptr);
}

// Every fault is published, each note as related information, and each fix-it is offered as
// a quick fix with the diagnostic it mends.
TEST(LspSession, EveryFaultWithItsNotesAndQuickFixes) {
  const std::string text = "vars = depth\n.'a' dpeth+1.\n.b?(c?/d?.\n.'e' depth-1.\n";
  json misspelt = diagnostic(range(1, 5, 10), 1, 12, "unknown name 'dpeth' (did you mean the variable 'depth'?)");
  json open = diagnostic(range(2, 8, 10), 1, 5, "choice part not terminated");
  // Added before fixOpen is built, since the quick fix must carry the diagnostic exactly as it was
  // published, note included. The note points at the "?(" in columns 2 to 4, the diagnostic itself
  // at the "?." in 8 to 10.
  open["relatedInformation"] = {{{"location", {{"uri", kUri}, {"range", range(2, 2, 4)}}},
                                 {"message", "the choice part began here"}}};
  // The edit is keyed by the document's URI, with a list of text edits under it, here a single
  // one.
  auto quickFix = [](const std::string& title, const json& fixed, json edit) {
    return json{{"title", title}, {"kind", "quickfix"}, {"diagnostics", {fixed}}, {"isPreferred", true},
                {"edit", {{"changes", {{kUri, {std::move(edit)}}}}}}};
  };
  // The context is left to the caller because its "only" list can rule kinds of action out.
  auto codeAction = [](int id, json asked, json context) {
    return request(id, "textDocument/codeAction",
                   {{"textDocument", {{"uri", kUri}}}, {"range", std::move(asked)}, {"context", std::move(context)}});
  };
  json fixMisspelt = quickFix("Replace 'dpeth' with 'depth'", misspelt, {{"range", range(1, 5, 10)}, {"newText", "depth"}});
  // The range from 8 to 8 is empty, so the text goes in before the closing "?.": ".b?(c?/d?."
  // becomes ".b?(c?/d?)?.".
  json fixOpen = quickFix("Insert '?)'", open, {{"range", range(2, 8, 8)}, {"newText", "?)"}});
  // Request 2 is a bare cursor inside "dpeth" and gets that fix alone; request 3 spans both faults
  // and gets both fixes in text order. Request 5 repeats the cursor of request 2 but asks only for
  // "refactor", which leaves the quick fix out. The contexts list no diagnostics, so the fixes
  // must come from what the server itself found.
  const Exchange exchanges[] = {
      {"both faults, and the quick fix of each where it is asked for",
       {{initialize(), opened(text)},
        {codeAction(2, range(1, 6, 6), {{"diagnostics", json::array()}}),
         codeAction(3, {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", 3}, {"character", 0}}}},
                    {{"diagnostics", json::array()}}),
         codeAction(4, range(3, 0, 2), {{"diagnostics", json::array()}}),
         codeAction(5, range(1, 6, 6), {{"diagnostics", json::array()}, {"only", {"refactor"}}})}},
       {result(1, capabilities()), published({misspelt, open}, 1), result(2, {fixMisspelt}),
        result(3, {fixMisspelt, fixOpen}), result(4, json::array()), result(5, json::array())},
       std::nullopt},
  };
  for (const Exchange& exchange : exchanges) expectExchange(exchange);
}

}  // namespace
}  // namespace tarnvell::lsp
