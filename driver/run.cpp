// The order of a run: the command line; then help, the version, the language server, the
// check of every name, or the view of one file (banner; usage text, or load, report, listing
// and pages); each returns its status, and the sinks are flushed at the end.
#include "driver/run.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <variant>
#include <unistd.h>

#include "console/end_run.h"
#include "console/out_of_memory.h"
#include "console/output_sink.h"
#include "console/terminal.h"
#include "diag/classic_report.h"
#include "diag/gnu_report.h"
#include "diag/json_report.h"
#include "diag/sarif_report.h"
#include "driver/help_text.h"
#include "driver/options.h"
#include "listing/definition_view.h"
#include "lsp/server.h"
#include "loader/fix_it_check.h"
#include "loader/thread_team.h"

namespace tarnvell {

const char kBanner[] = "Tarnvell   Version 1.00 checker and viewer of definition files\n\n";
const char kUsage[] =
    "Usage: TARNVELL <def-file>\n       \n\t   def-file    name of the definition file to check\n\n";

namespace {

LoadOptions loadOptionsFor(const Options& options) {
  LoadOptions load;
  load.jobs = std::max(1, options.jobs);
  load.warnings = (options.format != ReportFormat::Classic || options.warningsAsErrors) &&
                  options.anyWarningShown();
  // The classic report is of the first fault alone.
  load.maxFaults = options.format == ReportFormat::Classic ? 1 : options.maxErrors;
  load.wholeQuotes = options.format == ReportFormat::Classic;
  return load;
}

// Drops the warnings that the options do not show (all of them in the classic format, unless
// -Werror makes them count).
void keepShownWarnings(Diagnostics& found, const Options& options) {
  if (options.format == ReportFormat::Classic && !options.warningsAsErrors) {
    found.warnings.clear();
    return;
  }
  auto hidden = [&](const Warning& warning) {
    std::optional<std::size_t> index = warningIndex(warning.name);
    return index && !options.warningShown[*index];
  };
  found.warnings.erase(std::remove_if(found.warnings.begin(), found.warnings.end(), hidden),
                       found.warnings.end());
}

// Whether the file counts as not sound: a fault, an open error, or with -Werror a warning.
bool failed(const Diagnostics& found, const Options& options) {
  return !found.sound() || (options.warningsAsErrors && !found.warnings.empty());
}

DefinitionCounts countsOf(const Definition& definition) {
  DefinitionCounts counts;
  counts.statements = static_cast<std::int64_t>(definition.statementCount());
  counts.events = static_cast<std::int64_t>(definition.eventCount);
  counts.variables = definition.variables.count();
  return counts;
}

// Json text, its characters escaped where they would reach a terminal as nothing visible.
void writeJson(OutputSink& out, std::string_view json) {
  if (out.utf8() || out.terminal()) {
    out.write(jsonForTerminal(json, out.utf8()));
  } else {
    out.write(json);
  }
}

// The gnu report on standard error (after what standard output holds so far, so that the two
// keep their order on one terminal), or the json object on standard output.
void writeReport(RunSinks& sinks, const std::string& name, const Diagnostics& found,
                 const Definition* loaded, const Options& options, SarifLog* sarif = nullptr,
                 std::string_view text = {}) {
  if (options.format == ReportFormat::Sarif) {
    // A view's log is of its one file; a check's, of every file, is written at its end.
    SarifLog own;
    (sarif != nullptr ? *sarif : own).add(name, found, text);
    if (sarif == nullptr) sinks.out.write(own.text());
    return;
  }
  if (options.format == ReportFormat::Gnu) {
    if (found.sound() && found.warnings.empty()) return;
    if (!sinks.out.flush()) return;
    writeGnuDiagnostics(sinks.errors, name, found);
    sinks.errors.flush();
    return;
  }
  DefinitionCounts counts;
  bool sound = loaded != nullptr && !failed(found, options);
  if (sound) counts = countsOf(*loaded);
  writeJson(sinks.out, jsonReportLine(name, found, sound ? &counts : nullptr));
}

// The classic format shows no warning; when -Werror makes them count, they go to standard error
// in the gnu form, and standard output stays as it is.
void writeClassicWarnings(RunSinks& sinks, const std::string& name, const Diagnostics& found) {
  if (found.warnings.empty()) return;
  if (!sinks.out.flush()) return;
  for (const Warning& warning : found.warnings) writeGnuWarning(sinks.errors, name, warning);
  sinks.errors.flush();
}

// After the last diagnostic of a run in the gnu or json form whose warnings -Werror made count,
// one line on standard error says so, as compilers do. The classic form stays as it is.
const char kWarningsAsErrors[] = "tarnvell: all warnings being treated as errors\n";

bool warningsCounted(const Options& options, std::size_t shownWarnings) {
  return options.warningsAsErrors && options.format != ReportFormat::Classic && shownWarnings > 0;
}

// Standard input for "-", else the named file.
std::unique_ptr<ByteSource> openNamed(const std::string& name, std::string& reason) {
  return name == "-" ? openStandardInput(reason) : openFileSource(name, reason);
}

// The classic line of a file whose reading failed part-way, after its name line.
void writeClassicReadError(OutputSink& sink, const std::string& name) {
  sink.write("Definition file not readable: ");
  sink.writeForeign(name);
  sink.write('\n');
}

// The view of one file: name line, load, report, then listing and pages, these drawn on as
// many threads as the file is worth (at most load.jobs), statementsPerChunk at a time. The
// view and its threads are left in `standing`.
int viewFile(RunSinks& sinks, const std::string& name, std::unique_ptr<ByteSource> source,
             const std::string& reason, Console* terminal, const Options& options,
             const LoadOptions& load, std::size_t statementsPerChunk, Standing& standing) {
  OutputSink& sink = sinks.out;
  if (source == nullptr) {
    if (options.format == ReportFormat::Classic) {
      sink.write("Definition file not found: ");
      sink.writeForeign(name);
    } else {
      Diagnostics found;
      found.openError = reason;
      writeReport(sinks, name, found, nullptr, options);
    }
    return 255;
  }
  sink.write("Definition file:\t");
  sink.writeForeign(name);
  sink.write('\n');
  // One team of threads checks the chunks of a large file, then draws its pages; a small file
  // is read and drawn on this thread alone.
  int threads = load.chunkBytes == 0 ? threadsFor(source->sizeHint(), load.jobs) : std::max(1, load.jobs);
  ThreadTeam* team = load.team;  // a team given is used as it is (the fuzz target keeps one)
  if (team == nullptr) {
    standing.team = std::make_unique<ThreadTeam>(static_cast<unsigned>(threads));
    team = standing.team.get();
  }
  threads = std::min(threads, static_cast<int>(team->size()));
  LoadOptions loading = load;
  loading.jobs = threads;
  loading.team = team;
  // Pages into a pipe are drawn from the trees kept as they were checked; the pager searches
  // the statements' bytes and keeps those.
  loading.drawingsOnly = terminal == nullptr;
  standing.view = std::make_unique<DefinitionView>();
  DefinitionView& view = *standing.view;
  // Fix-its are checked wherever they are shown: in the gnu, json and sarif reports, and in
  // the gnu form that -Werror gives the warnings of the classic one.
  HeldBytes held;
  bool checksFixIts = options.format != ReportFormat::Classic || options.warningsAsErrors;
  if (checksFixIts) source = std::make_unique<KeepingSource>(std::move(source), held);
  Diagnostics found = view.definition.load(std::move(source), loading);
  if (checksFixIts) checkFixIts(held.bytes, held.whole, found);
  keepShownWarnings(found, options);
  if (options.format == ReportFormat::Classic) {
    writeClassicWarnings(sinks, name, found);
    if (found.readError) {
      writeClassicReadError(sink, name);
      return 255;
    }
    if (found.fault) {
      writeClassicReport(sink, *found.fault);
      return 255;
    }
  } else {
    writeReport(sinks, name, found, &view.definition, options, nullptr, held.bytes);
    if (warningsCounted(options, found.warnings.size())) {
      sinks.errors.write(kWarningsAsErrors);
      sinks.errors.flush();
    }
    if (failed(found, options)) return 255;
  }
  if (sinks.failed()) return 255;
  PageWork pages;
  pages.workers = static_cast<unsigned>(threads);
  pages.statementsPerChunk = statementsPerChunk;
  pages.team = team;
  // Into a pipe the pages take the UTF-8 layout only when asked for; on a terminal the
  // console tells.
  if (sink.utf8()) pages.layout = CellLayout::Utf8;
  view.show(sink, terminal, pages);
  return failed(found, options) ? 255 : 0;
}

// The classic form of a check: nothing for a sound file; the name line and the report for a
// faulty one; the open failure on a line of its own.
void writeClassicCheck(OutputSink& sink, const std::string& name, const Diagnostics& found) {
  if (found.openError) {
    sink.write("Definition file not found: ");
    sink.writeForeign(name);
    sink.write('\n');
  } else if (found.readError || found.fault) {
    sink.write("Definition file:\t");
    sink.writeForeign(name);
    sink.write('\n');
    if (found.readError) {
      writeClassicReadError(sink, name);
    } else {
      writeClassicReport(sink, *found.fault);
    }
  }
}

// The shown warnings of a checked file, written in the gnu form on standard error as the load
// hands them on, so that a file that raises a great many is not held whole. When the load hands
// on its faults too (--max-errors other than 1), the faults and the warnings go out in file
// order, in the gnu form or as the pieces of the file's json object; as long as their fix-its'
// check may still change (the file's checked bytes not all read, fewer diagnostics with
// fix-its than are checked), they wait, and if the load ends first they go back into its
// diagnostics, written as ever. Unless the run is to use one thread, they are written on a
// thread of their own, started by the first batch, while the load goes on; a few batches may
// wait for it.
class ShownWarnings final : public WarningStream {
 public:
  ShownWarnings(RunSinks& sinks, const std::string& name, const Options& options, HeldBytes& held,
                bool faults)
      : sinks_(sinks), name_(name), options_(options), held_(held), faults_(faults) {}
  ~ShownWarnings() { finish(); }
  ShownWarnings(const ShownWarnings&) = delete;
  ShownWarnings& operator=(const ShownWarnings&) = delete;

