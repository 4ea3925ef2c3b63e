// The command line, read in the GNU style: options anywhere among the names, "--" ends them,
// short options may be bundled ("-cw") and long ones abbreviated.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "diag/warning_names.h"

namespace tarnvell {

enum class ReportFormat { Classic, Gnu, Json, Sarif };

// How text from the file is shown: as the locale says on a terminal (UTF-8 or code page 437)
// and as it is into a pipe; or in the UTF-8 layout, or the code page 437 one, wherever it goes.
enum class Charset { Auto, Utf8, Cp437 };

struct Options {
  bool help = false;
  bool version = false;
  bool check = false;
  bool lsp = false;
  ReportFormat format = ReportFormat::Classic;  // gnu by default with --check
  Charset charset = Charset::Auto;               // --charset
  int jobs = 1;                                 // threads that read and draw, >= 1
  std::array<bool, kWarningCount> warningShown;  // by index in kWarningNames
  bool warningsAsErrors = false;
  // --max-errors: the faults a file may report in the gnu and json formats before its check
  // stops; 0: every fault. The classic report is always of the first alone.
  std::size_t maxErrors = 1;
  std::vector<std::string> names;  // "-" stands for standard input
  std::string stdinName = "-";     // what reports call standard input

  Options() { warningShown.fill(true); }
  bool anyWarningShown() const;
};

// What the command line asks for, or the complaint about it (without "tarnvell: ").
struct CommandLine {
  Options options;
  std::string error;
  bool ok() const { return error.empty(); }
};

// The name that reports give the file named `name`: stdinName for "-", else the name itself.
const std::string& reportedName(const Options& options, const std::string& name);

// Reads argv (which getopt may reorder); `defaultJobs` is the jobs without -j.
CommandLine parseCommandLine(int argc, char** argv, int defaultJobs);

// The threads a run may use unless told: the CPUs this process may run on, at most 8.
int defaultJobs();

// The most threads -j gives; a larger number is taken as this.
constexpr int kMaxJobs = 64;

}  // namespace tarnvell
