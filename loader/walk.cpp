// The walk over items: each is checked by its one parser and none is built; the first fault
// ends the walk. What the output needs goes into the definition as the walk passes; an item
// that fails leaves no tokens in the outline.
#include "loader/walk.h"

#include <algorithm>
#include <vector>

#include "action/action_compiler.h"
#include "console/utf8_text.h"
#include "diag/character_names.h"
#include "diag/place.h"
#include "loader/resumption.h"
#include "loader/setting_line.h"
#include "loader/undeclared_names.h"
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
// '.'), without the blanks that end it. An editor's line ends at a carriage return too, alone
// or before a line feed.
std::string statementName(std::string_view bytes) {
  std::string_view first = bytes.substr(0, bytes.find_first_of("\r\n"));
  while (!first.empty() && (first.back() == ' ' || first.back() == '\t')) {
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
    itemBegin_ = begin;
    eventTextEnd_ = 0;
    if (c == '\'') {
      context_.token(TokenKind::Comment, begin, skipCommentLine(reader_, begin));
      record(ItemKind::Comment, begin, line);
    } else if (c == '.') {
      int next = reader_.get();
      if (next == '\'') {
        if (!eventDefinition(line, begin)) return failedItem(line);
      } else {
        reader_.putBack(static_cast<unsigned char>(next));
        if (!statement(line, begin)) return failedItem(line);
      }
    } else if (c != LineReader::kEnd && classify(static_cast<unsigned char>(c)) == CharClass::Word) {
      reader_.putBack(static_cast<unsigned char>(c));
      settingRead_ = true;
      std::string name;
      bool sound = readSettingLine(definition_, context_, line, &name,
                                   notes_ != nullptr ? &notes_->declaredAt : &declaredAt_);
      if (name == "vars") noteVarsLine(begin, line);
      if (!sound) return dropTokensOfFailedItem();
      record(ItemKind::Setting, begin, line, std::move(name));
    } else if (c != '\n') {
      context_.raiseAtReader(err::IllegalCharacter, Taken::LastCharacter);
      if (c == ' ' || c == '\t') hintBlank(begin, c == ' ' ? "blank" : "tab");
      if (c == LineReader::kEnd) hintCtrlZ(at, line);
      hintLineStart(at);
      if (at == 0 && reader_.held(0, 3) == "\xEF\xBB\xBF") {
        context_.fault->plain = "illegal character found: U+FEFF BYTE ORDER MARK at the start of the "
                                "file, which begins no item (save the file without it)";
        context_.fixAt(0, 3, "");
      }
      return false;
    }
  }
  stoppedAt_ = {reader_.position(), reader_.line()};
  ended_ = true;
  return true;
}

bool Walk::failedItem(std::int64_t line) {
  dropTokensOfFailedItem();
  if (context_.fault->cause == FaultCause::UndeclaredVariable) {
    helpDeclare(*context_.fault, varsLineEnds_, itemBegin_, line);
  }
  return false;
}

void Walk::takeVarsLineEnds(const std::vector<Place>& ends, std::uint64_t from, std::int64_t lineShift) {
  for (const Place& end : ends) {
    if (end.offset < from) continue;
    varsLineEnds_.push_back(end);
    varsLineEnds_.back().line += lineShift;
  }
}

void Walk::noteVarsLine(std::uint64_t begin, std::int64_t line) {
  std::uint64_t end = reader_.position();
  if (end > begin && reader_.held(end - 1, end) == "\n") --end;
  if (end > begin && reader_.held(end - 1, end) == "\r") --end;
  varsLineEnds_.push_back(placeIn(reader_, end, end, line));
}

