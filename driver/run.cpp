// The order of a run: the command line; then help, the version, the language server, the
// check of every name, or the classic run (banner; usage text, or load, listing and pages);
// the end of the run.
#include "driver/run.h"

#include "console/end_run.h"
#include "console/output_sink.h"
#include "console/terminal.h"
#include "driver/help_text.h"
#include "driver/options.h"
#include "listing/definition_view.h"

namespace tarnvell {

const char kBanner[] = "Tarnvell   Version 1.00 checker and viewer of definition files\n\n";
const char kUsage[] =
    "Usage: TARNVELL <def-file>\n       \n\t   def-file    name of the definition file to check\n\n";

void checkDefinition(const std::string& name, std::unique_ptr<ByteSource> source,
                     Console* terminal) {
  DefinitionView view;
  view.load(name, std::move(source));
  view.show(terminal);
}

// A wrong command line: one line that names the problem and one that points to --help, on
// standard error, and nothing on standard output.
[[noreturn]] static void refuseCommandLine(const std::string& problem) {
  OutputSink& errors = errorOutput();
  errors.write("tarnvell: ");
  errors.writeForeign(problem);
  errors.write("\nTry 'tarnvell --help' for more information.\n");
  endRun(2);
}

// The language server is not built into this program yet: --lsp is refused as an option that
// cannot be served. Its place is here, before any file is touched.
[[noreturn]] static void serveLanguageOnStandardStreams() {
  refuseCommandLine("--lsp: no language server in this build");
}

void runTarnvell(int argc, char** argv) {
  CommandLine command = parseCommandLine(argc, argv, defaultJobs());
  if (!command.ok()) refuseCommandLine(command.error);
  const Options& options = command.options;
  OutputSink& sink = out();
  if (options.help) {
    sink.write(helpText());
    endRun(0);
  }
  if (options.version) {
    sink.write(kVersionLine);
    endRun(0);
  }
  if (options.lsp) serveLanguageOnStandardStreams();

  sink.setTerminal(outputIsTerminal());
  sink.write(kBanner);
  if (options.names.empty()) {
    sink.write(kUsage);
    endRun(0);
  }
  const std::string& name = options.names.front();
  std::unique_ptr<Console> terminal = openTerminalConsole();
  checkDefinition(name, openFileSource(name), terminal.get());
  endRun(0);
}

}  // namespace tarnvell
