// The error catalogue: 29 messages indexed by ErrorCode. No message ends with a full stop;
// the reporters add it.
#pragma once

#include <string_view>

namespace tarnvell {

using ErrorCode = int;

constexpr int kErrorCount = 29;

// Named codes, for the places that raise them.
namespace err {
constexpr ErrorCode General = 0;
constexpr ErrorCode IllegalCharacter = 1;
constexpr ErrorCode UnsupportedKeyFunction = 2;
constexpr ErrorCode SlashOutsideChoice = 3;
constexpr ErrorCode OptionalNotTerminated = 4;
constexpr ErrorCode ChoiceNotTerminated = 5;
constexpr ErrorCode UnknownVariable = 8;
constexpr ErrorCode IllegalNumber = 11;
constexpr ErrorCode OpenParenExpected = 12;
constexpr ErrorCode CloseParenExpected = 13;
constexpr ErrorCode QuoteExpected = 14;
constexpr ErrorCode IllegalEscape = 15;
constexpr ErrorCode CommaExpected = 16;
constexpr ErrorCode EqualsExpected = 17;
constexpr ErrorCode DuplicateVariable = 18;
constexpr ErrorCode NameExpected = 19;
constexpr ErrorCode ApostropheExpected = 20;
constexpr ErrorCode NotConditionCharacter = 21;
constexpr ErrorCode LessExpected = 22;
constexpr ErrorCode MisplacedEndIf = 24;
constexpr ErrorCode IfNotFinished = 25;
constexpr ErrorCode ChoiceNotStarted = 26;
constexpr ErrorCode OptionalNotStarted = 27;
constexpr ErrorCode NotImplemented = 28;
}  // namespace err

// The message of a code, 0..28.
std::string_view errorMessage(ErrorCode code);

}  // namespace tarnvell
