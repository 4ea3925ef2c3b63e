// The keyword statement parser. Text is gathered byte by byte until a command; every command
// first stores the text before it in a node of its own. Choice and optional parts are parsed
// by one nested call each (bounded by kMaxPartDepth); sequences and alternatives are loops.
#include "pattern/pattern_parser.h"

#include <string>

#include "action/action_compiler.h"
#include "diag/report.h"
#include "reader/char_class.h"

namespace tarnvell {

namespace {

// The kind of part, told by its first node: no parent is the statement level.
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

// The cell for "?" and `command`; a character that no row holds is error 2 in every part.
Cell commandCell(unsigned char command, PartKind part) {
  for (const CommandRow& row : kCommands) {
    if (static_cast<unsigned char>(row.command) == command) return row.cells[part];
  }
  return fail(err::UnsupportedKeyFunction);
}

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

class StatementParser {
 public:
  StatementParser(Definition& definition, std::string& gathered)
      : definition_(definition), reader_(definition.reader), gathered_(gathered) {}

  // Parses the part that begins at `first`, nested `depth` parts below the statement level.
  // Returns at the command that closes it (for the statement level: at "?.", given back).
  void parsePart(PatternNode* first, int depth);

 private:
  unsigned char next() { return static_cast<unsigned char>(reader_.get()); }
  [[noreturn]] void failAtCommand(ErrorCode code) {
    reportReaderError(code, reader_.line(), reader_, 2);
  }
  // Leaves the gathered text in a node of its own and returns that node.
  PatternNode* storeText(PatternNode* current);

  Definition& definition_;
  LineReader& reader_;
  // The text since the last command. One buffer serves every depth: a nested part begins
  // only after its caller has stored its text, and the caller starts afresh when it returns.
  std::string& gathered_;
};

PatternNode* StatementParser::storeText(PatternNode* current) {
  if (current->hasText()) {
    current->addLinkKind(SlotKind::Continuation);
    current = current->ensureContinuation(definition_.arena);
  }
  current->setText(definition_.arena, gathered_);
  gathered_.clear();
  return current;
}

PartKind partOf(const PatternNode* first) {
  if (first->parent == nullptr) return StatementLevel;
  return first->linkFromParent() == static_cast<int>(SlotKind::Optional) ? OptionalPart
                                                                         : ChoicePart;
}

void StatementParser::parsePart(PatternNode* first, int depth) {
  const PartKind part = partOf(first);
  PatternNode* current = first;
  gathered_.clear();
  for (;;) {
    unsigned char c = next();
    switch (c) {
      case '?': {
        unsigned char d = next();
        if (d == '?') {
          gathered_.push_back('?');
          continue;
        }
        if (d == '$') {
          gathered_.push_back(static_cast<char>(kWildDollar));
          continue;
        }
        if (d == '*') {
          gathered_.push_back(static_cast<char>(kWildStar));
          continue;
        }
        current = storeText(current);
        if (classify(d) == CharClass::Word) {
          reader_.putBack(d);
          current->addLinkKind(SlotKind::Event);
          readActions(definition_, &current->event);
          continue;
        }
        Cell cell = commandCell(d, part);
        switch (cell.step) {
          case Step::OpenChoice:
          case Step::OpenOptional: {
            if (depth >= kMaxPartDepth) failAtCommand(err::General);
            bool choice = cell.step == Step::OpenChoice;
            current->addLinkKind(choice ? SlotKind::Choice : SlotKind::Optional);
            PatternNode* child = choice ? current->ensureChoice(definition_.arena)
                                        : current->ensureOptional(definition_.arena);
            parsePart(child, depth + 1);
            gathered_.clear();
            continue;
          }
          case Step::NextAlternative:
            current->addLinkKind(SlotKind::Alternative);
            current = current->ensureAlternative(definition_.arena);
            continue;
          case Step::ClosePart:
            return;
          case Step::EndStatement:
            reader_.putBack('.');
            reader_.putBack('?');
            return;
          case Step::Fail:
            failAtCommand(cell.code);
        }
        continue;
      }
      case '.': {
        unsigned char second = next();
        unsigned char third = next();
        if (second == '.' && third == '.') {
          gathered_.push_back(static_cast<char>(kWildDots));
        } else {
          reader_.putBack(third);
          reader_.putBack(second);
          gathered_.push_back('.');
        }
        continue;
      }
      case '\\': {
        unsigned char d = next();
        unsigned char byte = escapedByte(d);
        if (byte == 0) failAtCommand(err::IllegalEscape);
        gathered_.push_back(static_cast<char>(byte));
        continue;
      }
      case kEndOfInput:
        reportReaderError(kEndOfInputError[part], reader_.line(), reader_, 0);
      default:
        gathered_.push_back(static_cast<char>(c));
        reader_.appendUntil(gathered_, kTextStops);
    }
  }
}

}  // namespace

void parsePatternPart(Definition& definition, PatternNode* first, ParseMode) {
  // Kept from statement to statement (one for each thread that reads statements), so that
  // gathering text allocates only when a run is longer than any before; an unusually long
  // one does not keep its memory.
  thread_local std::string gathered;
  constexpr std::size_t kKeptCapacity = 1 << 16;
  StatementParser(definition, gathered).parsePart(first, 0);
  if (gathered.capacity() > kKeptCapacity) std::string().swap(gathered);
}

}  // namespace tarnvell