void Walk::hintCtrlZ(std::uint64_t at, std::int64_t line) {
  if (reader_.held(at, at + 1) != "\x1A") return;
  Fault& fault = *context_.fault;
  if (at > 0 && reader_.held(at - 1, at) != "\n") {
    // Inside a line, after a comment or a setting line that it ended: placed where it was.
    fault.plain = "illegal character found: a Ctrl-Z (0x1A) after this character, an old "
                  "end-of-file mark, which begins no item and ends the reading";
    return;
  }
  // Placed by hand: what follows the Ctrl-Z is not read (a read may fail there).
  fault.place.offset = at;
  fault.place.line = line;
  fault.place.column = 1;
  fault.place.sourceLine = "\x1A";
  fault.place.indexInLine = 0;
  fault.plain = "illegal character found: Ctrl-Z (0x1A), an old end-of-file mark, which begins no item "
                "and ends the reading";
  context_.fixAt(at, 1, "");
}

void Walk::hintLineStart(std::uint64_t at) {
  if (at != reader_.lineStartBefore(at)) return;
  std::string_view start = reader_.held(at, at + 3);
  // A comment written as in other languages: the apostrophe that begins a comment line goes
  // before it.
  if (start.substr(0, 1) == "#" || start.substr(0, 2) == "//" || start.substr(0, 1) == ";") {
    context_.fault->plain += "; a comment line begins with \"'\"";
    context_.fixAt(at, 0, "'");
    return;
  }
  // A character that shows nothing (or only a blank) at the start of a line goes.
  if (std::size_t invisible = invisibleAt(reader_.held(at, at + 3), 0); invisible > 0) {
    context_.fixAt(at, invisible, "");
  }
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
  // A comment after the blanks: it may follow the '.' directly.
  bool toComment = !toLineEnd && rest[blanks] == '\'';
  std::string& plain = context_.fault->plain;
  if (at == reader_.lineStartBefore(at)) {
    plain = "illegal character found: a line may not begin with a " + blank +
            " (blanks are never skipped at the start of an item)";
  } else if ((toLineEnd || toComment) && reader_.held(at - 1, at) == ".") {
    plain = "illegal character found: the " + blank + " after the event definition's closing '.' "
            "begins no item";
    if (toComment) plain += " (a comment follows the '.' directly)";
  } else if ((toLineEnd || toComment) && at >= 3 && reader_.held(at - 3, at - 1) == "?.") {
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
  // The reading goes on as if the fault were mended: after the closing '.' of an event
  // definition whose action text failed (at that '.' when it begins a line: the text probably
  // ran on over a line of its own), or after the line where the first fix-it goes when that
  // lies before the fault's, or else after the fault's line.
  std::int64_t line = fault.place.line;
  std::uint64_t end = lineEndFrom(fault.place.offset, line);
  if (eventTextEnd_ != 0) {
    std::uint64_t dot = eventTextEnd_ - 1;
    if (dot > 0 && reader_.held(dot - 1, dot) == "\n") {
      end = dot - 1;
      line = eventTextEndLine_ - 1;
    } else {
      end = reader_.lineEndAfter(dot);
      line = eventTextEndLine_;
    }
  } else if (!fault.fixIts.empty()) {
    const FixIt& first = fault.fixIts.front();
    if (first.offset >= itemBegin_ && first.offset < reader_.lineStartBefore(fault.place.offset)) {
      end = reader_.lineEndAfter(first.offset);
      line = first.line != 0 ? first.line : fault.place.line;
    }
  }
  // The lines after it, each held while it is looked at; the reader moves back where an
  // action text ran on past them.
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
    if (!resumesAt(bytes)) continue;
    // What the failed item found after the fault, or in the lines read again, is of a reading
    // that went wrong.
    if (context_.warnings != nullptr) {
      eraseFrom(*context_.warnings, foundBefore_.warnings, [&](const Warning& warning) {
        return warning.place.offset > fault.place.offset || warning.place.offset >= start;
      });
    }
    if (Outline* outline = context_.outline) {
      eraseFrom(outline->uses, foundBefore_.uses,
                [&](const VariableUse& use) { return use.offset >= start; });
      eraseFrom(outline->actionTexts, foundBefore_.actionTexts,
                [&](const TextSpan& text) { return text.begin >= start; });
    }
    return true;
  }
}

