// One table, every code: the catalogue's messages as an editor's list of errors shows them.
// Codes 6, 7, 9, 10 and 23 are raised by no check but keep a message all the same.
#include "diag/plain_message.h"

namespace tarnvell {

// Finds the plain English message of a fault, from the most specific source to the most general:
// the fault's own text, then the message of its cause, then this table by its code.
// messageWithHelp() goes through the same search and adds the help. The position in this table is
// the code, so entries must stay in code order with none left out: code 8 reads entry 8, "unknown
// variable name".
static const std::string_view kPlainMessages[kErrorCount] = {
    "general error",                                                      // 0
    "illegal character found",                                            // 1
    "unsupported key function",                                           // 2
    "slash ('?/') not allowed outside of a choice part",                  // 3
    "optional part not terminated",                                       // 4
    "choice part not terminated",                                         // 5
    "event function unknown",                                             // 6
    "a character constant is too long",                                   // 7
    "unknown variable name",                                              // 8
    "wrong definition part name (use 'keywords:' or 'events:' only)",     // 9
    "cannot define more than one event for one item",                     // 10
    "illegal number format; only (+), (-) and 0-9 are allowed",           // 11
    "'(' expected",                                                       // 12
    "')' expected",                                                       // 13
    "'\"' expected",                                                      // 14
    "illegal character after '\\'; use '\\t', '\\n' or '\\\\'",           // 15
    "',' expected",                                                       // 16
    "'=' expected",                                                       // 17
    "duplicate variable defined",                                         // 18
    "name expected",                                                      // 19
    "\"'\" expected",                                                     // 20
    "not a condition character; use '&' (and), '|' (or) or '^' (xor)",  // 21
    "'<' expected",                                                       // 22
    "'>' expected",                                                       // 23
    "misplaced '>': no if statement to end",                              // 24
    "if statement not finished with '>'",                                 // 25
    "choice part not started; use '?(' to start",                         // 26
    "optional part not started; use '?[' to start",                       // 27
    "function not implemented",                                           // 28
};

// Pairs a cause with the words said instead of its code's message. A cause without an entry falls
// back to the message of the code.
struct CauseMessage {
  FaultCause cause;
  std::string_view message;
};

// What a shared message was about, said instead of it.
static const CauseMessage kCauseMessages[] = {
    {FaultCause::TooManyVariables, "too many variables (at most 128)"},
    {FaultCause::PartsTooDeep, "parts nested deeper than 1000"},
    {FaultCause::EndInsideStatement, "the file ends inside a keyword statement"},
    {FaultCause::NotVariableOperator, "not a variable operator"},
    {FaultCause::NotComparisonOperator, "not a comparison operator"},
    {FaultCause::TooManyLinks, "too many links on one pattern item"},
    {FaultCause::UnknownSetting, "unknown name: neither a setting keyword nor a variable"},
};

std::string_view plainMessage(ErrorCode code) {
  // The range is tested before the table is indexed: a code outside it, such as -1, gets the
  // message of err::General.
  if (code < 0 || code >= kErrorCount) return kPlainMessages[err::General];
  return kPlainMessages[code];
}

std::string_view plainMessage(const Fault& fault) {
  // A text that the fault carries itself wins over both tables. The view may point into the fault,
  // so use it only while the fault lives.
  if (!fault.plain.empty()) return fault.plain;
  for (const CauseMessage& entry : kCauseMessages) {
    // The cause is asked before the code: TooManyVariables gives "too many variables (at most
    // 128)" whatever code came with it.
    if (entry.cause == fault.cause) return entry.message;
  }
  return plainMessage(fault.code);
}

std::string messageWithHelp(const Fault& fault) {
  // Copied into a string because the help is appended to it; with no help the message stands
  // alone, without a line end.
  std::string message(plainMessage(fault));
  if (!fault.help.empty()) message += "\nhelp: " + fault.help;
  return message;
}

}  // namespace tarnvell