  void take(std::vector<Warning>& warnings) override {
    Diagnostics batch;
    batch.warnings = std::move(warnings);
    keepShownWarnings(batch, options_);
    if (batch.warnings.empty()) return;
    written_ += batch.warnings.size();
    if (!faults_) {
      checkFixItsOf(batch);
      for (Warning& warning : batch.warnings) pending_.found.emplace_back(std::move(warning));
      hand();
      return;
    }
    for (Warning& warning : batch.warnings) found(std::move(warning));
  }
  void takeFault(Fault& fault) override { found(std::move(fault)); }
  // Waits until every batch handed on is written; what still waits goes back into `found`.
  void finish(Diagnostics* found = nullptr) {
    if (released_ && (pending_.head || !pending_.found.empty())) hand();
    if (found != nullptr && !released_ && !sawFault_) giveBack(*found);
    if (found != nullptr && !released_ && sawFault_) {
      // The load ended first: the fix-its are checked over every diagnostic, as ever, and all
      // of them go out.
      released_ = true;
      Diagnostics all = asDiagnostics(waiting_);
      std::size_t kept = all.warnings.size();
      std::size_t keptFaults = (all.fault ? 1 : 0) + all.furtherFaults.size();
      for (Warning& warning : found->warnings) all.warnings.push_back(std::move(warning));
      if (found->fault) all.furtherFaults.push_back(std::move(*found->fault));
      for (Fault& fault : found->furtherFaults) all.furtherFaults.push_back(std::move(fault));
      if (!all.fault && !all.furtherFaults.empty()) {
        all.fault = std::move(all.furtherFaults.front());
        all.furtherFaults.erase(all.furtherFaults.begin());
      }
      checkFixIts(held_.bytes, held_.whole, all);
      Diagnostics rest;
      rest.warnings.assign(std::make_move_iterator(all.warnings.begin() + static_cast<std::ptrdiff_t>(kept)),
                           std::make_move_iterator(all.warnings.end()));
      all.warnings.resize(kept);
      std::vector<Fault> faults;
      if (all.fault) faults.push_back(std::move(*all.fault));
      for (Fault& fault : all.furtherFaults) faults.push_back(std::move(fault));
      all.fault.reset();
      all.furtherFaults.clear();
      for (std::size_t i = 0; i < faults.size(); ++i) {
        if (i < keptFaults) {
          if (!all.fault) {
            all.fault = std::move(faults[i]);
          } else {
            all.furtherFaults.push_back(std::move(faults[i]));
          }
        } else if (!rest.fault) {
          rest.fault = std::move(faults[i]);
        } else {
          rest.furtherFaults.push_back(std::move(faults[i]));
        }
      }
      found->warnings.clear();
      found->fault.reset();
      found->furtherFaults.clear();
      pending_.head = json();
      handWaiting(all, &rest);
    }
    if (!writer_.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    batchQueued_.notify_one();
    writer_.join();
  }
  // The warnings handed on (those given back included).
  std::size_t written() const { return written_; }
  // Whether the diagnostics are being written as found: the json object is then begun.
  bool released() const { return released_; }

 private:
  static constexpr std::size_t kQueued = 4;
  static constexpr std::size_t kBatch = 256;  // faults and warnings handed over at a time
  // A warning or a fault; or one written already, whose text cannot change any more.
  using Finding = std::variant<Warning, Fault, std::string>;
  struct Batch {
    bool head = false;  // the json head goes first
    std::vector<Finding> found;
  };

  bool json() const { return options_.format == ReportFormat::Json; }
  static bool hasFixIts(const Finding& finding) {
    if (const Warning* warning = std::get_if<Warning>(&finding)) return !warning->fixIts.empty();
    const Fault* fault = std::get_if<Fault>(&finding);
    return fault != nullptr && !fault->fixIts.empty();
  }
  static std::uint64_t placeOf(const Finding& finding) {
    const Warning* warning = std::get_if<Warning>(&finding);
    return warning != nullptr ? warning->place.offset : std::get<Fault>(finding).place.offset;
  }
  // The warnings and faults among the findings, in their order (the texts left out).
  static Diagnostics asDiagnostics(std::vector<Finding>& findings) {
    Diagnostics all;
    for (Finding& finding : findings) {
      if (Warning* warning = std::get_if<Warning>(&finding)) {
        all.warnings.push_back(std::move(*warning));
      } else if (Fault* fault = std::get_if<Fault>(&finding)) {
        if (!all.fault) {
          all.fault = std::move(*fault);
        } else {
          all.furtherFaults.push_back(std::move(*fault));
        }
      }
    }
    return all;
  }
  // The text of a finding as it is written.
  std::string written(const Finding& finding) const {
    const Warning* warning = std::get_if<Warning>(&finding);
    if (json()) return warning != nullptr ? jsonWarning(*warning) : jsonFault(std::get<Fault>(finding));
    std::string text;
    OutputSink sink(-1);
    sink.captureInto(&text);
    sink.setUtf8(sinks_.errors.utf8());
    sink.setTerminal(sinks_.errors.terminal());
    if (warning != nullptr) {
      writeGnuWarning(sink, name_, *warning);
    } else {
      writeGnuFault(sink, name_, std::get<Fault>(finding));
    }
    sink.flush();
    return text;
  }
  // Hands on the waiting findings in their order, the warnings and faults taken from `checked`
  // (their fix-its checked by now), then the diagnostics of `rest`.
  void handWaiting(Diagnostics& checked, const Diagnostics* rest) {
    std::size_t warning = 0;
    std::size_t fault = 0;
    for (Finding& finding : waiting_) {
      if (std::holds_alternative<Warning>(finding)) {
        pending_.found.emplace_back(std::move(checked.warnings[warning++]));
      } else if (std::holds_alternative<Fault>(finding)) {
        pending_.found.emplace_back(fault++ == 0 ? std::move(*checked.fault) : std::move(checked.furtherFaults[fault - 2]));
      } else {
        pending_.found.push_back(std::move(finding));
      }
      if (pending_.found.size() >= kBatch) hand();
    }
    waiting_.clear();
    if (rest != nullptr) {
      inFileOrder(*rest, [&](const Warning& w) { pending_.found.emplace_back(w); },
                  [&](const Fault& f) { pending_.found.emplace_back(f); });
    }
    hand();
  }

  // A finding of a load that hands on its faults: waits, or goes out with its fix-its checked.
  void found(Finding finding) {
    if (released_) {
      if (hasFixIts(finding)) {
        // Past the diagnostics whose fix-its are checked, they become notes.
        std::vector<Finding> one;
        one.push_back(std::move(finding));
        Diagnostics alone = asDiagnostics(one);
        {
          std::lock_guard<std::mutex> lock(held_.mutex);
          checkFixIts(held_.bytes, false, alone, 0);
        }
        inFileOrder(alone, [&](const Warning& w) { pending_.found.emplace_back(w); },
                    [&](const Fault& f) { pending_.found.emplace_back(f); });
      } else {
        pending_.found.push_back(std::move(finding));
      }
      if (pending_.found.size() >= kBatch) hand();
      return;
    }
    sawFault_ = sawFault_ || std::holds_alternative<Fault>(finding);
    if (hasFixIts(finding)) {
      ++withFixIts_;
      lastWithFixIts_ = placeOf(finding);
      waiting_.push_back(std::move(finding));
    } else if (sawFault_) {
      // Nothing the check finds changes it: it waits as the text it is written as, joined to
      // the texts right before it.
      std::string text = written(finding);
      if (!waiting_.empty() && std::holds_alternative<std::string>(waiting_.back())) {
        std::string& before = std::get<std::string>(waiting_.back());
        if (json()) before.push_back(',');
        before += text;
      } else {
        waiting_.emplace_back(std::move(text));
      }
    } else {
      waiting_.push_back(std::move(finding));  // the file may yet be sound
    }
    bool whole = false;
    std::size_t heldBytes = 0;
    {
      std::lock_guard<std::mutex> lock(held_.mutex);
      whole = held_.whole;
      heldBytes = held_.bytes.size();
    }
    // The fix-its checked are those of the first diagnostics that have any, in the file's
    // first bytes: once those are all read, or once that many were found and a MiB more is held
    // (the check reads the file around each, to the items after), no later finding changes
    // what the check finds.
    if (!sawFault_ || (whole && (withFixIts_ < kCheckedDiagnostics || heldBytes < lastWithFixIts_ + LineReader::kLineBound))) {
      return;
    }
    released_ = true;
    std::string text = held_.copy(whole);
    Diagnostics all = asDiagnostics(waiting_);
    checkFixIts(text, false, all);
    pending_.head = json();
    handWaiting(all, nullptr);
  }
  // Puts what waits back into the load's diagnostics, in file order before what they hold.
  void giveBack(Diagnostics& into) {
    Diagnostics back = asDiagnostics(waiting_);
    waiting_.clear();
    into.warnings.insert(into.warnings.begin(), std::make_move_iterator(back.warnings.begin()),
                         std::make_move_iterator(back.warnings.end()));
    std::vector<Fault> faults;
    if (back.fault) faults.push_back(std::move(*back.fault));
    for (Fault& fault : back.furtherFaults) faults.push_back(std::move(fault));
    if (into.fault) faults.push_back(std::move(*into.fault));
    for (Fault& fault : into.furtherFaults) faults.push_back(std::move(fault));
    into.streamedFaults = 0;  // every fault handed on waited
    into.fault.reset();
    into.furtherFaults.clear();
    if (!faults.empty()) {
      into.fault = std::move(faults.front());
      into.furtherFaults.assign(std::make_move_iterator(faults.begin() + 1), std::make_move_iterator(faults.end()));
    }
  }

  // Their fix-its, checked against the text read so far (the file's first bytes), as many as
  // the file's whole check may.
  void checkFixItsOf(Diagnostics& batch) {
    bool any = std::any_of(batch.warnings.begin(), batch.warnings.end(),
                           [](const Warning& warning) { return !warning.fixIts.empty(); });
    if (!any) return;
    bool whole = false;
    std::string text = held_.copy(whole);
    checked_ += checkFixIts(text, false, batch, kCheckedDiagnostics - std::min(checked_, kCheckedDiagnostics),
                            &lines_);
  }
  void hand() {
    Batch batch = std::move(pending_);
    pending_ = Batch{};
    if (!started_) {
      started_ = true;
      // After what standard output holds so far, so that the two keep their order.
      if (!json() && !sinks_.out.flush()) return;
      try {
        if (options_.jobs > 1) writer_ = std::thread([this] { writeBatches(); });
      } catch (const std::system_error&) {
        // No thread: written here.
      }
    }
    if (!writer_.joinable()) {
      write(batch);
      return;
    }
    bool wake;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      roomFree_.wait(lock, [&] { return queued_.size() < kQueued; });
      queued_.push_back(std::move(batch));
      wake = writerWaits_;
    }
    if (wake) batchQueued_.notify_one();
  }
  void write(const Batch& batch) {
    if (batch.head) writeJson(sinks_.out, jsonUnsoundHead(name_));
    for (const Finding& finding : batch.found) {
      if (const std::string* text = std::get_if<std::string>(&finding)) {
        OutputSink& sink = json() ? sinks_.out : sinks_.errors;
        if (json() && listed_++ > 0) sink.write(',');
        if (json()) {
          writeJson(sink, *text);
        } else {
          sink.write(*text);
        }
        continue;
      }
      const Warning* warning = std::get_if<Warning>(&finding);
      if (!json()) {
        if (warning != nullptr) {
          writeGnuWarning(sinks_.errors, name_, *warning);
        } else {
          writeGnuFault(sinks_.errors, name_, std::get<Fault>(finding));
        }
        continue;
      }
      if (listed_++ > 0) sinks_.out.write(',');
      writeJson(sinks_.out, warning != nullptr ? jsonWarning(*warning) : jsonFault(std::get<Fault>(finding)));
    }
  }
  void writeBatches() {
    for (;;) {
      Batch batch;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        writerWaits_ = true;
        batchQueued_.wait(lock, [&] { return done_ || !queued_.empty(); });
        writerWaits_ = false;
        if (queued_.empty()) return;
        batch = std::move(queued_.front());
        queued_.pop_front();
      }
      roomFree_.notify_one();
      write(batch);
    }
  }