void Walk::warnOfKey(int key, std::uint64_t keyOffset) {
  std::string_view written = reader_.held(keyOffset, keyOffset + 4);
  if (key == '\\' && written.size() >= 2 && written[1] != '\'') {
    context_.warn("ignored-character",
                  std::string("an event key is one character and takes no escape: '\\") + written[1] +
                      "' binds the key '\\', and the " + characterAt(written, 1) +
                      " after it is passed over unread",
                  keyOffset);
    return;
  }
  std::size_t length = utf8SequenceLength(written, 0);
  if (key >= 0x80 && length > 1) {
    context_.warn("ignored-character",
                  "an event key is one byte: " + characterAt(written, 0) + " takes " +
                      std::to_string(length) + " bytes, so the key is its first byte 0x" +
                      "0123456789ABCDEF"[key >> 4] + "0123456789ABCDEF"[key & 15] +
                      " and the rest of it is passed over unread",
                  keyOffset);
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
  if (context_.warnings != nullptr && key != LineReader::kEnd) warnOfKey(key, keyOffset);
  if (notes_ != nullptr && key != LineReader::kEnd) {
    // Every key but the first of each is a warning, so every place is needed but 256.
    notes_->eventKeys.push_back(
        {static_cast<unsigned char>(key), line, placeIn(reader_, keyOffset, keyOffset, line)});
  }
  bool ranToEnd = false;
  if (!readActions(context_, nullptr, {false, line}, &ranToEnd)) {
    if (!ranToEnd) {
      eventTextEnd_ = reader_.position();
      eventTextEndLine_ = reader_.lineAtPosition();
    }
    // Actions written right after the key's apostrophe lose their first character.
    // (A key written with an escape has its warning, which says why; a key of several bytes
    // had its later bytes taken for the apostrophe.)
    bool lost = passedOver != LineReader::kEnd && passedOver != ' ' && passedOver != '\t' &&
                passedOver != '\n' && key != '\\' && (passedOver & 0xC0) != 0x80;
    if (lost && context_.fault->place.line == line) {
      Fault& fault = *context_.fault;
      fault.fixIts.clear();
      fault.notes.clear();
      fault.cause = FaultCause::None;
      if (reader_.held(keyOffset + 1, keyOffset + 2) != "'") {
        // The key's closing apostrophe is missing: the two characters after the key that are
        // passed over are the blank and the actions' first character.
        fault.place = placeIn(reader_, keyOffset + 1, keyOffset, line);
        fault.plain = "\"'\" expected after the key " + shownKey(key) + ": an event definition's key "
                      "stands between apostrophes, and the two characters after it are passed over unread";
        context_.fixAt(keyOffset + 1, 0, "'");
      } else {
        fault.place = placeIn(reader_, passedOverAt, keyOffset, line);
        fault.plain = "a blank is missing after the key's closing apostrophe: the character " +
                      shownKey(passedOver) + " there is passed over unread";
        context_.fixAt(passedOverAt, 0, " ");
      }
    }
    return false;
  }
  ++definition_.eventCount;
  record(ItemKind::EventDefinition, begin, line, {}, static_cast<unsigned char>(key));
  return true;
}

// The statement up to its top-level "?.", then those two characters and one more, which is
// passed over unseen. Its bytes are kept, or the steps that build its tree; its tree is not
// built here.
bool Walk::statement(std::int64_t line, std::uint64_t begin) {
  int variablesBefore = definition_.variables.count();
  KeptStatements& statements = definition_.statements;
  treeSteps_.clear();
  if (!parsePatternPart(context_, nullptr, line, statements.drawingsOnly() ? &treeSteps_ : nullptr)) {
    return false;
  }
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
  statements.add(statements.drawingsOnly() ? treeSteps_.bytes() : bytes, begin, line, variablesBefore);
  if (context_.wantsTokens()) record(ItemKind::Statement, begin, line, statementName(bytes));
  return true;
}

}  // namespace tarnvell
