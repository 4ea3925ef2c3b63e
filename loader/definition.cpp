// Loading a definition: the walk over its items, on one thread, or with the chunks of a large
// file checked ahead on several; then the warnings in file order up to the fault. And a kept
// statement's tree, built again from its bytes.
#include "loader/definition.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "console/platform.h"
#include "loader/chunk_checks.h"
#include "loader/undeclared_names.h"
#include "loader/walk.h"
#include "pattern/pattern_parser.h"
#include "pattern/tree_log.h"
#include "reader/line_reader.h"

namespace tarnvell {

namespace {

// The variables declared before a statement, and no later ones.
class VariablesBefore final : public VariableLookup {
 public:
  VariablesBefore(const VariableTable& table, int count) : table_(table), count_(count) {}
  int find(std::string_view name) const override {
    int index = table_.find(name);
    return index < count_ ? index : kNone;
  }
  int knownCount() const override { return std::min(count_, table_.count()); }
  std::string_view knownName(int index) const override { return table_.name(index); }

 private:
  const VariableTable& table_;
  int count_;
};

// Chunks small enough that the threads share a smaller file evenly, to its last chunk, and
// large enough that a large one costs few hand-overs: some 160 chunks or more, from 64 KiB
// to 256 KiB.
std::size_t chunkBytesFor(std::uint64_t sizeHint) {
  constexpr std::size_t kSmallest = std::size_t{1} << 16;
  constexpr std::size_t kLargest = std::size_t{1} << 18;
  std::size_t chunk = kSmallest;
  while (chunk < kLargest && chunk * 160 < sizeHint) chunk *= 2;
  return sizeHint == 0 ? kLargest : chunk;
}


}  // namespace

int threadsFor(std::uint64_t sizeHint, int jobs) {
  constexpr std::uint64_t kBytesPerThread = std::uint64_t{1} << 18;
  if (sizeHint == 0 || jobs <= 1) return std::max(jobs, 1);
  return static_cast<int>(std::clamp<std::uint64_t>(sizeHint / kBytesPerThread, 1, static_cast<std::uint64_t>(jobs)));
}

namespace {

// Hands a load's warnings on as they become final, where the walk stops at an item now and
// then: those before the line end before that item (a fault found from there on stands no
// earlier) and before the declaration of every variable not yet used (its warning would come
// at the end), second event definitions judged among them; the first event definition of
// each key handed on is kept for the judging of the rest.
class WarningRelease {
 public:
  // Warnings go to `stream` when they are looked for (`warnings`); faults when `faults`.
  WarningRelease(WarningStream* stream, bool warnings, bool faults, WalkNotes& notes, const Outline& uses)
      : stream_(warnings ? stream : nullptr), faultStream_(faults ? stream : nullptr), notes_(notes),
        uses_(uses) {}
  bool on() const { return stream_ != nullptr; }
  bool streamsFaults() const { return faultStream_ != nullptr; }
  // After a fault, the rest waits for the end, to come in file order with the faults.
  void stop() {
    if (faultStream_ == nullptr) stream_ = nullptr;
  }
  // Hands on the fault, after the warnings up to its place: the variables that are not used
  // by then are never judged, as a file with a fault has none.
  void fault(Fault& found) {
    faulted_ = true;
    if (stream_ != nullptr) at(found.place.offset + 2);
    faultStream_->takeFault(found);
  }

