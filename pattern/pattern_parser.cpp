// The keyword statement parser. Text is gathered byte by byte until a command; every command
// first stores the text before it in a node of its own (when building: checking alone walks
// the same steps and keeps only what each node would know). Choice and optional parts are parsed
// by one nested call each (bounded by kMaxPartDepth); sequences and alternatives are loops.
// The tokens an outline asks for are noted on the same steps, in a second instance of the
// parser, so that a check without them runs the code it ran before.
#include "pattern/pattern_parser.h"

#include <string>
#include <vector>

#include "action/action_compiler.h"
#include "diag/character_names.h"
#include "pattern/tree_log.h"
#include "reader/char_class.h"
#include "reader/scratch.h"

namespace tarnvell {

namespace {

// The kinds of part, each with its own row of commands.
enum PartKind { StatementLevel = 0, OptionalPart = 1, ChoicePart = 2 };

enum class Step { OpenChoice, OpenOptional, NextAlternative, ClosePart, EndStatement, Fail };

struct Cell {
  Step step;
  ErrorCode code = err::General;  // for Fail
};

struct CommandRow {
  char command;
  Cell cells[3];  // by PartKind
};

constexpr Cell fail(ErrorCode code) { return {Step::Fail, code}; }

// What "?" and a command character do in each kind of part.
constexpr CommandRow kCommands[] = {
    //      statement level                 optional part                  choice part
    {'(', {{Step::OpenChoice},             {Step::OpenChoice},            {Step::OpenChoice}}},
    {'[', {{Step::OpenOptional},           {Step::OpenOptional},          {Step::OpenOptional}}},
    {'/', {fail(err::SlashOutsideChoice),  fail(err::SlashOutsideChoice), {Step::NextAlternative}}},
    {')', {fail(err::ChoiceNotStarted),    fail(err::ChoiceNotStarted),   {Step::ClosePart}}},
    {']', {fail(err::OptionalNotStarted),  {Step::ClosePart},             fail(err::ChoiceNotTerminated)}},
    {'<', {fail(err::NotImplemented),      fail(err::NotImplemented),     fail(err::UnsupportedKeyFunction)}},
    {'>', {fail(err::NotImplemented),      fail(err::NotImplemented),     fail(err::UnsupportedKeyFunction)}},
    {'.', {{Step::EndStatement},           fail(err::OptionalNotTerminated), fail(err::ChoiceNotTerminated)}},
};

// The rows by command character, every byte with a cell: a character that no row holds is
// error 2 in every part.
struct CommandTable {
  Cell cells[256][3];
  constexpr CommandTable() : cells{} {
    for (auto& byCharacter : cells) {
      for (Cell& cell : byCharacter) cell = fail(err::UnsupportedKeyFunction);
    }
    for (const CommandRow& row : kCommands) {
      for (int part = 0; part < 3; ++part) cells[static_cast<unsigned char>(row.command)][part] = row.cells[part];
    }
  }
};
constexpr CommandTable kCommandTable;

// The cell for "?" and `command`.
Cell commandCell(unsigned char command, PartKind part) { return kCommandTable.cells[command][part]; }

// What an escape "\x" adds to the text; 0 for a character that no escape holds.
unsigned char escapedByte(unsigned char c) {
  switch (c) {
    case '"': return '"';
    case '\'': return '\'';
    case '\\': return '\\';
    case 'n': return '\n';
    case 't': return '\t';
    default: return 0;
  }
}

// The end of the input met where text is gathered, by the part it stands in.
constexpr ErrorCode kEndOfInputError[3] = {err::General, err::OptionalNotTerminated,
                                           err::ChoiceNotTerminated};

constexpr unsigned char kEndOfInput = 255;

// The characters that end a run of plain text: everything else is gathered as it stands.
constexpr StopSet kTextStops{'?', '.', '\\', kEndOfInput};

// The node that receives the next stored text, and what the parser knows of it when it builds
// nothing: whether it holds text, and how many link kinds it has recorded.
struct Current {
  PatternNode* node;  // null when nothing is built
  bool hasText = false;
  int links = 0;
};

// Compiled with tokens for an editor's outline or without, and with the steps that build the
// tree kept for its drawing or without, so that a check that wants neither pays nothing for
// them.
template <bool kTokens, bool kSteps>
class StatementParser {
 public:
  StatementParser(ParseContext& context, std::string& gathered, std::int64_t statementLine,
                  TreeSteps* steps)
      : context_(context), reader_(context.reader), gathered_(gathered), steps_(steps),
        statementLine_(statementLine),
        statementBegin_(context.reader.position() > 0 ? context.reader.position() - 1 : 0) {}

