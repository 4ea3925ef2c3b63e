// The walk over items: each is checked by its one parser and none is built; the first fault
// ends the walk. What the output needs goes into the definition as the walk passes.
#include "loader/walk.h"

#include <algorithm>
#include <vector>

#include "action/action_compiler.h"
#include "loader/chunk_checks.h"
#include "loader/resumption.h"
#include "loader/setting_line.h"
#include "pattern/pattern_parser.h"
#include "reader/char_class.h"

namespace tarnvell {

namespace {

// Takes a comment line: up to its newline, or to where the input ends.
void skipCommentLine(LineReader& reader) {
  static constexpr StopSet kLineEnd{'\n'};
  reader.skipUntil(kLineEnd);
  reader.get();
}

// A statement's first text as an editor lists it: wildcards as they are written.
std::string statementName(const PatternNode& root) {
  std::string name;
  for (char c : root.textView()) {
    switch (static_cast<unsigned char>(c)) {
      case kWildDollar: name += "?$"; break;
      case kWildDots: name += "..."; break;
      case kWildStar: name += "?*"; break;
      default: name.push_back(c);
    }
  }
  return name;
}

std::string shownKey(int key) {
  if (key == ' ') return "the blank";
  if (key == '\t') return "the tab";
  if (key == '\n') return "the line end";
  return std::string("'") + static_cast<char>(key) + "'";
}

}  // namespace

void Walk::takeChecksFrom(ChunkChecks* checks) {
  checks_ = checks;
  chunkBytes_ = checks->chunkBytes();
  nextChunkAt_ = chunkBytes_;  // the first chunk is the loader's own
  startWorkersAt_ = checks->startOffset();
}

bool Walk::tookCheckedChunk() {
  std::uint64_t at = reader_.position();
  ItemStart resume{~std::uint64_t{0}, 0};
  CheckedNotes* notes = nullptr;
  std::int64_t shift = 0;
  if (!checks_->takeChecked({at, reader_.line()}, definition_, resume,
                            context_.warnings != nullptr ? &notes : nullptr, shift)) {
    std::uint64_t nextChunk = (at / chunkBytes_ + 1) * chunkBytes_;
    nextChunkAt_ = std::min(resume.offset, nextChunk);
    return false;
  }
  if (notes != nullptr) takeNotes(*notes, at, shift);
  reader_.skipTo(resume.offset, resume.line);
  nextChunkAt_ = resume.offset / chunkBytes_ * chunkBytes_;
  return true;
}

void Walk::judgeKey(unsigned char key, std::int64_t line, Place place) {
  std::int64_t& first = firstEventLine_[key];
  if (first == 0) {
    first = line;
    if (firstEventPlace_.empty()) firstEventPlace_.resize(256);
    firstEventPlace_[key] = std::move(place);
    return;
  }
  Warning& warning = context_.warnings->emplace_back();
  warning.name = "duplicate-event";
  std::string& message = warning.message;
  message.reserve(160);
  message += "a second event definition for the key ";
  message += shownKey(key);
  message += " (the first is on line ";
  message += std::to_string(first);
  message += "); both are kept, and the second was probably meant for another key";
  warning.place = std::move(place);
  warning.namedLine = first;
  warning.notes.push_back({"the first event definition for this key is here", firstEventPlace_[key]});
}

void Walk::takeWarning(Warning warning, std::int64_t shift) {
  warning.place.line += shift;
  for (Note& note : warning.notes) note.place.line += shift;
  for (FixIt& fixIt : warning.fixIts) {
    if (fixIt.line != 0) fixIt.line += shift;
  }
  if (warning.namedLine != 0) {
    // The message names a line of the check's counting: it is named again as the file's.
    std::string was = "line " + std::to_string(warning.namedLine);
    warning.namedLine += shift;
    std::size_t at = warning.message.find(was);
    if (at != std::string::npos) {
      warning.message.replace(at, was.size(), "line " + std::to_string(warning.namedLine));
    }
  }
  context_.warnings->push_back(std::move(warning));
}

void Walk::takeNotes(CheckedNotes& notes, std::uint64_t from, std::int64_t shift) {
  // The check's warnings and its event keys are taken in file order when the warnings came in
  // it (they nearly always do); otherwise the warnings first, and the load puts all in order.
  auto byOffset = [](const Warning& a, const Warning& b) { return a.place.offset < b.place.offset; };
  bool merge = std::is_sorted(notes.warnings.begin(), notes.warnings.end(), byOffset);
  auto warning = notes.warnings.begin();
  auto event = notes.events.begin();
  while (warning != notes.warnings.end() || event != notes.events.end()) {
    if (event == notes.events.end() ||
        (warning != notes.warnings.end() && (!merge || warning->place.offset <= event->place.offset))) {
      if (warning->place.offset >= from) takeWarning(std::move(*warning), shift);
      ++warning;
    } else {
      if (event->place.offset >= from) {
        event->place.line += shift;
        judgeKey(event->key, event->line + shift, std::move(event->place));
      }
      ++event;
    }
  }
  // A use before `from` is of the check's reading of what the loader read itself.
  for (std::size_t i = 0; i < notes.uses.lastUse.size(); ++i) {
    std::uint64_t last = notes.uses.lastUse[i];
    if (last != Outline::kNeverUsed && last >= from) context_.outline->lastUse[i] = last;
  }
  // A check's variables are all declared after its first setting line, so after `from`.
  for (VariableSpan& variable : notes.uses.variables) {
    variable.line += shift;
    context_.outline->variables.push_back(std::move(variable));
  }
  for (Place& place : notes.declaredAt) {
    place.line += shift;
    declaredAt_.push_back(std::move(place));
  }
}

bool Walk::parseItems() {
  while (!reader_.onlyReturnsLeft()) {
    std::uint64_t at = reader_.position();
    if (at >= stopAt_) {
      stoppedAt_ = {at, reader_.line()};
      return true;
    }
    if (checks_ != nullptr && at >= startWorkersAt_) {
      checks_->startEarly(definition_);
      startWorkersAt_ = ~std::uint64_t{0};
    }
    if (checks_ != nullptr && at >= nextChunkAt_ && tookCheckedChunk()) continue;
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
    }
    std::int64_t line = reader_.line();
    int c = reader_.get();
    std::uint64_t begin = reader_.position() - 1;
    if (c == '\'') {
      skipCommentLine(reader_);
      record(ItemKind::Comment, begin, line);
    } else if (c == '.') {
      int next = reader_.get();
      if (next == '\'') {
        if (!eventDefinition(line, begin)) return false;
      } else {
        reader_.putBack(static_cast<unsigned char>(next));
        if (!statement(line, begin)) return false;
      }
    } else if (c != LineReader::kEnd && classify(static_cast<unsigned char>(c)) == CharClass::Word) {
      reader_.putBack(static_cast<unsigned char>(c));
      settingRead_ = true;
      std::string name;
      if (!readSettingLine(definition_, context_, line,
                           context_.outline != nullptr && context_.outlineItems ? &name : nullptr,
                           context_.warnings != nullptr ? &declaredAt_ : nullptr)) {
        return false;
      }
      record(ItemKind::Setting, begin, line, std::move(name));
    } else if (c != '\n') {
      context_.raiseAtReader(err::IllegalCharacter, Taken::LastCharacter);
      if (c == ' ' || c == '\t') hintBlank(begin, c == ' ' ? "blank" : "tab");
      return false;
    }
  }
  stoppedAt_ = {reader_.position(), reader_.line()};
  return true;
}

