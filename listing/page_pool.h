// The pipe-mode pages drawn on worker threads: runs of consecutive statements are drawn ahead,
// each into a buffer of its own, and handed to the writer in statement order.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "console/canvas.h"
#include "console/output_sink.h"
#include "loader/definition.h"

namespace tarnvell {

class ThreadTeam;

// How the drawing of the pages is shared out.
struct PageWork {
  unsigned workers = 1;  // drawing threads (1, or a single chunk: drawn on the writer's thread)
  // Consecutive statements drawn by one worker at once; 0: as many as the pages drawn so far
  // say make some 64 KiB of text (a few at first), from 1 to 256.
  std::size_t statementsPerChunk = 0;
  std::size_t chunksAheadPerWorker = 4;  // finished chunks that may wait for the writer
  ThreadTeam* team = nullptr;  // the drawing threads (workers of them); none: a team of its own
  CellLayout layout = CellLayout::Bytes;  // how the pages are drawn
};

// Page texts handed to the writer at once, in statement order.
struct PageTexts {
  const std::string_view* texts;
  std::size_t count;
};

// Draws the page of every statement of the definition and hands the page texts to `write` in
// statement order, the chunks drawn by then at a time, on the calling thread, until it
// returns false (the output has failed: no more is drawn). Drawn text waiting for the
// writer stays within some 4 MiB beside the chunk it waits for. When `write` throws, the
// workers are stopped and joined before the exception goes on.
void drawPages(const Definition& definition, const PageWork& work,
               const std::function<bool(PageTexts)>& write);

// The same, written to the sink.
void writePipePages(OutputSink& sink, const Definition& definition, const PageWork& work);

}  // namespace tarnvell
