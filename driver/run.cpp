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
  sinks.out.write(jsonReportLine(name, found, sound ? &counts : nullptr));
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
  standing.team = std::make_unique<ThreadTeam>(static_cast<unsigned>(threads));
  LoadOptions loading = load;
  loading.jobs = threads;
  loading.team = standing.team.get();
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
  pages.team = standing.team.get();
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
// hands them on, so that a file that raises a great many is not held whole. The json form is
// one object a file, so its warnings are not streamed. Unless the run is to use one thread,
// they are written on a thread of their own, started by the first batch, while the load goes
// on; a few batches may wait for it.
class ShownWarnings final : public WarningStream {
 public:
  ShownWarnings(RunSinks& sinks, const std::string& name, const Options& options, HeldBytes& held)
      : sinks_(sinks), name_(name), options_(options), held_(held) {}
  ~ShownWarnings() { finish(); }
  ShownWarnings(const ShownWarnings&) = delete;
  ShownWarnings& operator=(const ShownWarnings&) = delete;

  void take(std::vector<Warning>& warnings) override {
    Diagnostics batch;
    batch.warnings = std::move(warnings);
    keepShownWarnings(batch, options_);
    if (batch.warnings.empty()) return;
    checkFixItsOf(batch);
    if (written_ == 0) {
      // After what standard output holds so far, so that the two keep their order.
      if (!sinks_.out.flush()) return;
      try {
        if (options_.jobs > 1) writer_ = std::thread([this] { writeBatches(); });
      } catch (const std::system_error&) {
        // No thread: written here.
      }
    }
    written_ += batch.warnings.size();
    if (!writer_.joinable()) {
      write(batch.warnings);
      return;
    }
    bool wake;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      roomFree_.wait(lock, [&] { return queued_.size() < kQueued; });
      queued_.push_back(std::move(batch.warnings));
      wake = writerWaits_;
    }
    if (wake) batchQueued_.notify_one();
  }
  // Waits until every batch handed on is written.
  void finish() {
    if (!writer_.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    batchQueued_.notify_one();
    writer_.join();
  }
  std::size_t written() const { return written_; }

 private:
  static constexpr std::size_t kQueued = 4;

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
  void write(const std::vector<Warning>& batch) {
    for (const Warning& warning : batch) writeGnuWarning(sinks_.errors, name_, warning);
  }
  void writeBatches() {
    for (;;) {
      std::vector<Warning> batch;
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
  std::size_t checked_ = 0;  // diagnostics whose fix-its were checked
  LineMark lines_;  // where the fix-its' line count over the held text stands
  std::size_t written_ = 0;
  std::thread writer_;
  std::mutex mutex_;
  std::condition_variable batchQueued_;
  std::condition_variable roomFree_;
  std::deque<std::vector<Warning>> queued_;  // under mutex_, as the two flags
  bool writerWaits_ = false;
  bool done_ = false;
};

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
    ShownWarnings streamed(sinks, shownName, options, held);
    if (source == nullptr) {
      found.openError = reason;
    } else {
      LoadOptions loading = load;
      if (options.format == ReportFormat::Gnu || options.format == ReportFormat::Classic) {
        loading.warningStream = &streamed;
      }
      bool checksFixIts = options.format != ReportFormat::Classic || options.warningsAsErrors;
      if (checksFixIts) source = std::make_unique<KeepingSource>(std::move(source), held);
      found = definition.load(std::move(source), loading);
      streamed.finish();
      if (checksFixIts) checkFixIts(held.bytes, held.whole, found);
    }
    keepShownWarnings(found, options);
    if (options.format == ReportFormat::Classic) {
      writeClassicWarnings(sinks, shownName, found);
      writeClassicCheck(sinks.out, shownName, found);
    } else {
      writeReport(sinks, shownName, found, found.openError ? nullptr : &definition, options, &sarif,
                  held.bytes);
    }
    if (streamed.written() > 0) sinks.errors.flush();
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
  sinks.errors.setControlGlyphs(errorsOnTerminal);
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
