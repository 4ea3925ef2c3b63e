// What the server offers while a text is written, as plain values over byte offsets of a
// checked text: signature help in an action, descriptions of the words and pieces under the
// cursor, the nested ranges to select, each statement's number, and the edits that make
// every fix at once. The protocol layer (lsp/session_aids.cpp) turns them into its answers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lsp/action_words.h"
#include "lsp/checked_text.h"

namespace tarnvell::lsp {

// The call of an action function (or the conditions of an `if`) that the cursor stands in.
struct SignatureAt {
  const ActionWord* word;
  int activeSignature;  // put: 0 for a text, 1 for a variable
  int activeParameter;  // by the commas before the cursor; an `if` by the part of its condition
};
std::optional<SignatureAt> signatureAt(const CheckedText& checked, std::uint64_t offset);

// A description of what stands at an offset, in markdown (code between backquotes), and the
// bytes it is about.
struct Description {
  std::string text;
  std::uint64_t begin;
  std::uint64_t end;
};
// An action word, an event definition's key, a setting line's value, or a piece of a
// statement's pattern (wildcard, command); none for anything else.
std::optional<Description> describeAt(const CheckedText& checked, std::uint64_t offset);

// The ranges around the offset, innermost first, each holding the one before: the word or
// piece, the event, the alternative, the parts around it, the pattern, the item.
std::vector<std::pair<std::uint64_t, std::uint64_t>> selectionAt(const CheckedText& checked,
                                                                 std::uint64_t offset);

// A statement's place in the pager's count: "number/total" at its first byte.
struct StatementNumber {
  std::uint64_t offset;
  std::size_t number;  // from 1
  std::size_t total;
};
// The statements that begin from `begin` up to `end`.
std::vector<StatementNumber> statementNumbers(const CheckedText& checked, std::uint64_t begin,
                                              std::uint64_t end);

// The fix-its of every diagnostic that may be applied all at once, in file order, none
// overlapping another (the later of two that meet is left out).
std::vector<FixIt> fixItsForAll(const Diagnostics& diagnostics);

}  // namespace tarnvell::lsp
