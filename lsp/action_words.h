// What the words of the action language (the checker's functions and `if`, from
// action/action_compiler.h) and the commands of a keyword statement's pattern do, with each
// call's signatures: the one table that completion, hover and signature help all read. Texts
// write code between backquotes; plain text drops them.
#pragma once

#include <string>
#include <string_view>

namespace tarnvell::lsp {

struct ActionParameter {
  std::string_view label;    // as it stands in its signature's label
  std::string_view meaning;
};

struct ActionSignature {
  std::string_view label;  // "copyto('c')"
  ActionParameter parameters[3];
  int parameterCount;
};

struct ActionWord {
  std::string_view name;
  std::string_view does;  // one line
  ActionSignature signatures[2];
  int signatureCount;
};

// What the word of that name does, for each function and `if`; null for any other name.
const ActionWord* actionWord(std::string_view name);
// Whether the word is `if` rather than a function.
bool isConditionWord(const ActionWord& word);

// The pieces of a pattern that a `?` (or a full stop) begins.
struct PatternCommand {
  std::string_view written;  // "?(", "?$", "..."
  std::string_view does;
};
extern const PatternCommand kPatternCommands[10];
// The command written at the start of `text`, or null.
const PatternCommand* patternCommand(std::string_view text);

// A text of these tables as the client shows it: markdown as written, plain text without the
// backquotes.
std::string asShown(std::string_view text, bool markdown);

}  // namespace tarnvell::lsp
