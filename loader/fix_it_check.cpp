// The check of fix-its: the text with them applied is loaded again (up to the first item that
// begins on a line after them), and what it holds there is compared with what the lines of
// the text as written look like.
#include "loader/fix_it_check.h"

#include <algorithm>
#include <vector>

#include "console/utf8_text.h"
#include "diag/character_names.h"
#include "diag/gnu_report.h"
#include "diag/place.h"
#include "loader/definition.h"
#include "reader/char_class.h"

namespace tarnvell {

std::size_t KeepingSource::read(unsigned char* into, std::size_t capacity) {
  std::size_t got = inner_->read(into, capacity);
  if (got == 0) {
    if (const std::string* error = inner_->readError()) failReading(*error);
    return 0;
  }
  std::lock_guard<std::mutex> lock(held_.mutex);
  std::size_t room = kCheckedTextBytes - held_.bytes.size();
  if (got > room) held_.whole = false;
  held_.bytes.append(reinterpret_cast<const char*>(into), std::min(got, room));
  return got;
}

namespace {

// What a line looks like it begins: a setting, a vars line, a keyword statement or an event
// definition (at its first character that is no blank), or nothing.
enum class Kind : char { Setting, Variables, Statement, Event };

struct Item {
  std::uint64_t begin;
  Kind kind;
  bool operator==(const Item& other) const { return begin == other.begin && kind == other.kind; }
};

bool isWordByte(char c) { return classify(static_cast<unsigned char>(c)) == CharClass::Word; }

// A '.' and then an event's key without its apostrophes (one character that is no word
// character, then a blank), or with only one of them, looks like an event definition too.
bool looksLikeEvent(std::string_view line, std::size_t dot) {
  std::size_t key = dot + 1;
  if (key >= line.size()) return false;
  if (line[key] == '\'') return true;
  if (isWordByte(line[key]) || line[key] == '?' || line[key] == ' ' || line[key] == '\t') return false;
  std::size_t length = std::max<std::size_t>(utf8SequenceLength(line, key), 1);
  std::size_t after = key + length;
  return after < line.size() && (line[after] == ' ' || line[after] == '\t' || line[after] == '\'');
}

std::vector<Item> apparentItems(std::string_view text) {
  std::vector<Item> items;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    std::size_t at = 0;
    // A byte order mark, or a character that shows nothing, is not seen either.
    if (start == 0 && line.substr(0, 3) == "\xEF\xBB\xBF") at = 3;
    for (;;) {
      if (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) {
        ++at;
      } else if (std::size_t invisible = invisibleAt(line, at); invisible > 0) {
        at += invisible;
      } else {
        break;
      }
    }
    if (at < line.size()) {
      char first = line[at];
      if (first == '.') {
        items.push_back({start + at, looksLikeEvent(line, at) ? Kind::Event : Kind::Statement});
      } else if (isWordByte(first)) {
        std::size_t word = at;
        while (word < line.size() && isWordByte(line[word])) ++word;
        if (word < line.size()) {
          auto after = static_cast<unsigned char>(line[word]);
          if (after == ' ' || after == '\t' || after == '=' || after == ':' || after == '"' ||
              after == '\'' || after >= 0x80) {
            items.push_back({start + at, line.substr(at, word - at) == "vars" ? Kind::Variables : Kind::Setting});
          }
        }
      }
    }
    start = end + 1;
  }
  return items;
}

struct Edit {
  std::uint64_t offset;
  std::uint64_t length;
  const std::string* replacement;
};

// The text with edits applied, and the way back from its offsets to the text's.
struct FixedText {
  std::string text;
  std::vector<Edit> edits;  // in file order, none overlapping

