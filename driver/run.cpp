// The order of a run: banner; usage text, or load, listing and pages; the end of the run.
#include "driver/run.h"

#include <string_view>

#include "console/end_run.h"
#include "console/out_of_memory.h"
#include "console/output_sink.h"
#include "console/terminal.h"
#include "diag/classic_report.h"
#include "listing/definition_view.h"
#include "lsp/server.h"

namespace tarnvell {

const char kBanner[] = "Tarnvell   Version 1.00 checker and viewer of definition files\n\n";
const char kUsage[] =
    "Usage: TARNVELL <def-file>\n       \n\t   def-file    name of the definition file to check\n\n";

void checkDefinition(const std::string& name, std::unique_ptr<ByteSource> source,
                     Console* terminal) {
  OutputSink& sink = out();
  if (source == nullptr) {
    sink.write("Definition file not found: ");
    sink.writeForeign(name);
    endRun(255);
  }
  sink.write("Definition file:\t");
  sink.writeForeign(name);
  sink.write('\n');
  DefinitionView view;
  Diagnostics diagnostics = view.load(std::move(source));
  if (diagnostics.fault) {
    writeClassicReport(sink, *diagnostics.fault);
    endRun(255);
  }
  view.show(terminal);
}

void runTarnvell(int argc, char** argv) {
  installOutOfMemoryHandler();
  if (argc >= 2 && std::string_view(argv[1]) == "--lsp") endRun(serveLanguage(0, 1));
  OutputSink& sink = out();
  sink.setTerminal(outputIsTerminal());
  sink.write(kBanner);
  if (argc <= 1) {
    sink.write(kUsage);
    endRun(0);
  }
  std::string name = argv[1];
  std::unique_ptr<Console> terminal = openTerminalConsole();
  checkDefinition(name, openFileSource(name), terminal.get());
  endRun(0);
}

}  // namespace tarnvell
