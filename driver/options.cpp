// Reading the command line with getopt_long. getopt's own messages are off (opterr 0), so that
// every complaint names the program and goes out through the run's one error stream.
#include "driver/options.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <getopt.h>
#include <string_view>

#include "console/platform.h"

namespace tarnvell {

namespace {

// Long options without a short form, and the long forms of the short ones, get codes above
// every character, so that an error tells a long option from a short one.
enum LongCode : int {
  // Must stay the lowest of the codes: parseCommandLine takes optopt >= kLongHelp to mean a long
  // option. The others count up from it, to 264 for kLongCharset, so a new code goes after it.
  kLongHelp = 256,
  kLongVersion,
  kLongCheck,
  kLongJobs,
  kLongFormat,
  kLongLsp,
  kLongStdinName,
  kLongMaxErrors,
  kLongCharset,
};

// With a null flag pointer getopt_long returns the entry's code, which the switch in
// parseCommandLine handles. The entry of nulls and zeros ends the table for getopt_long.
const option kLongOptions[] = {
    {"help", no_argument, nullptr, kLongHelp},
    {"version", no_argument, nullptr, kLongVersion},
    {"check", no_argument, nullptr, kLongCheck},
    {"jobs", required_argument, nullptr, kLongJobs},
    {"format", required_argument, nullptr, kLongFormat},
    {"lsp", no_argument, nullptr, kLongLsp},
    {"stdin-name", required_argument, nullptr, kLongStdinName},
    {"max-errors", required_argument, nullptr, kLongMaxErrors},
    {"charset", required_argument, nullptr, kLongCharset},
    {nullptr, 0, nullptr, 0},
};

// ':' first: a missing argument is told apart from an unknown option.
const char kShortOptions[] = ":hVcj:wW:";

// Finds the full name for a message from the code that getopt leaves in optopt, so 259 gives
// "jobs". The name is tested because the table's end entry has a null one, from which no string
// may be made.
std::string longName(int code) {
  for (const option& entry : kLongOptions) {
    if (entry.val == code && entry.name != nullptr) return entry.name;
  }
  return {};
}

// The option as the user wrote it, without any "=value".
std::string writtenOption(const char* element) {
  std::string_view text = element;
  // Without a '=' find gives npos and the whole element is kept. "--chec=yes" gives "--chec", the
  // abbreviation as it was typed.
  return std::string(text.substr(0, text.find('=')));
}

// The first character must be a digit, since strtol would also take leading blanks and a sign;
// this refuses an empty text too. "0" gives 1, "100" gives 64, and "8x" is refused with `jobs`
// left as it was.
bool readJobs(const char* text, int& jobs) {
  if (*text < '0' || *text > '9') return false;
  // strtol sets errno on overflow but does not clear it on success, so an older ERANGE would be
  // taken for this number's.
  errno = 0;
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  if (*end != '\0') return false;
  if (errno == ERANGE || value > kMaxJobs) value = kMaxJobs;
  jobs = value < 1 ? 1 : static_cast<int>(value);
  return true;
}

// A count of faults: digits alone; one too large for any file means no limit, as 0 does.
bool readMaxErrors(const char* text, std::size_t& count) {
  // strtoull accepts a minus sign and wraps the value, so without this test "-1" would pass as a
  // huge count.
  if (*text < '0' || *text > '9') return false;
  errno = 0;
  char* end = nullptr;
  unsigned long long value = std::strtoull(text, &end, 10);
  if (*end != '\0') return false;
  count = errno == ERANGE ? 0 : static_cast<std::size_t>(value);
  return true;
}

// Auto has no spelling here: it is what remains when --charset is not given. A refused text leaves
// `charset` unchanged.
bool readCharset(std::string_view text, Charset& charset) {
  if (text == "utf-8" || text == "UTF-8" || text == "utf8") charset = Charset::Utf8;
  else if (text == "cp437" || text == "CP437") charset = Charset::Cp437;
  else return false;
  return true;
}

bool readFormat(std::string_view text, ReportFormat& format) {
  if (text == "classic") format = ReportFormat::Classic;
  else if (text == "gnu") format = ReportFormat::Gnu;
  else if (text == "json") format = ReportFormat::Json;
  else if (text == "sarif") format = ReportFormat::Sarif;
  else return false;
  return true;
}

// -WNAME, -Wno-NAME, -Werror, -Wno-error.
bool readWarningOption(std::string_view text, Options& options) {
  bool shown = true;
  // "no-unused-variable" becomes "unused-variable" with shown false. "not-a-number" is not caught,
  // as its third character is no '-'; a warning whose name began with "no-" could not be named by
  // -WNAME.
  if (text.substr(0, 3) == "no-") {
    shown = false;
    text.remove_prefix(3);
  }
  // Tested before the table, so "error" cannot serve as a warning's name. It changes how warnings
  // count, not which are shown.
  if (text == "error") {
    options.warningsAsErrors = shown;
    return true;
  }
  std::optional<std::size_t> index = warningIndex(text);
  if (!index) return false;
  options.warningShown[*index] = shown;
  return true;
}

}  // namespace

// loadOptionsFor asks this so that the load is not told to raise warnings when each one is hidden.
bool Options::anyWarningShown() const {
  for (bool shown : warningShown) {
    if (shown) return true;
  }
  return false;
}

// Returns a reference into one of its arguments, so both must outlive the result; checkNames keeps
// it for as long as a file's reports are written.
const std::string& reportedName(const Options& options, const std::string& name) {
  return name == "-" ? options.stdinName : name;
}

// Options take effect in the order given, so a later one overrides an earlier: "-w
// -Wunused-variable" shows that one warning, the reverse order none. What depends on several
// options together is settled after the loop.
CommandLine parseCommandLine(int argc, char** argv, int defaultJobs) {
  CommandLine result;
  Options& options = result.options;
  options.jobs = defaultJobs;
  bool formatGiven = false;
  opterr = 0;
  // getopt keeps its place in global variables, so a second parse in one process would otherwise
  // go on from where the first ended.
  restartOptionParsing();
  for (;;) {
    int code = getopt_long(argc, argv, kShortOptions, kLongOptions, nullptr);
    if (code == -1) break;
    switch (code) {
      case 'h': case kLongHelp: options.help = true; break;
      case 'V': case kLongVersion: options.version = true; break;
      case 'c': case kLongCheck: options.check = true; break;
      case kLongLsp: options.lsp = true; break;
      case kLongStdinName: options.stdinName = optarg; break;
      case 'w': options.warningShown.fill(false); break;
      case 'j': case kLongJobs:
        if (!readJobs(optarg, options.jobs)) {
          result.error = "invalid number of jobs '" + std::string(optarg) + "'";
        }
        break;
      case kLongMaxErrors:
        if (!readMaxErrors(optarg, options.maxErrors)) {
          result.error = "invalid number of errors '" + std::string(optarg) + "'";
        }
        break;
      case kLongCharset:
        if (!readCharset(optarg, options.charset)) {
          result.error = "invalid charset '" + std::string(optarg) + "' (use utf-8 or cp437)";
        }
        break;
      case kLongFormat:
        // Noted apart from the value, since Classic is also the default: "--check
        // --format=classic" must stay classic.
        formatGiven = true;
        if (!readFormat(optarg, options.format)) {
          result.error = "invalid format '" + std::string(optarg) + "' (use classic, gnu, json or sarif)";
        }
        break;
      case 'W':
        if (!readWarningOption(optarg, options)) {
          result.error = "unknown warning option '-W" + std::string(optarg) + "'";
        }
        break;
      case ':':
        if (optopt >= kLongHelp) {
          result.error = "option '--" + longName(optopt) + "' requires an argument";
        } else {
          result.error = std::string("option requires an argument -- '") +
                         static_cast<char>(optopt) + "'";
        }
        break;
      default:  // '?'
        // An unknown long option leaves optopt 0, and optind is already past it, hence argv[optind
        // - 1]. A known long option given an unwanted "=value" leaves its code from the table, and
        // an unknown short one its character.
        if (optopt == 0) {
          result.error = "unrecognized option '" + std::string(argv[optind - 1]) + "'";
        } else if (optopt >= kLongHelp) {
          result.error = "option '" + writtenOption(argv[optind - 1]) + "' doesn't allow an argument";
        } else {
          result.error = std::string("invalid option -- '") + static_cast<char>(optopt) + "'";
        }
        break;
    }
    // Ends at the first complaint, before a later one could replace it.
    if (!result.ok()) return result;
  }
  // getopt_long has moved the names behind the options by now, so they run from optind to the end.
  for (int i = optind; i < argc; ++i) options.names.emplace_back(argv[i]);
  // Decided after the loop, so that --format counts the same before --check as after it.
  if (options.check && !formatGiven) options.format = ReportFormat::Gnu;
  if (options.check && options.names.empty() && !options.help && !options.version) {
    result.error = "--check needs the name of at least one file";
  }
  return result;
}

// Caps just the default: with 16 usable CPUs a run takes 8 threads, while -j may ask for up to
// kMaxJobs.
int defaultJobs() {
  int count = usableCpus();
  return count > 8 ? 8 : count;
}

}  // namespace tarnvell