  std::uint64_t toOriginal(std::uint64_t at) const {
    std::int64_t shift = 0;
    for (const Edit& edit : edits) {
      auto start = static_cast<std::uint64_t>(static_cast<std::int64_t>(edit.offset) + shift);
      if (at < start) break;
      // Within what the edit put in: its start stands for the start of what it took out.
      if (at == start && !edit.replacement->empty()) return edit.offset;
      if (at < start + edit.replacement->size()) return edit.offset + edit.length;
      shift += static_cast<std::int64_t>(edit.replacement->size()) - static_cast<std::int64_t>(edit.length);
    }
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(at) - shift);
  }
  // Where `at` stands in the fixed text; `beforeInsertion`: before what is inserted right at it
  // (a stretch that begins there holds that too).
  std::uint64_t toFixed(std::uint64_t at, bool beforeInsertion = false) const {
    std::int64_t shift = 0;
    for (const Edit& edit : edits) {
      if (edit.offset + edit.length > at || (beforeInsertion && edit.length == 0 && edit.offset == at)) break;
      shift += static_cast<std::int64_t>(edit.replacement->size()) - static_cast<std::int64_t>(edit.length);
    }
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(at) + shift);
  }
};

bool onBoundary(std::string_view text, std::uint64_t offset) {
  return offset <= text.size() && characterStart(text, offset) == offset;
}

// Applies the edits (in any order); false when two overlap, or one splits a character.
bool applyEdits(std::string_view text, std::vector<Edit> edits, FixedText& fixed) {
  std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.offset < b.offset; });
  std::uint64_t done = 0;
  fixed.text.clear();
  for (std::size_t i = 0; i < edits.size(); ++i) {
    const Edit& edit = edits[i];
    if (edit.offset < done || (i > 0 && edit.offset == edits[i - 1].offset)) return false;
    if (!onBoundary(text, edit.offset) || !onBoundary(text, edit.offset + edit.length)) return false;
    fixed.text.append(text.substr(done, edit.offset - done));
    fixed.text += *edit.replacement;
    done = edit.offset + edit.length;
  }
  fixed.text.append(text.substr(done));
  fixed.edits = std::move(edits);
  return true;
}

// What a load of a text found.
struct Findings {
  Diagnostics found;
  Outline outline;
};

// A load of `text` (a stretch that begins where an item may), the variables declared before
// it declared first.
std::unique_ptr<Findings> loadText(std::string_view text, const std::vector<std::string>& declared = {}) {
  auto findings = std::make_unique<Findings>();
  Definition definition;
  for (const std::string& name : declared) definition.variables.declare(name);
  LoadOptions options;
  options.warnings = true;
  options.outline = &findings->outline;
  options.keepStatements = false;
  options.maxFaults = 0;
  findings->found = definition.load(std::make_unique<MemorySource>(std::string(text)), options);
  return findings;
}

Kind kindOf(const ItemSpan& item) {
  if (item.kind == ItemKind::Statement) return Kind::Statement;
  if (item.kind == ItemKind::EventDefinition) return Kind::Event;
  return item.name == "vars" ? Kind::Variables : Kind::Setting;
}

// One diagnostic whose fix-its are checked.
struct Candidate {
  std::vector<FixIt>* fixIts;
  std::vector<Note>* notes;
  const Place* place;
  const Warning* warning;  // null for a fault
  std::uint64_t from = 0;  // the stretch checked: from the item before the edits
  std::uint64_t to = 0;    // to the first item on a later line (or the end of the text)
};

struct Check {
  std::string_view text;
  std::uint64_t checkedEnd;  // where the text that may be checked ends
  std::vector<Item> apparent;
  std::unique_ptr<Findings> original;

  // Where a load that is to read the stretches from `from` on may begin: where the item that
  // holds `from` begins, or the one before ends, and the variables declared before that.
  std::uint64_t readingStart(std::uint64_t from, std::vector<std::string>& declared) const {
    std::uint64_t start = 0;
    for (const ItemSpan& item : original->outline.items) {
      if (item.begin > from) break;
      start = item.end <= from ? item.end : item.begin;
    }
    for (const VariableSpan& variable : original->outline.variables) {
      if (variable.line != 0 && variable.nameOffset < start) declared.push_back(variable.name);
    }
    return start;
  }

