// Worker threads that draw chunks of pages ahead of the writer, within a bounded window of
// buffers, and the writer's loop that takes the chunks back in statement order.
#include "listing/page_pool.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "console/output_sink.h"
#include "console/canvas.h"
#include "listing/draw.h"
#include "reader/thread_team.h"

namespace tarnvell {

namespace {

std::size_t statementsPerChunk(const Definition& definition, const PageWork& work) {
  if (work.statementsPerChunk > 0) return work.statementsPerChunk;
  constexpr std::uint64_t kChunkBytes = 16 << 10;
  std::uint64_t count = definition.statementCount();
  std::uint64_t bytes = definition.statements.keptBytes();
  if (count == 0 || bytes == 0) return 256;
  return static_cast<std::size_t>(std::clamp<std::uint64_t>(kChunkBytes * count / bytes, 1, 256));
}

// What a drawing thread works with: its canvas and the arena its trees are built in.
struct Drawer {
  Canvas canvas;
  Arena arena;
};

// The pages of the statements from `first` up to `end` (not included), in place of `text`.
void drawChunk(const Definition& definition, Drawer& drawer, std::size_t first, std::size_t end,
               std::string& text) {
  text.clear();
  for (std::size_t i = first; i < end; ++i) {
    appendStatementPage(definition, i, drawer.canvas, drawer.arena, text);
  }
}

void drawInline(const Definition& definition, std::size_t perChunk,
                const std::function<void(std::string_view)>& write) {
  Drawer drawer;
  std::string text;
  std::size_t count = definition.statementCount();
  for (std::size_t first = 0; first < count; first += perChunk) {
    drawChunk(definition, drawer, first, std::min(count, first + perChunk), text);
    write(text);
  }
}

// Chunk c is drawn into slot c % slots; a worker may take chunk c only once the writer has
// released chunk c - slots, which bounds what is drawn ahead. Workers touch only their own
// Canvas, their chunk's buffer, the loaded trees (unchanged after the load) and the pool's
// lock, never the output: the run may end on the writer's thread (std::exit in the program)
// while they are still drawing.
class PagePool {
 public:
  PagePool(const Definition& definition, const PageWork& work, ThreadTeam& team)
      : definition_(definition),
        team_(team),
        slots_(std::max<std::size_t>(1, work.workers * work.chunksAheadPerWorker)),
        perChunk_(statementsPerChunk(definition, work)),
        chunkCount_((definition.statementCount() + perChunk_ - 1) / perChunk_) {
    // Without a drawing thread, the pages are drawn on the writer's thread.
    started_ = team_.begin([this] { drawChunks(); });
  }

  PagePool(const PagePool&) = delete;
  PagePool& operator=(const PagePool&) = delete;

  ~PagePool() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    roomFree_.notify_all();
    if (started_) team_.finish();
  }

  bool started() const { return started_; }

  // Releases the chunk handed out before, waits for the next one in order and returns its
  // text, which stays valid until the next call; null after the last chunk.
  const std::string* nextChunk() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (handedOut_) {
      slots_[released_ % slots_.size()].ready = false;
      ++released_;
      handedOut_ = false;
      roomFree_.notify_one();
    }
    Slot& slot = slots_[released_ % slots_.size()];
    chunkReady_.wait(lock, [&] { return slot.ready || released_ == chunkCount_; });
    if (released_ == chunkCount_) return nullptr;
    handedOut_ = true;
    return &slot.text;
  }

 private:
  struct Slot {
    std::string text;  // kept from chunk to chunk, so its storage is reused
    bool ready = false;
  };

  void drawChunks() {
    Drawer drawer;
    std::size_t count = definition_.statementCount();
    for (;;) {
      std::unique_lock<std::mutex> lock(mutex_);
      roomFree_.wait(lock, [&] {
        return stopping_ || claimed_ == chunkCount_ || claimed_ < released_ + slots_.size();
      });
      if (stopping_ || claimed_ == chunkCount_) return;
      std::size_t chunk = claimed_++;
      Slot& slot = slots_[chunk % slots_.size()];
      lock.unlock();

      std::size_t first = chunk * perChunk_;
      drawChunk(definition_, drawer, first, std::min(count, first + perChunk_), slot.text);

      lock.lock();
      slot.ready = true;
      if (chunk == released_) chunkReady_.notify_one();
    }
  }

  const Definition& definition_;
  ThreadTeam& team_;
  std::mutex mutex_;
  std::condition_variable chunkReady_;  // the writer waits for the next chunk in order
  std::condition_variable roomFree_;    // workers wait for a free slot
  std::vector<Slot> slots_;
  std::size_t perChunk_;
  std::size_t chunkCount_;
  std::size_t claimed_ = 0;     // chunks taken by workers
  std::size_t released_ = 0;    // chunks written and given back by the writer
  bool handedOut_ = false;      // the writer holds chunk `released_`
  bool stopping_ = false;
  bool started_ = false;  // the team draws; finished by the destructor, before any member goes
};

}  // namespace

void drawPages(const Definition& definition, const PageWork& work,
               const std::function<void(std::string_view)>& write) {
  std::size_t perChunk = statementsPerChunk(definition, work);
  if (work.workers <= 1 || definition.statementCount() <= perChunk) {
    drawInline(definition, perChunk, write);
    return;
  }
  std::unique_ptr<ThreadTeam> ownTeam;
  ThreadTeam* team = work.team;
  if (team == nullptr) {
    ownTeam = std::make_unique<ThreadTeam>(work.workers);
    team = ownTeam.get();
  }
  PagePool pool(definition, work, *team);
  if (!pool.started()) {
    drawInline(definition, perChunk, write);
    return;
  }
  while (const std::string* text = pool.nextChunk()) write(*text);
}

void writePipePages(const Definition& definition, const PageWork& work) {
  drawPages(definition, work, [](std::string_view text) { out().write(text); });
}

}  // namespace tarnvell