  RunSinks& sinks_;
  const std::string& name_;
  const Options& options_;
  HeldBytes& held_;
  bool faults_;               // whether the load hands on its faults
  std::size_t checked_ = 0;  // diagnostics whose fix-its were checked
  LineMark lines_;  // where the fix-its' line count over the held text stands
  std::size_t written_ = 0;
  std::vector<Finding> waiting_;
  std::size_t withFixIts_ = 0;  // of those waiting
  std::uint64_t lastWithFixIts_ = 0;  // the place of the last of them
  bool released_ = false;
  bool sawFault_ = false;
  std::size_t listed_ = 0;  // json diagnostics written, on the writing thread
  bool started_ = false;
  Batch pending_;
  std::thread writer_;
  std::mutex mutex_;
  std::condition_variable batchQueued_;
  std::condition_variable roomFree_;
  std::deque<Batch> queued_;  // under mutex_, as the two flags
  bool writerWaits_ = false;
  bool done_ = false;
};

// The rest of a json object begun as its faults came: what the diagnostics still hold, in file
// order, then its end.
void finishJsonReport(OutputSink& out, const Diagnostics& found) {
  if (const std::string* error = found.fileError()) {
    out.write(',');
    writeJson(out, jsonFileError(*error));
  }
  inFileOrder(
      found,
      [&](const Warning& warning) {
        out.write(',');
        writeJson(out, jsonWarning(warning));
      },
      [&](const Fault& fault) {
        out.write(',');
        writeJson(out, jsonFault(fault));
      });
  out.write(kJsonUnsoundTail);
}

// Every name in turn, each completely; 255 when any is not sound. A failed output ends the
// check of the names.
int checkNames(RunSinks& sinks, const Options& options) {
  int status = 0;
  std::size_t shownWarnings = 0;
  LoadOptions load = loadOptionsFor(options);
  load.keepStatements = false;  // a check draws nothing
  ThreadTeam team(static_cast<unsigned>(load.jobs));
  load.team = &team;
  SarifLog sarif;
  for (const std::string& name : options.names) {
    Diagnostics found;
    Definition definition;
    std::string reason;
    std::unique_ptr<ByteSource> source = openNamed(name, reason);
    const std::string& shownName = reportedName(options, name);
    HeldBytes held;
    // The faults could go out as they are found where the load reads on after each, but a
    // fault about an undeclared name gets its notes of later declarations only at the load's
    // end, and a repeat of it is left out then: until those are known as the faults come, the
    // faults are held.
    constexpr bool kFaultsStreamed = false;
    bool faultsStreamed = kFaultsStreamed &&
                          (options.format == ReportFormat::Gnu || options.format == ReportFormat::Json) &&
                          load.maxFaults != 1;
    ShownWarnings streamed(sinks, shownName, options, held, faultsStreamed);
    if (source == nullptr) {
      found.openError = reason;
    } else {
      LoadOptions loading = load;
      if (options.format == ReportFormat::Gnu || options.format == ReportFormat::Classic || faultsStreamed) {
        loading.warningStream = &streamed;
      }
      loading.faultsStreamed = faultsStreamed;
      bool checksFixIts = options.format != ReportFormat::Classic || options.warningsAsErrors;
      if (checksFixIts) source = std::make_unique<KeepingSource>(std::move(source), held);
      found = definition.load(std::move(source), loading);
      streamed.finish(&found);
      // Once the findings went out as found, those left come after every one whose fix-its
      // are checked: theirs become notes.
      if (checksFixIts) checkFixIts(held.bytes, held.whole, found, streamed.released() ? 0 : kCheckedDiagnostics);
    }
    keepShownWarnings(found, options);
    if (options.format == ReportFormat::Classic) {
      writeClassicWarnings(sinks, shownName, found);
      writeClassicCheck(sinks.out, shownName, found);
    } else if (streamed.released()) {
      if (options.format == ReportFormat::Json) {
        finishJsonReport(sinks.out, found);
      } else {
        writeGnuDiagnostics(sinks.errors, shownName, found);
      }
    } else {
      writeReport(sinks, shownName, found, found.openError ? nullptr : &definition, options, &sarif,
                  held.bytes);
    }
    if (streamed.written() > 0 || streamed.released()) sinks.errors.flush();
    if (failed(found, options) || (options.warningsAsErrors && streamed.written() > 0)) status = 255;
    if (sinks.failed()) break;
    shownWarnings += streamed.written() + found.warnings.size();
  }
  if (warningsCounted(options, shownWarnings) && !sinks.failed()) {
    sinks.errors.write(kWarningsAsErrors);
    sinks.errors.flush();
  }
  if (options.format == ReportFormat::Sarif) sinks.out.write(sarif.text());
  return status;
}

// A wrong command line: one line that names the problem and one that points to --help, on
// standard error, and nothing on standard output.
int refuseCommandLine(OutputSink& errors, const std::string& problem) {
  errors.write("tarnvell: ");
  errors.writeForeign(problem);
  errors.write("\nTry 'tarnvell --help' for more information.\n");
  return 2;
}

// A view shows one file: each name after the first gets a line on standard error.
void warnOfExtraNames(OutputSink& errors, const Options& options) {
  if (options.names.size() < 2) return;
  for (std::size_t i = 1; i < options.names.size(); ++i) {
    errors.write("tarnvell: extra operand '");
    errors.writeForeign(options.names[i]);
    errors.write("' ignored (use --check to check several files)\n");
  }
  errors.flush();
}

// The run of the command line, up to its status; the sinks are flushed after it.
// Whether text is shown in the UTF-8 layout: as asked, or, on a terminal, when the locale's
// character set is UTF-8. The choice is made once, at the start.
bool showsUtf8(Charset charset, bool onTerminal) {
  if (charset != Charset::Auto) return charset == Charset::Utf8;
  return onTerminal && localeUsesUtf8();
}

int runCommand(int argc, char** argv, RunSinks& sinks, Standing& standing) {
  installOutOfMemoryHandler();
  CommandLine command = parseCommandLine(argc, argv, defaultJobs());
  if (!command.ok()) return refuseCommandLine(sinks.errors, command.error);
  const Options& options = command.options;
  OutputSink& sink = sinks.out;
  if (options.help) {
    sink.write(helpText());
    return 0;
  }
  if (options.version) {
    sink.write(kVersionText);
    return 0;
  }
  if (options.lsp) {
    // Standard output is the protocol's stream: nothing else may go there.
    setOutOfMemoryStream(OutOfMemoryStream::StandardError);
    return serveLanguage(STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO);
  }
  if (options.format != ReportFormat::Classic) setOutOfMemoryStream(OutOfMemoryStream::StandardError);
  // The file's text is shown safely on any terminal, also one without a usable TERM, where
  // the pages come out as plain text rather than through the pager.
  bool outOnTerminal = isatty(STDOUT_FILENO) != 0;
  bool errorsOnTerminal = isatty(STDERR_FILENO) != 0;
  bool utf8 = showsUtf8(options.charset, outOnTerminal || errorsOnTerminal);
  sink.setTerminal(outOnTerminal);
  sink.setUtf8(utf8 && (outOnTerminal || options.charset == Charset::Utf8));
  // On a terminal, standard error shows the file's bytes as standard output does.
  sinks.errors.setTerminal(errorsOnTerminal);
  sinks.errors.setUtf8(utf8 && (errorsOnTerminal || options.charset == Charset::Utf8));
  if (options.check) return checkNames(sinks, options);

  warnOfExtraNames(sinks.errors, options);
  sink.write(kBanner);
  if (options.names.empty()) {
    sink.write(kUsage);
    return 0;
  }
  const std::string& name = options.names.front();
  // The source first: standard input typed at the terminal is read before the pager takes it.
  std::string reason;
  std::unique_ptr<ByteSource> source = openNamed(name, reason);
  std::unique_ptr<Console> terminal = openTerminalConsole(sink, utf8);
  int status = viewFile(sinks, reportedName(options, name), std::move(source), reason,
                        terminal.get(), options, loadOptionsFor(options),
                        PageWork{}.statementsPerChunk, standing);
  // Everything written reaches the terminal before it is given back.
  return finishRun(status, sinks);
}

}  // namespace

int viewDefinition(RunSinks& sinks, const std::string& name, std::unique_ptr<ByteSource> source,
                   Console* terminal, const LoadOptions& options, std::size_t statementsPerChunk) {
  Standing standing;
  int status = viewFile(sinks, name, std::move(source), {}, terminal, Options(), options,
                        statementsPerChunk, standing);
  return finishRun(status, sinks);
}

int runTarnvell(int argc, char** argv, RunSinks& sinks, Standing& standing) {
  return finishRun(runCommand(argc, argv, sinks, standing), sinks);
}

}  // namespace tarnvell