  void at(std::uint64_t itemStart) {
    std::uint64_t final = itemStart > 0 ? itemStart - 1 : 0;
    const std::vector<Place>& declaredAt = notes_.declaredAt;
    while (firstMaybeUnused_ < declaredAt.size() &&
           uses_.lastUse[firstMaybeUnused_ + 2] != Outline::kNeverUsed) {
      ++firstMaybeUnused_;
    }
    if (!faulted_ && firstMaybeUnused_ < declaredAt.size()) {
      final = std::min(final, declaredAt[firstMaybeUnused_].offset);
    }

    std::vector<Warning>& found = notes_.warnings;
    auto byOffset = [](const Warning& a, const Warning& b) { return a.place.offset < b.place.offset; };
    if (!std::is_sorted(found.begin(), found.end(), byOffset)) std::stable_sort(found.begin(), found.end(), byOffset);
    Warning bound;
    bound.place.offset = final;
    auto cut = std::lower_bound(found.begin(), found.end(), bound, byOffset);
    std::vector<EventKey>& keys = notes_.eventKeys;
    auto keysCut = std::partition_point(keys.begin(), keys.end(),
                                        [&](const EventKey& key) { return key.place.offset < final; });
    if (cut == found.begin() && keysCut == keys.begin()) return;

    std::vector<Warning> released(std::make_move_iterator(found.begin()), std::make_move_iterator(cut));
    found.erase(found.begin(), cut);
    std::vector<EventKey> judged = firsts_;
    for (auto key = keys.begin(); key != keysCut; ++key) {
      if (!seen_[key->key]) {
        seen_[key->key] = true;
        firsts_.push_back(*key);
      }
      judged.push_back(std::move(*key));
    }
    keys.erase(keys.begin(), keysCut);
    warnDuplicateEvents(judged, released);
    if (!released.empty()) stream_->take(released);
  }

  // Puts back the first event definition of each key handed on, before the keys left.
  void restoreFirsts() {
    std::vector<EventKey>& keys = notes_.eventKeys;
    keys.insert(keys.begin(), firsts_.begin(), firsts_.end());
  }

