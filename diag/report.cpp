// Writing the reports.
#include "diag/report.h"

#include <string>
#include <utility>

#include "console/end_run.h"
#include "console/output_sink.h"

namespace tarnvell {

// Writes one fault to out() and ends the run with 255, or throws it on a thread that captures. The
// reporters keep one order: throw if capturing, settle pending work, then write. The pending work
// is one pointer for the process, while the capturing flag is each thread's own, so a capturing
// thread throws before it touches that pointer. reportCaptured later sends a kept fault through
// the matching reporter.
static PendingWork* pendingWork = nullptr;
static thread_local bool capturing = false;

void captureFaultsOnThisThread(bool on) { capturing = on; }

void setPendingWork(PendingWork* work) { pendingWork = work; }

// An earlier fault held by work in flight is reported instead of the one at hand.
static void settlePendingWork() {
  // Cleared before settle() runs, because settling may itself report a fault and so come back
  // here; the second call then finds null.
  if (PendingWork* work = std::exchange(pendingWork, nullptr)) work->settle();
}

static void writeHeading(ErrorCode code, std::int64_t line, std::string_view afterColon) {
  OutputSink& sink = out();
  if (line != 0) {
    sink.write("Error in Line ");
    sink.writeNumber(line);
    sink.write(afterColon);
  }
  sink.write(errorMessage(code));
  sink.write(".\n");
}

static void writeQuote(std::string_view text) {
  OutputSink& sink = out();
  sink.write('"');
  sink.writeForeign(text);
  sink.write("\"\n");
}

void reportReaderError(ErrorCode code, std::int64_t line, LineReader& reader,
                       std::int64_t backoff) {
  // Signed, so that a backoff past the start goes below zero and is caught: position 2 less 5 is
  // -3, quoted from 0.
  auto position = static_cast<std::int64_t>(reader.position());
  std::int64_t from = position - backoff;
  if (from < 0) from = 0;
  reportReaderErrorFrom(code, line, reader, static_cast<std::uint64_t>(from));
}

void reportReaderErrorFrom(ErrorCode code, std::int64_t line, LineReader& reader,
                           std::uint64_t from) {
  if (capturing) throw CapturedFault{CapturedFault::Form::Reader, code, line, from, {}};
  settlePendingWork();
  std::string quoted;
  reader.seek(from);
  reader.readQuotedLine(quoted);
  writeHeading(code, line, ":");
  writeQuote(quoted);
  endRun(255);
}

void reportTextError(ErrorCode code, std::int64_t line, std::string_view text) {
  // The text is copied, as the caller's view may not outlive the throw.
  if (capturing) throw CapturedFault{CapturedFault::Form::Text, code, line, 0, std::string(text)};
  settlePendingWork();
  writeHeading(code, line, ": ");
  writeQuote(text);
  endRun(255);
}

void reportTextError(ErrorCode code, std::int64_t line) {
  if (capturing) throw CapturedFault{CapturedFault::Form::TextBare, code, line, 0, {}};
  settlePendingWork();
  writeHeading(code, line, ": ");
  endRun(255);
}

void reportCaptured(const CapturedFault& fault, LineReader& reader) {
  // The first two cases need no break, since their reporters do not return.
  switch (fault.form) {
    case CapturedFault::Form::Reader: reportReaderErrorFrom(fault.code, fault.line, reader, fault.from);
    case CapturedFault::Form::Text: reportTextError(fault.code, fault.line, fault.quote);
    case CapturedFault::Form::TextBare: break;
  }
  reportTextError(fault.code, fault.line);
}

}  // namespace tarnvell
