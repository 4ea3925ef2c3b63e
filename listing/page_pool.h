// The pipe-mode pages drawn on worker threads: runs of consecutive statements are drawn ahead,
// each into a buffer of its own, and handed to the writer in statement order.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "console/output_sink.h"
#include "loader/definition.h"

namespace tarnvell {

class ThreadTeam;

// How the drawing of the pages is shared out.
struct PageWork {
  unsigned workers = 1;  // drawing threads (1, or a single chunk: drawn on the writer's thread)
  // Consecutive statements drawn by one worker at once; 0: as many as the pages drawn so far
  // say make some 24 KiB of text (a few at first), from 1 to 256, so that the pages drawn
  // ahead take little memory however wide they are.
  std::size_t statementsPerChunk = 0;
  std::size_t chunksAheadPerWorker = 2;  // finished chunks that may wait for the writer
  ThreadTeam* team = nullptr;  // the drawing threads (workers of them); none: a team of its own
};

// Draws the page of every statement of the definition and hands the page texts to `write` in
// statement order, a chunk at a time, on the calling thread, until it returns false (the
// output has failed: no more is drawn). When `write` throws, the workers are stopped and
// joined before the exception goes on.
void drawPages(const Definition& definition, const PageWork& work,
               const std::function<bool(std::string_view)>& write);

// The same, written to the sink.
void writePipePages(OutputSink& sink, const Definition& definition, const PageWork& work);

}  // namespace tarnvell
