// Reading an action text from the definition file: up to the first '.' outside double quotes,
// a backslash taking the next character unseen. Single quotes are not tracked. The compiler's
// places, indexes of the text, are mapped back to the file's bytes, through the carriage
// returns that the reader dropped.
#include <string>

#include "action/action_compiler.h"
#include "reader/char_class.h"
#include "reader/scratch.h"
#include "reader/text_origin.h"

namespace tarnvell {

namespace {

// The end of the input, or a byte of the class that stands for it (255).
bool endsInput(int c) {
  return c == LineReader::kEnd || classify(static_cast<unsigned char>(c)) == CharClass::EndOfInput;
}

// The characters the loop below looks at; runs of all others are taken in one go.
constexpr StopSet kSpecial{'.', '"', '\\', 255};

// The '.' that closed the text begins a line and more follows it on that line: the event's own
// '.' is probably missing, and what follows is read as something else.
void warnIfSwallowing(ParseContext& context, const std::string& text, const ActionOwner& owner) {
  if (text.empty() || text.back() != '\n') return;
  LineReader& reader = context.reader;
  int next = reader.get();
  reader.putBack(static_cast<unsigned char>(next));
  if (next == '\n' || endsInput(next)) return;
  std::string message = "the '.' that begins this line closes the event ";
  message += owner.inStatement ? "of the keyword statement" : "definition";
  message += " begun on line ";
  std::uint64_t at = reader.position() - 1;
  context.warnNamingLine("swallowed-item", std::move(message), owner.line,
                         ", whose own closing '.' is probably missing", at);
  // The event's own '.' belongs at the end of the line before.
  context.fixWarningAt(context.endOfLineBefore(at), 0, ".");
}

}  // namespace

bool readActions(ParseContext& context, EventNode** link, const ActionOwner& owner) {
  LineReader& reader = context.reader;
  ScratchString scratch(ScratchUse::ActionText);
  std::string& text = scratch.text;
  const std::uint64_t start = reader.position();
  bool inQuotes = false;
  bool closedByDot = false;
  // A drawing needs only where the text ends.
  const bool keepText = !context.building() || context.buildActions;
  for (;;) {
    if (keepText) {
      reader.appendUntil(text, kSpecial);
    } else {
      reader.skipUntil(kSpecial);
    }
    int c = reader.get();
    if (endsInput(c)) break;
    if (c == '.' && !inQuotes) {
      closedByDot = true;
      break;
    }
    if (c == '"') inQuotes = !inQuotes;
    text.push_back(static_cast<char>(c));
    if (c == '\\') {
      // Whatever follows is stored unseen, a '.', a double quote or the end of the input
      // included (as the character 255, which the compiler then rejects after the backslash).
      int escaped = reader.get();
      text.push_back(static_cast<char>(escaped));
      if (escaped == LineReader::kEnd) break;
    }
  }
  EventNode* event = nullptr;
  if (context.building()) {
    event = context.arena->make<EventNode>();
    *link = event;
    if (!context.buildActions) return true;
  }
  const bool noting = context.warnings != nullptr || context.outline != nullptr;
  ActionNotes notes;
  ActionFault fault{};
  bool sound = compileActions(event, text, context.variables, context.arena, &fault,
                              noting ? &notes : nullptr);
  TextOrigin origin(reader, start, text.size(), closedByDot ? 1 : 0);
  if (context.outline != nullptr) {
    std::uint64_t end = closedByDot ? reader.position() - 1 : reader.position();
    if (context.outlineItems) context.outline->actionTexts.push_back({start, end});
    for (const ActionNotes::Use& use : notes.uses) {
      std::uint64_t from = origin.offsetOf(use.at);
      context.outline->lastUse[static_cast<std::size_t>(use.variable)] = from;
      if (context.outlineItems) {
        context.outline->uses.push_back({use.variable, from, origin.offsetOf(use.at + use.length) - from});
      }
    }
  }
  if (context.warnings != nullptr) {
    for (std::size_t at : notes.numberless) {
      context.warn("not-a-number",
                   "no digit follows the sign of this variable action, so its number is 0 "
                   "(a digit is probably missing)",
                   origin.offsetOf(at));
    }
    if (closedByDot && sound) warnIfSwallowing(context, text, owner);
  }
  if (sound) return true;
  // Every report about this text carries the line on which its closing '.' stands.
  Quote quote = Quote::nothing();
  if (fault.quote == ActionFault::Quote::Rest) {
    quote = Quote::ofText(fault.at < text.size() ? std::string(text.substr(fault.at)) : std::string());
  } else if (fault.quote == ActionFault::Quote::Name) {
    quote = Quote::ofText(std::string(text.substr(fault.at, fault.length)));
  }
  Fault& raised = context.raise(fault.code, fault.cause, reader.line(), quote,
                                origin.offsetOf(fault.placeAt ? *fault.placeAt : fault.at),
                                reader.position(), reader.lineAtPosition());
  raised.plain = std::move(fault.plain);
  if (fault.fix) {
    std::uint64_t from = origin.offsetOf(fault.fix->at);
    context.fixAt(from, origin.offsetOf(fault.fix->at + fault.fix->length) - from,
                  std::move(fault.fix->replacement));
  }
  if (fault.note) {
    context.noteAt(std::move(fault.note->message), origin.offsetOf(fault.note->at), reader.position(),
                   reader.lineAtPosition());
  }
  if (!closedByDot) {
    context.noteAt("the action text began here, and the file ends before its closing '.'", start,
                   reader.position(), reader.lineAtPosition());
  }
  return false;
}

}  // namespace tarnvell
