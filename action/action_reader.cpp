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

// Takes the action text up to its closing '.' (outside double quotes; true) or the end of the
// input (false); its characters go into `text` when `keep`.
bool gatherActionText(LineReader& reader, std::string& text, bool keep) {
  bool inQuotes = false;
  for (;;) {
    if (keep) {
      reader.appendUntil(text, kSpecial);
    } else {
      reader.skipUntil(kSpecial);
    }
    int c = reader.get();
    if (endsInput(c)) return false;
    if (c == '.' && !inQuotes) return true;
    if (c == '"') inQuotes = !inQuotes;
    text.push_back(static_cast<char>(c));
    if (c == '\\') {
      // Whatever follows is stored unseen, a '.', a double quote or the end of the input
      // included (as the character 255, which the compiler then rejects after the backslash).
      int escaped = reader.get();
      text.push_back(static_cast<char>(escaped));
      if (escaped == LineReader::kEnd) return false;
    }
  }
}

// What the outline and the warnings take from a compiled text that begins at `start`.
void noteActionText(ParseContext& context, const ActionNotes& notes, TextOrigin& origin,
                    std::uint64_t start, bool closedByDot) {
  if (context.outline != nullptr) {
    std::uint64_t end = closedByDot ? context.reader.position() - 1 : context.reader.position();
    if (context.outlineItems) context.outline->actionTexts.push_back({start, end});
    for (const ActionNotes::Read& read : notes.tokens) {
      std::uint64_t from = origin.offsetOf(read.at);
      context.token(read.kind, from, origin.offsetOf(read.at + read.length));
    }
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
  }
}

// The fault that the compiler found in the text that begins at `start`, with its places in the
// file. Every report about the text carries the line on which its closing '.' stands.
bool raiseActionFault(ParseContext& context, ActionFault& fault, const std::string& text,
                      TextOrigin& origin, std::uint64_t start, bool closedByDot) {
  LineReader& reader = context.reader;
  Quote quote = Quote::nothing();
  if (fault.quote == ActionFault::Quote::Rest) {
    quote = Quote::ofText(fault.at < text.size() ? text.substr(fault.at) : std::string());
  } else if (fault.quote == ActionFault::Quote::Name) {
    quote = Quote::ofText(text.substr(fault.at, fault.length));
  }
  // A fault at the end of a text that the end of the input closed stands where the text's
  // last line ends, not on the empty line after it.
  std::size_t placeAt = fault.placeAt ? *fault.placeAt : fault.at;
  if (!closedByDot && fault.quote == ActionFault::Quote::Nothing) {
    while (placeAt > 0 && (text[placeAt - 1] == '\n' || text[placeAt - 1] == '\r')) --placeAt;
  }
  Fault& raised = context.raise(fault.code, fault.cause, reader.line(), quote, origin.offsetOf(placeAt),
                                reader.position(), reader.lineAtPosition());
  if (!fault.plain.empty()) raised.plain = std::move(fault.plain);
  if (fault.fix) {
    // So does a fix-it there: what it puts in goes before the line end.
    if (!closedByDot && fault.fix->at == text.size() && fault.fix->length == 0) fault.fix->at = placeAt;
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

}  // namespace

bool readActions(ParseContext& context, EventNode** link, const ActionOwner& owner,
                 bool* ranToEnd) {
  LineReader& reader = context.reader;
  ScratchString scratch(ScratchUse::ActionText);
  std::string& text = scratch.text;
  const std::uint64_t start = reader.position();
  // A drawing needs only where the text ends.
  const bool closedByDot = gatherActionText(reader, text, !context.building() || context.buildActions);
  if (ranToEnd != nullptr) *ranToEnd = !closedByDot;
  EventNode* event = nullptr;
  if (context.building()) {
    event = context.arena->make<EventNode>();
    *link = event;
    if (!context.buildActions) return true;
  }
  const bool noting = context.warnings != nullptr || context.outline != nullptr;
  ActionNotes notes;
  notes.wantsTokens = context.wantsTokens();
  ActionFault fault{};
  bool sound = compileActions(event, text, context.variables, context.arena, &fault,
                              noting ? &notes : nullptr);
  TextOrigin origin(reader, start, text.size(), closedByDot ? 1 : 0);
  if (noting) noteActionText(context, notes, origin, start, closedByDot);
  if (sound) {
    if (closedByDot && context.warnings != nullptr) warnIfSwallowing(context, text, owner);
    return true;
  }
  return raiseActionFault(context, fault, text, origin, start, closedByDot);
}

}  // namespace tarnvell