  // Whether `fixed`, loaded up to the end of the last stretch, is sound in every stretch.
  bool sound(const FixedText& fixed, const std::vector<Candidate*>& stretches) const {
    std::uint64_t to = 0;
    std::uint64_t from = stretches.front()->from;
    for (const Candidate* each : stretches) {
      to = std::max(to, each->to);
      from = std::min(from, each->from);
    }
    std::vector<std::string> declared;
    std::uint64_t start = readingStart(from, declared);
    std::uint64_t fixedStart = fixed.toFixed(start, true);
    std::uint64_t fixedTo = std::min<std::uint64_t>(fixed.toFixed(to), fixed.text.size());
    std::unique_ptr<Findings> again =
        loadText(std::string_view(fixed.text).substr(fixedStart, fixedTo - fixedStart), declared);
    auto toOriginal = [&](std::uint64_t at) { return fixed.toOriginal(fixedStart + at); };
    const Diagnostics& found = again->found;
    if (found.readError) return false;
    std::vector<const Fault*> faults;
    if (found.fault) faults.push_back(&*found.fault);
    for (const Fault& fault : found.furtherFaults) faults.push_back(&fault);
    // A fault where the loaded text was cut is an item left open across the cut.
    auto inStretch = [&](std::uint64_t at) {
      for (const Candidate* each : stretches) {
        if (at >= each->from && (at < each->to || at == to)) return true;
      }
      return false;
    };
    for (const Fault* fault : faults) {
      std::uint64_t at = toOriginal(fault->place.offset);
      if (inStretch(at) || !hadFault(fault->code, at)) return false;
    }
    for (const Warning& warning : found.warnings) {
      if (warning.name == "unused-variable") continue;
      std::uint64_t at = toOriginal(warning.place.offset);
      if (inStretch(at) && !hadWarning(warning.name, at, stretches)) return false;
    }
    for (const Candidate* each : stretches) {
      std::vector<Item> held;
      for (const ItemSpan& item : again->outline.items) {
        if (item.kind == ItemKind::Comment) continue;
        std::uint64_t at = toOriginal(item.begin);
        if (at >= each->from && at < each->to) held.push_back({at, kindOf(item)});
      }
      std::vector<Item> looked;
      for (const Item& item : apparent) {
        if (item.begin >= each->from && item.begin < each->to) looked.push_back(item);
      }
      if (held != looked) return false;
    }
    return true;
  }

  bool hadFault(ErrorCode code, std::uint64_t at) const {
    const Diagnostics& found = original->found;
    if (found.fault && found.fault->code == code && found.fault->place.offset == at) return true;
    for (const Fault& fault : found.furtherFaults) {
      if (fault.code == code && fault.place.offset == at) return true;
    }
    return false;
  }
  // A warning the text had, other than one of those whose fix-its are applied.
  bool hadWarning(const std::string& name, std::uint64_t at, const std::vector<Candidate*>& applied) const {
    for (const Candidate* each : applied) {
      if (each->warning != nullptr && each->warning->name == name && each->warning->place.offset == at) {
        return false;
      }
    }
    for (const Warning& warning : original->found.warnings) {
      if (warning.name == name && warning.place.offset == at) return true;
    }
    return false;
  }

  // The stretch of a diagnostic: false when it reaches past what may be checked.
  bool placeStretch(Candidate& candidate) const {
    std::uint64_t low = candidate.place->offset;
    std::uint64_t high = low;
    for (const FixIt& fixIt : *candidate.fixIts) {
      low = std::min(low, fixIt.offset);
      high = std::max(high, fixIt.offset + fixIt.length);
    }
    candidate.from = 0;
    for (const Item& item : apparent) {
      if (item.begin > low) break;
      candidate.from = item.begin;
    }
    candidate.to = text.size();
    for (const Item& item : apparent) {
      std::size_t lineStart = text.rfind('\n', item.begin == 0 ? 0 : item.begin - 1);
      lineStart = item.begin == 0 || lineStart == std::string_view::npos ? 0 : lineStart + 1;
      if (lineStart > high) {
        candidate.to = item.begin;
        break;
      }
    }
    return candidate.to <= checkedEnd;
  }
};

