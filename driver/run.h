// The run of the program: the command line, then the view of one definition file or the check
// of every one named.
#pragma once

#include <memory>
#include <string>

#include "console/console.h"
#include "console/output_sink.h"
#include "listing/definition_view.h"
#include "loader/thread_team.h"
#include "listing/page_pool.h"
#include "loader/definition.h"
#include "reader/byte_source.h"

namespace tarnvell {

// What a view leaves standing at its end: the definition of a file and the team of threads
// that read and drew it. main ends the process with them standing, since the system takes
// their memory back at once, where destroying them would cost a large file's run a
// millisecond or more; anywhere else they are destroyed as usual.
struct Standing {
  std::unique_ptr<DefinitionView> view;
  std::unique_ptr<ThreadTeam> team;
};

// The whole program over the command line: returns its exit status, the sinks flushed (255
// when one of them failed).
int runTarnvell(int argc, char** argv, RunSinks& sinks, Standing& standing);

// The run without options: loads the definition from the source (none: the file could not be
// opened) and shows it, through the pager when a terminal console is given, else as text.
// Returns 0 after a sound file is shown, 255 after its classic report; the sinks are flushed.
// The pipe-mode pages are drawn on options.jobs threads, a chunk of statementsPerChunk
// consecutive statements at a time.
int viewDefinition(RunSinks& sinks, const std::string& name, std::unique_ptr<ByteSource> source,
                   Console* terminal, const LoadOptions& options = {},
                   std::size_t statementsPerChunk = PageWork{}.statementsPerChunk);

// The banner line and the empty line after it.
extern const char kBanner[];
// The text written when no file is named.
extern const char kUsage[];

}  // namespace tarnvell
