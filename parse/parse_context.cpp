// The one place where the parsers' faults are made: their classic quote, their place resolved
// from the bytes the reader holds.
#include "parse/parse_context.h"

#include <utility>

#include "diag/character_names.h"
#include "diag/place.h"
#include "diag/plain_message.h"

namespace tarnvell {

namespace {

// The codes whose plain message says what was expected: it says what was found there too.
constexpr ErrorCode kSaysWhatWasFound[] = {
    err::IllegalNumber,  err::OpenParenExpected, err::CloseParenExpected,   err::QuoteExpected,
    err::CommaExpected,  err::EqualsExpected,    err::NameExpected,         err::ApostropheExpected,
    err::NotConditionCharacter, err::LessExpected,
};

std::string plainNamingWhatWasFound(ErrorCode code, const Place& place) {
  std::string found = characterAt(place.sourceLine, place.indexInLine);
  if (code == err::IllegalCharacter) {
    return "illegal character found: " + found + " begins no item (an item begins with a name, "
           "'.' or \"'\")";
  }
  for (ErrorCode each : kSaysWhatWasFound) {
    if (each == code) return std::string(plainMessage(code)) + ", found " + found;
  }
  return {};
}

}  // namespace

Fault& ParseContext::raise(ErrorCode code, FaultCause cause, std::int64_t classicLine,
                           const Quote& quote, std::uint64_t offset, std::uint64_t anchorOffset,
                           std::int64_t anchorLine) {
  Fault& found = fault.emplace();
  found.code = code;
  found.cause = cause;
  found.classicLine = classicLine;
  found.textForm = quote.origin != Quote::Origin::FileLine;
  found.quoted = quote.origin != Quote::Origin::Nothing;
  if (quote.origin == Quote::Origin::FileLine) {
    found.quote = quoteFrom(reader, quote.from, wholeQuotes);
  } else {
    found.quote = quote.text;
  }
  found.place = placeIn(reader, offset, anchorOffset, anchorLine);
  if (cause == FaultCause::None) found.plain = plainNamingWhatWasFound(code, found.place);
  return found;
}

// The value of `taken` is the number of bytes to step back: at position 10, Command gives offset
// 8. The result stops at 0 rather than wrapping round.
Fault& ParseContext::raiseAtReader(ErrorCode code, Taken taken, FaultCause cause) {
  std::uint64_t position = reader.position();
  auto back = static_cast<std::uint64_t>(taken);
  std::uint64_t from = position > back ? position - back : 0;
  return raise(code, cause, reader.line(), Quote::fileLineFrom(from), from, position, reader.lineAtPosition());
}

Warning& ParseContext::warn(std::string_view name, std::string message, std::uint64_t offset) {
  return warnAt(name, std::move(message), offset, reader.position(), reader.lineAtPosition());
}

// `warnings` must not be null here. The reference holds only until the next warning is added,
// which may move the vector's elements.
Warning& ParseContext::warnAt(std::string_view name, std::string message, std::uint64_t offset,
                              std::uint64_t anchorOffset, std::int64_t anchorLine) {
  Warning& found = warnings->emplace_back();
  found.name = std::string(name);
  found.message = std::move(message);
  found.place = placeIn(reader, offset, anchorOffset, anchorLine);
  return found;
}

void ParseContext::warnNamingLine(std::string_view name, std::string before,
                                  std::int64_t namedLine, std::string_view after,
                                  std::uint64_t offset) {
  // Taken before the number is appended, so it is the number's index in the message: after "on
  // line " it is 8.
  std::size_t at = before.size();
  before += std::to_string(namedLine);
  before += after;
  Warning& found = warn(name, std::move(before), offset);
  found.namedLine = namedLine;
  found.namedLineAt = at;
}

}  // namespace tarnvell