  // Parses a part of this kind that begins at `first` (null when nothing is built), nested
  // `depth` parts below the statement level. Returns at the command that closes it (for the
  // statement level: at "?.", given back); false at a fault.
  bool parsePart(PatternNode* first, PartKind part, int depth);

 private:
  // What the parse of a part does after a command: reads on, returns (the part is done), or
  // returns false (a fault).
  enum class Next : std::uint8_t { Read, Done, Failed };
  // After '?': a literal '?', a wildcard, an event, or a command of the parts. It and dot()
  // are inlined into the loop of parsePart, which runs once a run of text.
  [[gnu::always_inline]] inline Next command(Current& current, PartKind part, int depth);
  // A command that opens a part (parsed here, nested), begins the next alternative or closes
  // the part or the statement; anything else there is a fault.
  Next partCommand(Current& current, PartKind part, int depth, unsigned char d, std::uint64_t questionAt);
  // After '.': the wildcard "..." or a '.' of the text.
  [[gnu::always_inline]] inline void dot();

  unsigned char next() { return static_cast<unsigned char>(reader_.get()); }
  // Tokens, when they are wanted: a run of text goes on (or begins) with the character just
  // taken; a token that is not text ends the run before it. Nothing is looked at otherwise.
  void textGoesOn() {
    if constexpr (kTokens) {
      if (textFrom_ == kNoText) textFrom_ = reader_.position() - 1;
    }
  }
  void textGoesOn(std::uint64_t at) {
    if constexpr (kTokens) {
      if (textFrom_ == kNoText) textFrom_ = at;
    }
  }
  // The offset of the character just taken, when tokens are wanted.
  std::uint64_t justTaken() const { return kTokens ? reader_.position() - 1 : 0; }
  void tokenAfterText(TokenKind kind, std::uint64_t begin, std::uint64_t end) {
    if constexpr (kTokens) noteTokenAfterText(kind, begin, end);
  }
  [[gnu::noinline, gnu::cold]] void noteTokenAfterText(TokenKind kind, std::uint64_t begin, std::uint64_t end) {
    if (textFrom_ != kNoText) context_.token(TokenKind::Text, textFrom_, begin);
    textFrom_ = kNoText;
    context_.token(kind, begin, end);
  }
  bool failAtCommand(ErrorCode code, FaultCause cause = FaultCause::None) {
    context_.raiseAtReader(code, Taken::Command, cause);
    return false;
  }
  // The fault just recorded is about the innermost part, left open: a note where it began.
  void noteOpenPart();
  // At the end of the input inside the statement: the note, and the fix-it that closes every
  // part still open and the statement, after the last line that holds anything.
  [[gnu::noinline, gnu::cold]] bool failAtEnd(PartKind part);
  // A "?." or "?]" that finds a part open: the note, and the fix-it that closes the part first
  // (or, for a "?]" that closes no optional part, writes "?)" in its place).
  [[gnu::noinline, gnu::cold]] bool failOpenAtCommand(ErrorCode code, unsigned char command);
  // A "?)" inside an optional part: that part is closed with "?]", first when a choice part
  // around it is what the "?)" closes, or instead.
  [[gnu::noinline, gnu::cold]] void failChoiceCloserInOptional();
  // The unsupported command just recorded: what may follow '?'.
  [[gnu::noinline, gnu::cold]] void explainCommand();
  // The event's actions that begin at `begin` have just failed right after their first name,
  // which is no function: the name probably meant a literal "?" and text.
  [[gnu::noinline, gnu::cold]] void explainEventName(std::uint64_t begin);
  // Whether the character before `at` is a plain ')' or ']' meant to close the innermost part.
  bool closesWithoutCommand(std::uint64_t at);
  // Leaves the gathered text in a node of its own; false when the node has no room for the link.
  bool storeText(Current& current);
  // Records a link kind on the node; a node with no free entry left is error 0.
  bool recordLink(Current& current, SlotKind kind);
  [[gnu::noinline, gnu::cold]] bool failTooManyLinks();
  // A fresh node on the current node's link of this kind (none when nothing is built).
  PatternNode* linked(const Current& current, SlotKind kind);
  // A '.' of the text that begins a line: the statement's "?." was probably written ".", and
  // the next statement was taken into this one.
  [[gnu::noinline, gnu::cold]] void warnSwallowed(std::uint64_t at);