 private:
  WarningStream* stream_;
  WarningStream* faultStream_;
  bool faulted_ = false;
  WalkNotes& notes_;
  const Outline& uses_;
  std::size_t firstMaybeUnused_ = 0;  // in declaredAt: the variables before it are used
  std::vector<EventKey> firsts_;
  bool seen_[256] = {};
};

// How far the walk reads between two looks for final warnings.
constexpr std::uint64_t kReleaseEvery = 1 << 14;

// The checks on other threads that a load of this source on options.jobs threads gets (none on
// one thread); the source is then read through them.
std::unique_ptr<ChunkChecks> checksFor(std::unique_ptr<ByteSource>& source, const LoadOptions& options,
                                       BytePool& keptIn) {
  // The outline carries every item, so it is made on one thread; so is a run given one.
  int jobs = options.chunkBytes == 0 ? threadsFor(source->sizeHint(), options.jobs) : options.jobs;
  if (jobs <= 1 || options.outline != nullptr) return nullptr;
  LoadOptions shared = options;
  shared.jobs = jobs;
  if (shared.chunkBytes == 0) shared.chunkBytes = chunkBytesFor(source->sizeHint());
  auto checks = std::make_unique<ChunkChecks>(std::move(source), shared, keptIn);
  source = checks->stream();
  return checks;
}

// Has the context record the uses of variables in `outline` (none: not at all), with the
// items and action texts too when `items`; the predefined variables come first.
void noteUsesIn(ParseContext& context, Outline* outline, bool items, const VariableTable& variables) {
  if (outline == nullptr) return;
  context.outline = outline;
  context.outlineItems = items;
  for (int i = 0; i < variables.count(); ++i) {
    outline->variables.push_back({variables.name(i), i, ~std::uint64_t{0}, 0});
  }
}

// Puts the faults and the warnings into the diagnostics: the `walked` first warnings (in file
// order) merged with those after them, none after the last fault when the load stopped there.
void putFindings(Diagnostics& diagnostics, std::vector<Fault>& faults, std::vector<Warning>& warnings,
                 std::size_t walked, bool sound, std::uint64_t lastFaultAt) {
  if (!faults.empty()) {
    diagnostics.fault = std::move(faults.front());
    diagnostics.furtherFaults.assign(std::make_move_iterator(faults.begin() + 1),
                                     std::make_move_iterator(faults.end()));
  }
  // The two are put in file order, ties in the order found.
  auto byOffset = [](const Warning& a, const Warning& b) { return a.place.offset < b.place.offset; };
  auto unused = warnings.begin() + static_cast<std::ptrdiff_t>(walked);
  std::inplace_merge(warnings.begin(), unused, warnings.end(), byOffset);
  if (!sound) {
    // The load stopped at its last fault: nothing after it was read as it should be.
    Warning atFault;
    atFault.place.offset = !diagnostics.fault ? lastFaultAt
                           : diagnostics.furtherFaults.empty() ? diagnostics.fault->place.offset
                                                               : diagnostics.furtherFaults.back().place.offset;
    warnings.erase(std::upper_bound(warnings.begin(), warnings.end(), atFault, byOffset), warnings.end());
  }
  diagnostics.warnings = std::move(warnings);
}

// Whether the last fault is about an unknown variable that an earlier fault named already.
bool repeatsAnUndeclaredName(const std::vector<Fault>& faults) {
  const Fault& last = faults.back();
  if (last.cause != FaultCause::UndeclaredVariable) return false;
  std::string name = undeclaredName(last);
  return std::any_of(faults.begin(), faults.end() - 1, [&](const Fault& earlier) {
    return earlier.cause == FaultCause::UndeclaredVariable && undeclaredName(earlier) == name;
  });
}

// The walk to the end of the file, or to its last fault (false); with checks, each chunk that a
// worker checked is taken over where the walk comes to its first item. With `release` on, the
// walk stops now and then for it.
bool walkFile(Definition& definition, Walk& walk, ParseContext& context, ChunkChecks* checks,
              WalkNotes* notes, std::size_t maxFaults, std::vector<Fault>& faults,
              std::size_t& streamedFaults, std::uint64_t& lastFaultAt, WarningRelease* release) {
  constexpr std::uint64_t kNever = ~std::uint64_t{0};
  std::uint64_t chunkBytes = checks != nullptr ? checks->chunkBytes() : 0;
  std::uint64_t askAt = checks != nullptr ? chunkBytes : kNever;  // the first chunk is the loader's
  std::uint64_t startAt = checks != nullptr ? checks->startOffset() : kNever;
  std::uint64_t releaseAt = release != nullptr && release->on() ? kReleaseEvery : kNever;
  for (;;) {
    walk.stopAt(std::min({askAt, startAt, releaseAt}));
    if (!walk.parseItems()) {
      Fault fault = std::move(*context.fault);
      context.fault.reset();
      lastFaultAt = fault.place.offset;
      if (release != nullptr && release->streamsFaults()) {
        // Handed on as found (the notes a later declaration gives a fault are then not added).
        std::size_t found = faults.size() + streamedFaults + 1;
        bool resumed = found != maxFaults && walk.resumeAfter(fault);
        // What the failed item found after the fault is gone by now.
        release->fault(fault);
        ++streamedFaults;
        if (release->on()) releaseAt = walk.stoppedAt().offset + kReleaseEvery;
        if (!resumed) return false;
        continue;
      }
      if (release != nullptr) release->stop();
      releaseAt = kNever;
      faults.push_back(std::move(fault));
      if (repeatsAnUndeclaredName(faults)) {
        // Its declaration, which the first fault of that name shows, mends it too.
        Fault repeated = std::move(faults.back());
        faults.pop_back();
        if (!walk.resumeAfter(repeated)) return false;
        continue;
      }
      if (faults.size() == maxFaults || !walk.resumeAfter(faults.back())) return false;
      continue;
    }
    if (walk.ended()) return true;
    ItemStart at = walk.stoppedAt();
    if (at.offset >= releaseAt) {
      release->at(at.offset);
      releaseAt = at.offset + kReleaseEvery;
    }
    if (at.offset >= startAt) {
      checks->startEarly(definition);
      startAt = kNever;
    }
    if (at.offset < askAt) continue;
    ChunkChecks::HandOver taken = checks->handOver(at, definition);
    if (taken.stretch == nullptr) {
      askAt = std::min(taken.askAgainAt, (at.offset / chunkBytes + 1) * chunkBytes);
      continue;
    }
    definition.merge(*taken.stretch, *taken.from, taken.lineShift, notes, context.outline);
    walk.takeVarsLineEnds(taken.stretch->varsLineEnds, taken.from->start.offset, taken.lineShift);
    context.reader.skipTo(taken.resume.offset, taken.resume.line);
    askAt = taken.resume.offset / chunkBytes * chunkBytes;
  }
}

}  // namespace

Diagnostics Definition::load(std::unique_ptr<ByteSource> source, const LoadOptions& options) {
  if (!options.keepStatements) statements.countOnly();
  if (options.drawingsOnly) statements.keepDrawingsOnly();
  // Variables declared before the load (a stretch checked again with those before it) have no
  // declaration in this text.
  int declaredBefore = variables.count();
  std::unique_ptr<ChunkChecks> checks = checksFor(source, options, *statements.pool());
  LineReader reader;
  reader.open(std::move(source));
  ParseContext context(reader, variables, nullptr);
  context.wholeQuotes = options.wholeQuotes;
  WalkNotes notes;
  std::vector<Warning>& warnings = notes.warnings;
  Outline uses;  // what warnings need to know when no outline is asked for
  if (options.warnings) context.warnings = &warnings;
  noteUsesIn(context, options.outline != nullptr ? options.outline : options.warnings ? &uses : nullptr,
             options.outline != nullptr, variables);

  Walk walk(*this, context, options.warnings ? &notes : nullptr);
  std::vector<Fault> faults;
  WarningRelease release(options.warningStream, options.warnings,
                         options.faultsStreamed && options.maxFaults != 1, notes,
                         context.outline != nullptr ? *context.outline : uses);
  std::size_t streamedFaults = 0;
  std::uint64_t lastFaultAt = 0;
  bool sound = walkFile(*this, walk, context, checks.get(), options.warnings ? &notes : nullptr,
                        options.maxFaults, faults, streamedFaults, lastFaultAt, &release);
  // The walk's warnings come almost in file order, those of second event definitions go among
  // them, and those of unused variables come in their own.
  auto byOffset = [](const Warning& a, const Warning& b) { return a.place.offset < b.place.offset; };
  if (!std::is_sorted(warnings.begin(), warnings.end(), byOffset)) {
    std::stable_sort(warnings.begin(), warnings.end(), byOffset);
  }
  if (options.warnings) {
    release.restoreFirsts();
    warnDuplicateEvents(notes.eventKeys, warnings);
  }
  std::size_t walked = warnings.size();
  // Uses in a part that failed are not all known, so unused variables are judged only in a
  // file without a fault.
  if (faults.empty() && streamedFaults == 0 && options.warnings) warnUnusedVariables(*context.outline, notes.declaredAt, warnings, declaredBefore);

  Diagnostics diagnostics;
  if (const std::string* error = reader.readError()) {
    // The input ended where a read failed: what was found up to there is no finding about
    // the file, which goes on past it.
    diagnostics.readError = *error;
    reader.close();
    return diagnostics;
  }
  if (!faults.empty()) {
    // Where the unknown variables are declared after all: the rest of a file that the walk
    // left unread is read on for it, on one thread (a read that fails there ends the search,
    // and changes nothing of the findings).
    LaterDeclarations later;
    if (!sound && checks == nullptr) later = findLaterDeclarations(reader, faults);
    static const std::vector<Place> kNone;
    noteLateDeclarations(faults, variables, checks == nullptr || options.warnings ? walk.declaredAt() : kNone,
                         walk.varsLineEnds(), later);
  }
  diagnostics.streamedFaults = streamedFaults;
  putFindings(diagnostics, faults, warnings, walked, sound, lastFaultAt);
  if (checks != nullptr) {
    // The chunks and the workers' buffers, freed on several threads, go back to the system
    // before the pages are drawn on those threads.
    reader.close();
    checks.reset();
    releaseFreeMemory();
  }
  return diagnostics;
}

const PatternNode* Definition::statementTree(std::size_t i, Arena& arena, bool withActions) const {
  if (statements.drawingsOnly()) return treeFromLog(statements.bytes(i), arena);
  VariablesBefore variablesBefore(variables, statements.variablesBefore(i));
  return treeOf(statements.bytes(i), variablesBefore, statements.line(i), arena, withActions);
}

const PatternNode* Definition::treeOf(std::string_view bytes, const VariableLookup& variables,
                                      std::int64_t line, Arena& arena, bool withActions) {
  LineReader reader;
  reader.openMemory(bytes);
  ParseContext context(reader, variables, &arena);
  context.buildActions = withActions;
  PatternNode* root = arena.make<PatternNode>();
  parsePatternPart(context, root, line);
  return root;
}

}  // namespace tarnvell
