// The action language: reading an action text from the file and compiling it into records;
// its words (the functions and the condition word), which every other reader takes from here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "parse/parse_context.h"
#include "action/records.h"
#include "reader/arena.h"

namespace tarnvell {

// The first fault of an action text, at an index of the text.
struct ActionFault {
  enum class Quote : std::uint8_t { Rest, Name, Nothing };
  ErrorCode code;
  FaultCause cause;
  std::size_t at;      // Rest: where the quoted rest starts; Name: the name; Nothing: the end
  Quote quote;
  std::size_t length;  // Name: the name's length
  // What the gnu and json reports add, in indexes of the text: the plain message where it says
  // more than the code (the name read, what it probably is); a change that mends the fault;
  // a second place, where what is unfinished began.
  std::string plain;
  std::optional<std::size_t> placeAt;  // where the report places the fault, if not at `at`
  struct Change {
    std::size_t at;
    std::size_t length;
    std::string replacement;
  };
  std::optional<Change> fix;
  struct Second {
    std::size_t at;
    std::string message;
  };
  std::optional<Second> note;
};

// What the compiler notes beside the records, for warnings and editors (indexes of the text).
struct ActionNotes {
  struct Use {
    int variable;
    std::size_t at;
    std::size_t length;
  };
  std::vector<Use> uses;                // every name that found a variable
  std::vector<std::size_t> numberless;  // variable actions whose number has no digit (stored 0)
  struct Read {
    TokenKind kind;
    std::size_t at;
    std::size_t length;
  };
  bool wantsTokens = false;  // whether `tokens` is filled
  std::vector<Read> tokens;  // what was read, in order
};

// What stands between a function's parentheses.
enum class ActionArgument : std::uint8_t { PutArgument, Count, CharacterConstant, Nothing };

// The action functions: how each is named, what it appends, what it takes, and how it is
// written (for an editor's completion).
struct ActionFunction {
  std::string_view name;
  ActionKind kind;
  ActionArgument argument;
  std::string_view form;
};
inline constexpr ActionFunction kActionFunctions[] = {
    {"put", ActionKind::Put, ActionArgument::PutArgument, "put(\"text\") or put(variable)"},
    {"outgoback", ActionKind::OutGoBack, ActionArgument::Count, "outgoback(number)"},
    {"copyuntil", ActionKind::CopyUntil, ActionArgument::CharacterConstant, "copyuntil('c')"},
    {"copyto", ActionKind::CopyTo, ActionArgument::CharacterConstant, "copyto('c')"},
    {"outdeltabs", ActionKind::OutDelTabs, ActionArgument::Nothing, "outdeltabs()"},
    {"outdelspaces", ActionKind::OutDelSpaces, ActionArgument::Nothing, "outdelspaces()"},
    {"outdelseparates", ActionKind::OutDelSeparates, ActionArgument::Nothing, "outdelseparates()"},
};
// The function of that name, or null.
inline const ActionFunction* actionFunction(std::string_view name) {
  for (const ActionFunction& function : kActionFunctions) {
    if (function.name == name) return &function;
  }
  return nullptr;
}

// The word that opens an if block, and how one is written.
struct ConditionWord {
  std::string_view name;
  std::string_view form;
};
inline constexpr ConditionWord kConditionWord{"if", "if(variable = number)< ... >"};

// Whether the name is a word of the action language: a function or the condition word.
inline bool isActionWord(std::string_view name) {
  return name == kConditionWord.name || actionFunction(name) != nullptr;
}

// What an action text belongs to, for the warnings about it.
struct ActionOwner {
  bool inStatement;  // an event of a keyword statement, or an event definition
  std::int64_t line; // where the statement or the event definition began
};

// Reads the action text at the reader up to the first '.' outside double quotes (consumed) or
// the end of the input and compiles it; when the context builds, into a new event in the
// empty `link`. False at a fault, which the context then holds. `ranToEnd`, when given, tells
// whether the end of the input closed the text (it then has no '.' of its own).
bool readActions(ParseContext& context, EventNode** link, const ActionOwner& owner,
                 bool* ranToEnd = nullptr);

// Compiles `text`, appending its records to the event in the arena (both null: the text is
// only checked). False at the first fault, which goes into `fault` when it is given; `notes`
// (may be null) collects uses and numberless numbers.
bool compileActions(EventNode* event, std::string_view text, const VariableLookup& variables,
                    Arena* arena, ActionFault* fault, ActionNotes* notes = nullptr);

}  // namespace tarnvell