  ParseContext& context_;
  LineReader& reader_;
  // The text since the last command. One buffer serves every depth: a nested part begins
  // only after its caller has stored its text, and the caller starts afresh when it returns.
  std::string& gathered_;
  TreeSteps* steps_;  // where the building steps go; none: they are not kept
  std::int64_t statementLine_;
  std::uint64_t statementBegin_;  // the statement's leading '.'
  // The parts now open, outermost first, and where each began (the "?" of "?(" or "?[").
  struct OpenPart {
    PartKind kind;
    std::uint64_t at;
  };
  std::vector<OpenPart> open_;
  unsigned char previous_ = 0;  // the character read before the current one
  // Whether the last event's text was closed by the end of the input, not by a '.' of its own.
  bool eventRanToEnd_ = false;
  static constexpr std::uint64_t kNoText = ~std::uint64_t{0};
  std::uint64_t textFrom_ = kNoText;  // where the run of text now read began
};

// A node records at most five link kinds; a sixth finds no free entry and is a fault.
template <bool kTokens, bool kSteps>
bool StatementParser<kTokens, kSteps>::recordLink(Current& current, SlotKind kind) {
  bool recorded = current.node != nullptr ? current.node->addLinkKind(kind) : current.links < 5;
  if (recorded) {
    ++current.links;
    return true;
  }
  return failTooManyLinks();
}

template <bool kTokens, bool kSteps>
bool StatementParser<kTokens, kSteps>::failTooManyLinks() {
  std::uint64_t at = reader_.position();
  context_.raise(err::General, FaultCause::TooManyLinks, 0, Quote::nothing(), at, at, reader_.lineAtPosition());
  return false;
}

template <bool kTokens, bool kSteps>
PatternNode* StatementParser<kTokens, kSteps>::linked(const Current& current, SlotKind kind) {
  if (current.node == nullptr) return nullptr;
  Arena& arena = *context_.arena;
  switch (kind) {
    case SlotKind::Continuation: return current.node->ensureContinuation(arena);
    case SlotKind::Alternative: return current.node->ensureAlternative(arena);
    case SlotKind::Choice: return current.node->ensureChoice(arena);
    default: return current.node->ensureOptional(arena);
  }
}

template <bool kTokens, bool kSteps>
bool StatementParser<kTokens, kSteps>::storeText(Current& current) {
  if (current.hasText) {
    if (!recordLink(current, SlotKind::Continuation)) return false;
    current = {linked(current, SlotKind::Continuation)};
  }
  if (current.node != nullptr) current.node->setText(*context_.arena, gathered_);
  if constexpr (kSteps) steps_->text(gathered_);
  current.hasText = true;
  gathered_.clear();
  return true;
}

template <bool kTokens, bool kSteps>
void StatementParser<kTokens, kSteps>::noteOpenPart() {
  const OpenPart& innermost = open_.back();
  context_.noteAt(innermost.kind == ChoicePart ? "the choice part began here" : "the optional part began here",
                  innermost.at, statementBegin_, statementLine_);
}

std::string closingOf(PartKind kind) { return kind == ChoicePart ? "?)" : "?]"; }

// A plain closer stands for the command where the text of the part ends in it.
template <bool kTokens, bool kSteps>
bool StatementParser<kTokens, kSteps>::closesWithoutCommand(std::uint64_t at) {
  if (open_.empty() || eventRanToEnd_ || at < statementBegin_ + 2 || at - 1 <= open_.back().at + 1) return false;
  return reader_.held(at - 1, at) == closingOf(open_.back().kind).substr(1);
}

template <bool kTokens, bool kSteps>
bool StatementParser<kTokens, kSteps>::failAtEnd(PartKind part) {
  context_.raiseAtReader(kEndOfInputError[part], Taken::Nothing,
                         part == StatementLevel ? FaultCause::EndInsideStatement : FaultCause::None);
  std::uint64_t end = reader_.position();
  while (end > statementBegin_ + 1) {
    std::string_view last = reader_.held(end - 1, end);
    if (last != "\n" && last != "\r") break;
    --end;
  }
  Fault& fault = *context_.fault;
  std::string_view start = reader_.held(statementBegin_ + 1, statementBegin_ + 3);
  auto key = static_cast<unsigned char>(start.empty() ? 0 : start[0]);
  bool keyLike = start.size() == 2 && (start[1] == ' ' || start[1] == '\t') && key > ' ' && key < 0x7F &&
                 classify(key) != CharClass::Word && key != '\'' && key != '?' && key != '.';
  if (keyLike) {
    // ".{ put(...)." : an event definition whose key lost its apostrophes.
    fault.place = placeIn(reader_, statementBegin_ + 1, statementBegin_, statementLine_);
    std::string shown(1, static_cast<char>(key));
    fault.plain = "the file ends inside the keyword statement that '." + shown + "' begins: an event "
                  "definition's key stands between apostrophes (.'" + shown + "')";
    context_.fixAt(statementBegin_ + 1, 1, "'" + shown + "'");
  } else {
    // The fault stands where the statement's closing commands are missing.
    fault.place = placeIn(reader_, end, statementBegin_, statementLine_);
    // An event whose text the end of the input closed needs its own '.' first, or the closing
    // commands would be read as more of its actions.
    std::string closing = eventRanToEnd_ && previous_ == '.' ? "." : "";
    for (auto each = open_.rbegin(); each != open_.rend(); ++each) closing += closingOf(each->kind);
    if (closing.empty() || !closesWithoutCommand(end)) {
      context_.fixAt(end, 0, closing + "?.");
    } else {
      // A plain ')' or ']' that was meant to close the part: the fault stands at it.
      fault.place = placeIn(reader_, end - 1, statementBegin_, statementLine_);
      context_.fixAt(end - 1, 1, closing + "?.");
    }
  }
  if (part != StatementLevel) noteOpenPart();
  context_.noteAt("the keyword statement began here", statementBegin_, statementBegin_, statementLine_);
  return false;
}

template <bool kTokens, bool kSteps>
bool StatementParser<kTokens, kSteps>::failOpenAtCommand(ErrorCode code, unsigned char command) {
  failAtCommand(code);
  std::uint64_t at = reader_.position() - 2;
  bool inOptional = false;
  for (const OpenPart& part : open_) inOptional = inOptional || part.kind == OptionalPart;
  if (command == ']' && !inOptional) {
    context_.fixAt(at, 2, "?)");
  } else if (closesWithoutCommand(at)) {
    // The fault stands at the plain ')' or ']' that the fix-it replaces.
    context_.fault->place = placeIn(reader_, at - 1, statementBegin_, statementLine_);
    context_.fixAt(at - 1, 1, closingOf(open_.back().kind));
  } else {
    context_.fixAt(at, 0, closingOf(open_.back().kind));
  }
  noteOpenPart();
  return false;
}

template <bool kTokens, bool kSteps>
void StatementParser<kTokens, kSteps>::failChoiceCloserInOptional() {
  failAtCommand(err::ChoiceNotStarted);
  std::uint64_t at = reader_.position() - 2;
  bool choiceAround = false;
  for (const OpenPart& open : open_) choiceAround = choiceAround || open.kind == ChoicePart;
  Fault& fault = *context_.fault;
  if (choiceAround) {
    fault.plain = "optional part not terminated: this \"?)\" closes the choice part around it, and "
                  "the optional part inside is still open (it is closed with \"?]\")";
    context_.fixAt(at, 0, "?]");
  } else {
    fault.plain = "no choice part to close: the part open here is an optional part, which is closed "
                  "with \"?]\", not \"?)\"";
    context_.fixAt(at, 2, "?]");
  }
  noteOpenPart();
}

template <bool kTokens, bool kSteps>
void StatementParser<kTokens, kSteps>::explainCommand() {
  Fault& fault = *context_.fault;
  fault.plain = "unsupported key function: '?' followed by " +
                characterAt(fault.place.sourceLine, fault.place.indexInLine + 1) +
                "; after '?' may stand '(' or '[' (a part begins), '/' (the next alternative), "
                "')' or ']' (a part ends), '.' (the statement ends), '$' or '*' (a wildcard), a "
                "name (an event's actions) or '?' (a literal '?' is written \"??\")";
}

template <bool kTokens, bool kSteps>
void StatementParser<kTokens, kSteps>::explainEventName(std::uint64_t begin) {
  Fault& fault = *context_.fault;
  if (fault.code != err::OpenParenExpected || fault.cause != FaultCause::None) return;
  std::string_view read = reader_.held(begin, fault.place.offset);
  std::size_t end = 0;
  while (end < read.size() && classify(static_cast<unsigned char>(read[end])) == CharClass::Word) ++end;
  for (std::size_t p = end; p < read.size(); ++p) {
    if (read[p] != ' ' && read[p] != '\t') return;
  }
  std::string name(read.substr(0, end));
  if (name.empty() || actionFunction(name) != nullptr) return;
  fault.place = placeIn(reader_, begin - 1, reader_.position(), reader_.lineAtPosition());
  fault.plain = "'?" + name + "' begins an event, and '" + name +
                "' is no variable and no function; a literal '?' in the text is written \"??\"";
  context_.fixAt(begin - 1, 0, "?");
}

template <bool kTokens, bool kSteps>
void StatementParser<kTokens, kSteps>::warnSwallowed(std::uint64_t at) {
  context_.warnNamingLine("swallowed-item", "a line of this keyword statement (begun on line ",
                          statementLine_,
                          ") begins with '.': its \"?.\" was probably written \".\", and the "
                          "next statement was taken into it",
                          at);
  // At the statement's own level, the line before ends the statement once it ends in "?.".
  if (!open_.empty()) return;
  std::uint64_t end = context_.endOfLineBefore(at);
  if (end > statementBegin_ + 1 && reader_.held(end - 1, end) == ".") {
    context_.fixWarningAt(end - 1, 0, "?");
  } else {
    context_.fixWarningAt(end, 0, "?.");
  }
}

template <bool kTokens, bool kSteps>
typename StatementParser<kTokens, kSteps>::Next StatementParser<kTokens, kSteps>::command(Current& current, PartKind part, int depth) {
  std::uint64_t questionAt = justTaken();
  unsigned char d = next();
  previous_ = d;
  if (d == '?') {
    gathered_.push_back('?');
    tokenAfterText(TokenKind::Escape, questionAt, reader_.position());
    return Next::Read;
  }
  if (d == '$') {
    gathered_.push_back(static_cast<char>(kWildDollar));
    tokenAfterText(TokenKind::Wildcard, questionAt, reader_.position());
    return Next::Read;
  }
  if (d == '*') {
    gathered_.push_back(static_cast<char>(kWildStar));
    tokenAfterText(TokenKind::Wildcard, questionAt, reader_.position());
    return Next::Read;
  }
  if (!storeText(current)) return Next::Failed;
  if (classify(d) == CharClass::Word) {
    tokenAfterText(TokenKind::Link, questionAt, questionAt + 1);
    reader_.putBack(d);
    if (!recordLink(current, SlotKind::Event)) return Next::Failed;
    if constexpr (kSteps) steps_->step(TreeStep::Event);
    EventNode** event = current.node != nullptr ? &current.node->event : nullptr;
    std::uint64_t actionsBegin = reader_.position();
    if (!readActions(context_, event, {true, statementLine_}, &eventRanToEnd_)) {
      explainEventName(actionsBegin);
      return Next::Failed;
    }
    previous_ = '.';
    return Next::Read;
  }
  return partCommand(current, part, depth, d, questionAt);
}

template <bool kTokens, bool kSteps>
typename StatementParser<kTokens, kSteps>::Next StatementParser<kTokens, kSteps>::partCommand(Current& current, PartKind part, int depth,
                                                   unsigned char d, std::uint64_t questionAt) {
  Cell cell = commandCell(d, part);
  if (cell.step != Step::Fail) tokenAfterText(TokenKind::PartBracket, questionAt, reader_.position());
  switch (cell.step) {
    case Step::OpenChoice:
    case Step::OpenOptional: {
      if (depth >= kMaxPartDepth) {
        failAtCommand(err::General, FaultCause::PartsTooDeep);
        return Next::Failed;
      }
      bool choice = cell.step == Step::OpenChoice;
      SlotKind kind = choice ? SlotKind::Choice : SlotKind::Optional;
      if (!recordLink(current, kind)) return Next::Failed;
      if constexpr (kSteps) steps_->step(choice ? TreeStep::Choice : TreeStep::Optional);
      open_.push_back({choice ? ChoicePart : OptionalPart, reader_.position() - 2});
      if (!parsePart(linked(current, kind), choice ? ChoicePart : OptionalPart, depth + 1)) {
        return Next::Failed;
      }
      open_.pop_back();
      if constexpr (kSteps) steps_->step(TreeStep::Close);
      gathered_.clear();
      return Next::Read;
    }
    case Step::NextAlternative:
      if (!recordLink(current, SlotKind::Alternative)) return Next::Failed;
      if constexpr (kSteps) steps_->step(TreeStep::Alternative);
      current = {linked(current, SlotKind::Alternative)};
      return Next::Read;
    case Step::ClosePart:
      return Next::Done;
    case Step::EndStatement:
      reader_.putBack('.');
      reader_.putBack('?');
      return Next::Done;
    case Step::Fail:
      if (part != StatementLevel && (cell.code == err::OptionalNotTerminated ||
                                     cell.code == err::ChoiceNotTerminated)) {
        failOpenAtCommand(cell.code, d);
      } else if (cell.code == err::ChoiceNotStarted && part == OptionalPart) {
        failChoiceCloserInOptional();
      } else {
        failAtCommand(cell.code);
        if (cell.code == err::UnsupportedKeyFunction) explainCommand();
      }
      return Next::Failed;
  }
  return Next::Read;
}

template <bool kTokens, bool kSteps>
void StatementParser<kTokens, kSteps>::dot() {
  std::uint64_t at = reader_.position() - 1;
  unsigned char second = next();
  unsigned char third = next();
  if (second == '.' && third == '.') {
    gathered_.push_back(static_cast<char>(kWildDots));
    tokenAfterText(TokenKind::Wildcard, at, reader_.position());
  } else {
    textGoesOn(at);
    reader_.putBack(third);
    reader_.putBack(second);
    if (previous_ == '\n' && context_.warnings != nullptr) warnSwallowed(at);
    gathered_.push_back('.');
  }
  previous_ = '.';
}

template <bool kTokens, bool kSteps>
bool StatementParser<kTokens, kSteps>::parsePart(PatternNode* first, PartKind part, int depth) {
  Current current{first};
  gathered_.clear();
  for (;;) {
    unsigned char c = next();
    switch (c) {
      case '?': {
        Next after = command(current, part, depth);
        if (after == Next::Read) continue;
        return after == Next::Done;
      }
      case '.':
        dot();
        continue;
      case '\\': {
        std::uint64_t at = justTaken();
        unsigned char d = next();
        unsigned char byte = escapedByte(d);
        if (byte == 0) return failAtCommand(err::IllegalEscape);
        previous_ = 0;
        gathered_.push_back(static_cast<char>(byte));
        tokenAfterText(TokenKind::Escape, at, reader_.position());
        continue;
      }
      case kEndOfInput:
        return failAtEnd(part);
      default:
        textGoesOn();
        // Checking alone keeps no text: only the run's last character matters.
        if (kSteps || context_.building()) {
          gathered_.push_back(static_cast<char>(c));
          reader_.appendUntil(gathered_, kTextStops);
          previous_ = static_cast<unsigned char>(gathered_.back());
        } else {
          reader_.skipUntil(kTextStops);
          previous_ = reader_.lastTaken();
        }
    }
  }
}

}  // namespace

bool parsePatternPart(ParseContext& context, PatternNode* first, std::int64_t statementLine,
                      TreeSteps* steps) {
  ScratchString gathered(ScratchUse::PatternText);
  std::string& text = gathered.text;
  if (steps != nullptr) {
    if (context.wantsTokens()) {
      return StatementParser<true, true>(context, text, statementLine, steps).parsePart(first, StatementLevel, 0);
    }
    return StatementParser<false, true>(context, text, statementLine, steps).parsePart(first, StatementLevel, 0);
  }
  if (context.wantsTokens()) {
    return StatementParser<true, false>(context, text, statementLine, steps).parsePart(first, StatementLevel, 0);
  }
  return StatementParser<false, false>(context, text, statementLine, steps).parsePart(first, StatementLevel, 0);
}

}  // namespace tarnvell
