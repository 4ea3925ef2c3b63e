// The messages, exactly as users have always seen them, misspellings included.
// Codes 6, 7, 9, 10 and 23 keep their numbers but no check raises them.
#include "diag/catalogue.h"

namespace tarnvell {

// Maps an error code to its fixed text by using the code as an index into one table. Position
// alone ties a message to its number, so inserting, removing or reordering an entry would shift
// the messages of the codes after it; the trailing numbers are only comments. A new message goes
// at the end, together with a larger kErrorCount and, if code raises it, a name in err. An entry
// too many fails to compile, but one too few leaves an empty message.
static const std::string_view kMessages[kErrorCount] = {
    "General Error",                                                   // 0
    "Illegal character found",                                         // 1
    "Unsoported Key function",                                         // 2
    "Slash ('?/') not allowed outside of Choice Part",                 // 3
    "Optional Part not terminated",                                    // 4
    "Choice Part not terminated",                                      // 5
    "Event function Unknown",                                          // 6
    "A Character Constant is too long",                                // 7
    "Unknown variable name",                                           // 8
    "Wrong definition part name(use 'keywords:' or 'events:' only)",   // 9
    "Can't define more than one event to 1 item",                      // 10
    "Illegal number format.only (+),(-),0-9 are allowed",              // 11
    "( expected",                                                      // 12
    ") expected",                                                      // 13
    "\" expected",                                                     // 14
    "Illegal char after '\\'.use '\\t' , '\\n' , '\\\\' instead",      // 15
    ", expected",                                                      // 16
    "= expected",                                                      // 17
    "duplicate variable defined",                                      // 18
    "name expected",                                                   // 19
    "' expected",                                                      // 20
    "not a condition character. use: '&'(and) , '|'(or) , '^'(xor)",  // 21
    "< expected",                                                      // 22
    "> expected",                                                      // 23
    "misplaced '>' - no if statement to end",                          // 24
    "if statement not finished with '>'",                             // 25
    "Choice Part not started. Use '?(' to start",                      // 26
    "Optional Part not started. Use '?[' to start",                    // 27
    "Function not impemented",                                         // 28
};

// The view points into a string literal, so it stays valid for the whole run and callers need not
// copy it.
std::string_view errorMessage(ErrorCode code) {
  // ErrorCode is a plain int, so any value can arrive here. Both -1 and 29 give "General Error",
  // while 28 is the last code with its own entry.
  if (code < 0 || code >= kErrorCount) return kMessages[err::General];
  return kMessages[code];
}

}  // namespace tarnvell
