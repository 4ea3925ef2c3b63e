// The two reporters through which every fault ends the run with exit status 255.
// A report: "Error in Line N:" (reader form) or "Error in Line N: " (text form), unless the
// line is 0; the message and ".\n"; then the quoted text between double quotes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "diag/catalogue.h"
#include "reader/line_reader.h"

namespace tarnvell {

// Work still in flight when a fault is found, such as statements read on worker threads: it
// may hold a fault from earlier in the file, which must be the one reported.
class PendingWork {
 public:
  // Waits for the work; reports its own fault if it found one (and then does not return).
  virtual void settle() = 0;

 protected:
  ~PendingWork() = default;
};
// The work the reporters settle before they report; null for none.
void setPendingWork(PendingWork* work);

// Quotes the file from `backoff` bytes before the reader's position to the end of that line.
[[noreturn]] void reportReaderError(ErrorCode code, std::int64_t line, LineReader& reader,
                                    std::int64_t backoff);
// The same, quoting from the given offset of the file.
[[noreturn]] void reportReaderErrorFrom(ErrorCode code, std::int64_t line, LineReader& reader,
                                        std::uint64_t from);

// Quotes the given text.
[[noreturn]] void reportTextError(ErrorCode code, std::int64_t line, std::string_view text);
// Quotes nothing: the report is the message line alone.
[[noreturn]] void reportTextError(ErrorCode code, std::int64_t line);

// A fault found by a thread that reads part of the file on the side, kept so that the
// loader's thread can report it in file order.
struct CapturedFault {
  enum class Form { Reader, Text, TextBare };
  Form form;
  ErrorCode code;
  std::int64_t line;
  std::uint64_t from = 0;  // Reader: where the quote starts in the file
  std::string quote;       // Text: what is quoted
};
// While on, the reporters called on this thread throw a CapturedFault instead of reporting.
void captureFaultsOnThisThread(bool on);
// Reports a kept fault; a reader fault's quote is read through `reader`.
[[noreturn]] void reportCaptured(const CapturedFault& fault, LineReader& reader);

}  // namespace tarnvell
