// The run of the program: the command line, then the view of one definition file or the check
// of every one named.
#pragma once

#include <memory>
#include <string>

#include "console/console.h"
#include "listing/page_pool.h"
#include "loader/definition.h"
#include "reader/byte_source.h"

namespace tarnvell {

// The whole program; ends through endRun.
[[noreturn]] void runTarnvell(int argc, char** argv);

// The run without options: loads the definition from the source (none: the file could not be
// opened) and shows it, through the pager when a terminal console is given, else as text.
// Ends the run: with status 0 after a sound file is shown, or with its classic report.
// The pipe-mode pages are drawn on options.jobs threads, a chunk of statementsPerChunk
// consecutive statements at a time.
[[noreturn]] void viewDefinition(const std::string& name, std::unique_ptr<ByteSource> source,
                                  Console* terminal, const LoadOptions& options = {},
                                  std::size_t statementsPerChunk = PageWork{}.statementsPerChunk);

// The banner line and the empty line after it.
extern const char kBanner[];
// The text written when no file is named.
extern const char kUsage[];

}  // namespace tarnvell
