// The tokens that the parsers report into an outline as they check: every kind, in file order,
// over the exact bytes it read (carriage returns included where they fall inside); an item that
// fails leaves none, and the items after the place where the check resumed give theirs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lsp/checked_text.h"

namespace tarnvell {
namespace {

const char* const kKindNames[] = {"comment", "keyword", "assignment", "value", "separator", "declaration",
                                  "variable", "number", "operator", "function", "condition", "bracket",
                                  "quoted", "key", "text", "wildcard", "escape", "part", "link"};

// "kind:bytes" for each token of the checked text.
std::vector<std::string> tokensOf(const std::string& text) {
  std::unique_ptr<lsp::CheckedText> checked = lsp::checkText(text);
  std::vector<std::string> list;
  std::uint64_t last = 0;
  checked->outline.tokens.forEach([&](const Token& token) {
    EXPECT_LE(last, token.begin) << "tokens in file order";
    EXPECT_LT(token.begin, token.end);
    last = token.begin;
    list.push_back(std::string(kKindNames[static_cast<int>(token.kind)]) + ":" +
                   text.substr(token.begin, token.end - token.begin));
  });
  return list;
}

TEST(OutlineTokens, EachKindOverTheBytesItRead) {
  const struct {
    const char* text;
    std::vector<std::string> tokens;
  } cases[] = {
      {"' a comment\n", {"comment:' a comment"}},
      {"vars = a, b\n", {"keyword:vars", "assignment:=", "declaration:a", "separator:,", "declaration:b"}},
      {"vars = a\na = -12\n", {"keyword:vars", "assignment:=", "declaration:a", "variable:a", "assignment:=", "number:-12"}},
      {"startblock =\"{\",\"\\\"\"\n",
       {"keyword:startblock", "assignment:=", "value:\"{\"", "separator:,", "value:\"\\\"\""}},
      {".'k' if(tabs>=2&spaces!=-1)<put(\"x.\"),copyto('\\n  ')>,outgoback(3).\n",
       {"key:k", "condition:if", "bracket:(", "variable:tabs", "operator:>=", "number:2", "operator:&",
        "variable:spaces", "operator:!=", "number:-1", "bracket:)", "bracket:<", "function:put", "bracket:(",
        "quoted:\"x.\"", "bracket:)", "separator:,", "function:copyto", "bracket:(", "quoted:'\\n  '",
        "bracket:)", "bracket:>", "separator:,", "function:outgoback", "bracket:(", "number:3", "bracket:)"}},
      {".a?$b?*...c??\\t?(x?/y?)?[z?]?tabs+1.d?.\n",
       {"text:a", "wildcard:?$", "text:b", "wildcard:?*", "wildcard:...", "text:c", "escape:??", "escape:\\t",
        "part:?(", "text:x", "part:?/", "text:y", "part:?)", "part:?[", "text:z", "part:?]", "link:?",
        "variable:tabs", "operator:+", "number:1", "text:d", "part:?."}},
      // A run of text goes over a line end and a '.' that is no wildcard; a carriage return
      // dropped inside a name stays inside its token.
      {".a.\r\nb?.\r\n", {"text:a.\r\nb", "part:?."}},
      {"vars = x\ry\n", {"keyword:vars", "assignment:=", "declaration:x\ry"}},
  };
  for (const auto& each : cases) EXPECT_EQ(tokensOf(each.text), each.tokens) << each.text;
}

TEST(OutlineTokens, AFailedItemLeavesNone) {
  // The comment is passed over as the check looks for where to resume: it may belong to the
  // failed statement.
  EXPECT_EQ(tokensOf("vars = a\n.b?(c?.\nd?)?.\n' after\n.e?.\n"),
            (std::vector<std::string>{"keyword:vars", "assignment:=", "declaration:a", "text:e", "part:?."}));
  EXPECT_EQ(tokensOf(".'k' put(\"x\"),nothing().\n"), std::vector<std::string>{});
}

}  // namespace
}  // namespace tarnvell
