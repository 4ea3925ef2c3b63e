// The sarif report: one SARIF 2.1.0 log for the whole run, on standard output, for the CI
// systems and editors that read it. Every fault is a result of the rule "E" and its code, every
// warning one of the rule named as the warning, a file that could not be opened or read one of
// the rule "unreadable-file"; notes are related locations, fix-its are fixes. Columns count
// Unicode code points (a byte that is no UTF-8 counts one), as the log's columnKind says.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "diag/fault.h"

namespace tarnvell {

class SarifLog {
 public:
  SarifLog();
  ~SarifLog();
  SarifLog(const SarifLog&) = delete;
  SarifLog& operator=(const SarifLog&) = delete;

  // The results of one file; `text` is its bytes as far as they are held (the offsets of
  // characters are given where it reaches, those of bytes elsewhere).
  void add(std::string_view name, const Diagnostics& found, std::string_view text);
  // The log, on one line with its line end.
  std::string text() const;

 private:
  struct Results;
  std::unique_ptr<Results> results_;
};

}  // namespace tarnvell