std::vector<Edit> editsOf(const std::vector<FixIt>& fixIts) {
  std::vector<Edit> edits;
  edits.reserve(fixIts.size());
  for (const FixIt& fixIt : fixIts) edits.push_back({fixIt.offset, fixIt.length, &fixIt.replacement});
  return edits;
}

// The fix-its become notes at their places; those that would split a character are dropped.
void demote(std::string_view text, Candidate& candidate) {
  std::vector<Note> perhaps;
  for (const FixIt& fixIt : *candidate.fixIts) {
    if (!onBoundary(text, fixIt.offset) || !onBoundary(text, fixIt.offset + fixIt.length)) continue;
    Place place = fixIt.offset == candidate.place->offset || fixIt.offset > text.size()
                      ? *candidate.place
                      : placeInText(text, fixIt.offset);
    perhaps.push_back({"perhaps " + fixItSummary(fixIt), std::move(place)});
  }
  candidate.notes->insert(candidate.notes->begin(), perhaps.begin(), perhaps.end());
  candidate.fixIts->clear();
}

}  // namespace

std::size_t checkFixIts(std::string_view text, bool whole, Diagnostics& found, std::size_t budget) {
  std::vector<Candidate> candidates;
  auto add = [&](auto& diagnostic, const Warning* warning) {
    if (!diagnostic.fixIts.empty()) {
      candidates.push_back({&diagnostic.fixIts, &diagnostic.notes, &diagnostic.place, warning});
    }
  };
  for (Warning& warning : found.warnings) add(warning, &warning);
  if (found.fault) add(*found.fault, nullptr);
  for (Fault& fault : found.furtherFaults) add(fault, nullptr);
  if (candidates.empty()) return 0;
  std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    return a.place->offset < b.place->offset;
  });
  if (budget == 0) {
    for (Candidate& candidate : candidates) demote(text, candidate);
    return 0;
  }
  Check check{text, text.size(), apparentItems(text), nullptr};
  if (!whole) {
    // The text held ends somewhere in an item: only what lies before the last line that looks
    // like an item's start may be checked.
    check.checkedEnd = check.apparent.empty() ? 0 : check.apparent.back().begin;
  }
  check.original = loadText(text.substr(0, static_cast<std::size_t>(check.checkedEnd)));

  std::vector<Candidate*> passed;
  std::vector<Edit> together;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    Candidate& candidate = candidates[i];
    FixedText fixed;
    bool sound = i < budget && check.placeStretch(candidate) &&
                 applyEdits(text, editsOf(*candidate.fixIts), fixed) && check.sound(fixed, {&candidate});
    if (sound) {
      // Fix-its of two diagnostics never overlap: the later one's are not offered.
      std::vector<Edit> joined = together;
      for (const Edit& edit : editsOf(*candidate.fixIts)) joined.push_back(edit);
      FixedText probe;
      sound = applyEdits(text, joined, probe);
      if (sound) together = std::move(joined);
    }
    if (!sound) {
      demote(text, candidate);
      continue;
    }
    passed.push_back(&candidate);
  }
  std::size_t checked = std::min(budget, candidates.size());
  if (passed.empty()) return checked;
  FixedText all;
  if (passed.size() > 1 && !(applyEdits(text, together, all) && check.sound(all, passed))) return checked;
  for (Candidate* each : passed) {
    for (FixIt& fixIt : *each->fixIts) fixIt.machineApplicable = true;
  }
  return checked;
}

}  // namespace tarnvell
