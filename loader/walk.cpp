// The walk over items: each is checked by its one parser and none is built; the first fault
// ends the walk. What the output needs goes into the definition as the walk passes; an item
// that fails leaves no tokens in the outline.
#include "loader/walk.h"

#include <algorithm>
#include <vector>

#include "action/action_compiler.h"
#include "diag/place.h"
#include "loader/resumption.h"
#include "loader/setting_line.h"
#include "pattern/pattern_parser.h"
#include "reader/char_class.h"

namespace tarnvell {

namespace {

// Takes a comment line, which began at `begin`: up to its newline, or to where the input
// ends. Nothing in it is looked at, so only its start need stay held, however long it is.
// Gives where its text ends (its newline, or the end of the input).
std::uint64_t skipCommentLine(LineReader& reader, std::uint64_t begin) {
  static constexpr StopSet kLineEnd{'\n'};
  reader.cutLineFrom(begin, columnAfter);
  reader.skipUntil(kLineEnd);
  std::uint64_t end = reader.position();
  reader.get();
  reader.stopCutting();
  return end;
}

// A statement as an editor lists it: its first line as the file writes it (after the leading
// '.'), without the blanks and carriage returns that end it.
std::string statementName(std::string_view bytes) {
  std::string_view first = bytes.substr(0, bytes.find('\n'));
  while (!first.empty() && (first.back() == ' ' || first.back() == '\t' || first.back() == '\r')) {
    first.remove_suffix(1);
  }
  return std::string(first);
}

}  // namespace

bool Walk::parseItems() {
  ended_ = false;
  while (!reader_.onlyReturnsLeft()) {
    std::uint64_t at = reader_.position();
    if (at >= stopAt_) {
      stoppedAt_ = {at, reader_.line()};
      return true;
    }
    if (leading_ != nullptr && !settingRead_) {
      leading_->push_back({{at, reader_.line()}, definition_.statementCount(), definition_.eventCount});
    }
    // The line before the item stays held too: a Ctrl-Z at the start of a line is reported
    // from the line end before it.
    reader_.holdFrom(reader_.lineStartBefore(at > 0 ? at - 1 : 0));
    if (context_.warnings != nullptr) foundBefore_.warnings = context_.warnings->size();
    if (context_.outline != nullptr) {
      foundBefore_.uses = context_.outline->uses.size();
      foundBefore_.actionTexts = context_.outline->actionTexts.size();
      foundBefore_.tokens = context_.outline->tokens.mark();
    }
    std::int64_t line = reader_.line();
    int c = reader_.get();
    std::uint64_t begin = reader_.position() - 1;
    if (c == '\'') {
      context_.token(TokenKind::Comment, begin, skipCommentLine(reader_, begin));
      record(ItemKind::Comment, begin, line);
    } else if (c == '.') {
      int next = reader_.get();
      if (next == '\'') {
        if (!eventDefinition(line, begin)) return dropTokensOfFailedItem();
      } else {
        reader_.putBack(static_cast<unsigned char>(next));
        if (!statement(line, begin)) return dropTokensOfFailedItem();
      }
    } else if (c != LineReader::kEnd && classify(static_cast<unsigned char>(c)) == CharClass::Word) {
      reader_.putBack(static_cast<unsigned char>(c));
      settingRead_ = true;
      std::string name;
      if (!readSettingLine(definition_, context_, line,
                           context_.outline != nullptr && context_.outlineItems ? &name : nullptr,
                           notes_ != nullptr ? &notes_->declaredAt : nullptr)) {
        return dropTokensOfFailedItem();
      }
      record(ItemKind::Setting, begin, line, std::move(name));
    } else if (c != '\n') {
      context_.raiseAtReader(err::IllegalCharacter, Taken::LastCharacter);
      if (c == ' ' || c == '\t') hintBlank(begin, c == ' ' ? "blank" : "tab");
      return false;
    }
  }
  stoppedAt_ = {reader_.position(), reader_.line()};
  ended_ = true;
  return true;
}

bool Walk::dropTokensOfFailedItem() {
  if (context_.outline != nullptr) context_.outline->tokens.cutBackTo(foundBefore_.tokens);
  return false;
}

void Walk::hintBlank(std::uint64_t at, const std::string& blank) {
  // Only so much of a long line is looked at, as a report shows no more.
  std::uint64_t lineEnd = reader_.lineEndAfter(at, at + LineReader::kLineBound);
  std::string_view rest = reader_.held(at, lineEnd);
  std::size_t blanks = 0;
  while (blanks < rest.size() && (rest[blanks] == ' ' || rest[blanks] == '\t')) ++blanks;
  bool toLineEnd = rest.substr(blanks).empty() || rest.substr(blanks) == "\r";
  std::string& plain = context_.fault->plain;
  if (at == reader_.lineStartBefore(at)) {
    plain = "illegal character found: a line may not begin with a " + blank +
            " (blanks are never skipped at the start of an item)";
  } else if (toLineEnd && reader_.held(at - 1, at) == ".") {
    plain = "illegal character found: the " + blank + " after the event definition's closing '.' "
            "begins no item";
  } else if (toLineEnd && at >= 3 && reader_.held(at - 3, at - 1) == "?.") {
    plain = "illegal character found: one blank may follow a statement's \"?.\", and this " + blank +
            " after it begins no item";
  } else {
    return;
  }
  context_.fixAt(at, blanks, "");
}

namespace {

// Erases the entries from `first` on that `after` picks.
template <class Entry, class After>
void eraseFrom(std::vector<Entry>& entries, std::size_t first, After after) {
  if (first > entries.size()) first = entries.size();
  auto begin = entries.begin() + static_cast<std::ptrdiff_t>(first);
  entries.erase(std::remove_if(begin, entries.end(), after), entries.end());
}

}  // namespace

std::uint64_t Walk::lineEndFrom(std::uint64_t offset, std::int64_t line, std::string* firstWord) {
  constexpr std::uint64_t kBound = LineReader::kLineBound;
  std::uint64_t end = reader_.lineEndAfter(offset, offset + kBound + 1);
  if (firstWord != nullptr) {
    // What tells is the line's first word and the character after it (or a '.' before all).
    firstWord->clear();
    for (char c : reader_.held(offset, end)) {
      if (c == '\r') continue;
      firstWord->push_back(c);
      if (classify(static_cast<unsigned char>(c)) != CharClass::Word) break;
    }
  }
  // Past its first MiB a line is passed over unheld, a MiB at a time.
  while (end > offset + kBound) {
    offset += kBound;
    if (offset > reader_.position()) {
      reader_.skipTo(offset, line);
      reader_.holdFrom(offset);
    }
    end = reader_.lineEndAfter(offset, offset + kBound + 1);
  }
  return end;
}

bool Walk::resumeAfter(const Fault& fault) {
  // What the failed item found after the fault is of a reading that went wrong.
  if (context_.warnings != nullptr) {
    eraseFrom(*context_.warnings, foundBefore_.warnings,
              [&](const Warning& warning) { return warning.place.offset > fault.place.offset; });
  }
  // The lines after the fault's, each held while it is looked at; the reader moves back
  // where an action text ran on past them.
  std::int64_t line = fault.place.line;
  std::uint64_t end = lineEndFrom(fault.place.offset, line);
  std::string bytes;
  for (;;) {
    if (reader_.held(end, end + 1) != "\n") return false;
    std::uint64_t start = end + 1;
    ++line;
    if (start < reader_.position()) {
      reader_.moveBackTo(start, line);
    } else {
      reader_.skipTo(start, line);
    }
    reader_.holdFrom(start);
    end = lineEndFrom(start, line, &bytes);
    if (!resumesAt(bytes, definition_.variables)) continue;
    if (Outline* outline = context_.outline) {
      eraseFrom(outline->uses, foundBefore_.uses,
                [&](const VariableUse& use) { return use.offset >= start; });
      eraseFrom(outline->actionTexts, foundBefore_.actionTexts,
                [&](const TextSpan& text) { return text.begin >= start; });
    }
    return true;
  }
}

// The key, two characters not looked at, then the action text.
bool Walk::eventDefinition(std::int64_t line, std::uint64_t begin) {
  int key = reader_.get();
  std::uint64_t keyOffset = reader_.position() - 1;
  if (key != LineReader::kEnd) context_.token(TokenKind::EventKey, keyOffset, keyOffset + 1);
  reader_.get();
  int passedOver = reader_.get();
  std::uint64_t passedOverAt = reader_.position() - 1;
  if (notes_ != nullptr && key != LineReader::kEnd) {
    // Every key but the first of each is a warning, so every place is needed but 256.
    notes_->eventKeys.push_back(
        {static_cast<unsigned char>(key), line, placeIn(reader_, keyOffset, keyOffset, line)});
  }
  if (!readActions(context_, nullptr, {false, line})) {
    // Actions written right after the key's apostrophe lose their first character.
    // (Not so for a key of several bytes, whose later bytes were taken for the apostrophe.)
    bool lost = passedOver != LineReader::kEnd && passedOver != ' ' && passedOver != '\t' &&
                passedOver != '\n' && (passedOver & 0xC0) != 0x80;
    if (lost && context_.fault->place.line == line) {
      context_.fault->plain.clear();
      context_.fault->fixIts.clear();
      context_.fixAt(passedOverAt, 0, " ");
      context_.noteAt("the character " + shownKey(passedOver) +
                          " after the key's closing apostrophe is passed over unread",
                      passedOverAt, keyOffset, line);
    }
    return false;
  }
  ++definition_.eventCount;
  record(ItemKind::EventDefinition, begin, line, {}, static_cast<unsigned char>(key));
  return true;
}

// The statement up to its top-level "?.", then those two characters and one more, which is
// passed over unseen. Its bytes are kept; its tree is not built here.
bool Walk::statement(std::int64_t line, std::uint64_t begin) {
  int variablesBefore = definition_.variables.count();
  if (!parsePatternPart(context_, nullptr, line)) return false;
  reader_.get();
  reader_.get();
  std::uint64_t end = reader_.position();
  int passedOver = reader_.get();
  if (context_.warnings != nullptr && passedOver != LineReader::kEnd && passedOver != ' ' &&
      passedOver != '\t' && passedOver != '\n') {
    context_.warn("ignored-character",
                  shownKey(passedOver) + " right after the statement's \"?.\" is passed over "
                  "unread; it probably belongs on a line of its own or inside the statement",
                  reader_.position() - 1);
  }
  std::string_view bytes = reader_.held(begin + 1, end);
  definition_.statements.add(bytes, begin, line, variablesBefore);
  if (context_.wantsTokens()) record(ItemKind::Statement, begin, line, statementName(bytes));
  return true;
}

}  // namespace tarnvell