void Walk::hintBlank(std::uint64_t at, const std::string& blank) {
  std::uint64_t lineEnd = reader_.lineEndAfter(at);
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

bool Walk::resumeAfter(const Fault& fault) {
  // What the failed item found after the fault is of a reading that went wrong.
  if (context_.warnings != nullptr) {
    eraseFrom(*context_.warnings, foundBefore_.warnings,
              [&](const Warning& warning) { return warning.place.offset > fault.place.offset; });
  }
  // The lines after the fault's, each held while it is looked at; the reader moves back
  // where an action text ran on past them.
  std::uint64_t end = reader_.lineEndAfter(fault.place.offset);
  std::int64_t line = fault.place.line;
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
    end = reader_.lineEndAfter(start);
    // What tells is the line's first word and the character after it (or a '.' before all).
    bytes.clear();
    for (char c : reader_.held(start, end)) {
      if (c == '\r') continue;
      bytes.push_back(c);
      if (classify(static_cast<unsigned char>(c)) != CharClass::Word) break;
    }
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
  reader_.get();
  int passedOver = reader_.get();
  std::uint64_t passedOverAt = reader_.position() - 1;
  if (context_.warnings != nullptr && key != LineReader::kEnd) {
    // Every key but the first of each is a warning, so every place is needed but 256.
    Place place = placeIn(reader_, keyOffset, keyOffset, line);
    if (notes_ != nullptr) {
      notes_->events.push_back({static_cast<unsigned char>(key), line, std::move(place)});
    } else {
      judgeKey(static_cast<unsigned char>(key), line, std::move(place));
    }
  }
  if (!readActions(context_, nullptr, {false, line})) {
    // Actions written right after the key's apostrophe lose their first character.
    bool lost = passedOver != LineReader::kEnd && passedOver != ' ' && passedOver != '\t' &&
                passedOver != '\n';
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
  if (context_.outline != nullptr && context_.outlineItems) {
    // Its name from its own bytes: they are kept only when the statements are.
    Arena arena;
    record(ItemKind::Statement, begin, line,
           statementName(*Definition::treeOf(bytes, definition_.variables, line, arena, false)));
  }
  return true;
}

void Walk::warnUnusedVariables(const Outline& outline) {
  for (const VariableSpan& variable : outline.variables) {
    if (variable.line == 0 || outline.lastUse[static_cast<std::size_t>(variable.index)] != Outline::kNeverUsed) {
      continue;
    }
    Warning warning;
    warning.name = "unused-variable";
    warning.message = "the variable '" + variable.name +
                      "' is declared, but no action, condition or event uses it";
    warning.place = declaredAt_[static_cast<std::size_t>(variable.index - 2)];
    context_.warnings->push_back(std::move(warning));
  }
}

}  // namespace tarnvell
