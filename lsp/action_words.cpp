// What each word of the action language and each command of a pattern does, as the format
// guide tells it.
#include "lsp/action_words.h"

#include "action/action_compiler.h"

namespace tarnvell::lsp {

namespace {

// The number that closes each form equals how many parameters the form lists, and the one that
// closes each word equals how many forms it has: "put" has two forms of one parameter each, "if"
// one form of three, "outdeltabs" one form of none. A form or parameter added to a row needs its
// number raised with it.
constexpr ActionWord kActionWords[] = {
    {"put", "Writes the text to the output, or the variable's value in decimal.",
     {{"put(\"text\")", {{"\"text\"", "the text written to the output, between double quotes; "
                                      "`\\\"`, `\\\\`, `\\n` and `\\t` stand for a double quote, a backslash, "
                                      "a line end and a tab"}}, 1},
      {"put(variable)", {{"variable", "a declared variable, whose value is written in decimal"}}, 1}},
     2},
    {"outgoback", "Goes back in the output, so that what is written next stands there.",
     {{"outgoback(n)", {{"n", "how many characters to go back, at least 1: `put(\"()\"),outgoback(1)` "
                              "leaves the cursor between the brackets"}}, 1}},
     1},
    {"copyuntil", "Copies the input to the output up to the next character c, which is not copied.",
     {{"copyuntil('c')", {{"'c'", "the character before which the copying stops: "
                                  "`copyuntil('\\n')` copies the rest of the line; "
                                  "one character or one escape (`\\n`, `\\t`, `\\\"`, `\\'`, `\\\\`) between apostrophes; "
                                  "a full stop cannot be written, since it ends the text"}}, 1}},
     1},
    {"copyto", "Copies the input to the output up to and including the next character c.",
     {{"copyto('c')", {{"'c'", "the character with which the copying stops, copied too: "
                               "`copyto('\\\"')` after a double quote copies the string through its closing "
                               "quote; one character or one escape (`\\n`, `\\t`, `\\\"`, `\\'`, `\\\\`) "
                               "between apostrophes; a full stop cannot be written, since it ends the text"}}, 1}},
     1},
    {"outdeltabs", "Deletes the tabs that stand just before the cursor in the output.",
     {{"outdeltabs()", {}, 0}}, 1},
    {"outdelspaces", "Deletes the spaces that stand just before the cursor in the output.",
     {{"outdelspaces()", {}, 0}}, 1},
    {"outdelseparates", "Deletes the blanks (spaces, tabs and line ends) that stand just before the cursor in the output.",
     {{"outdelseparates()", {}, 0}}, 1},
    {"if", "Carries the actions between `<` and `>` out only when the conditions hold.",
     {{"if(variable comparison number)<actions>",
       {{"variable", "a declared variable, compared with the number"},
        {"comparison", "`=`, `!=`, `>`, `<`, `>=` or `<=`, with no blank inside the two-character ones"},
        {"number", "a decimal number, its sign directly before its digits; a further condition may follow "
                   "after `&` (both hold) or `|` (either holds)"}},
       3}},
     1},
};

}  // namespace

const ActionWord* actionWord(std::string_view name) {
  // The compiler's own word test comes first, so a row here whose name that test refuses is never
  // returned.
  if (!isActionWord(name)) return nullptr;
  for (const ActionWord& word : kActionWords) {
    if (word.name == name) return &word;
  }
  // Reached when the compiler accepts a word that has no row above; a caller gets null for it just
  // as for an unknown word.
  return nullptr;
}

bool isConditionWord(const ActionWord& word) { return word.name == kConditionWord.name; }

// The size is written out, so a new row needs it raised. A size larger than the rows would leave
// entries with an empty `written`, which patternCommand would match with any text that gets that
// far.
const PatternCommand kPatternCommands[10] = {
    {"?(", "Starts a choice part: its alternatives, parted by `?/`, up to `?)`."},
    {"?/", "Starts the next alternative of a choice part."},
    {"?)", "Ends a choice part."},
    {"?[", "Starts an optional part, up to `?]`."},
    {"?]", "Ends an optional part."},
    {"?.", "Ends the statement."},
    {"?$", "A wildcard (drawn `<N>`): matches one name, number or expression, an operand of the "
           "language such as `count`, `42` or `(a + b)`."},
    {"?*", "A wildcard: matches any text at all, none included, up to what the pattern has next."},
    {"...", "A wildcard: matches more of the same, the items that the text before it begins, repeated."},
    {"??", "A question mark of the text."},
};

const PatternCommand* patternCommand(std::string_view text) {
  for (const PatternCommand& command : kPatternCommands) {
    // substr cuts short when the text is shorter than the command, so a lone "?" or ".." equals no
    // row and the search ends in null.
    if (text.substr(0, command.written.size()) == command.written) return &command;
  }
  return nullptr;
}

// Plain text loses every backquote and nothing else: "up to `?)`." becomes "up to ?).". A
// backquote meant literally would go too.
std::string asShown(std::string_view text, bool markdown) {
  if (markdown) return std::string(text);
  std::string plain;
  for (char c : text) {
    if (c != '`') plain.push_back(c);
  }
  return plain;
}

}  // namespace tarnvell::lsp
