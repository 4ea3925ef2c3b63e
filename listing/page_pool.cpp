// Worker threads that draw chunks of pages ahead of the writer, within a bounded window of
// buffers, and the writer's loop that takes the chunks back in statement order.
#include "listing/page_pool.h"

#include <algorithm>
#include <atomic>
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

// The chunks drawn in a row that a sleeping writer waits for: one wake then serves them all,
// and the workers, still some chunks short of the window's end, seldom wait for room.
constexpr std::size_t kWriterWakesAfter = 2;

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

// Chunk c is drawn into slot c % slots; a worker may draw chunk c only once the writer has
// released chunk c - slots, which bounds what is drawn ahead. Chunks are claimed and marked
// drawn without a lock: a thread sleeps only when it must wait, and is woken only when it
// sleeps, the writer once for a run of chunks. Workers touch only their own Canvas, their
// chunk's buffer, the loaded trees (unchanged after the load) and the pool's counters, never
// the output: the run may end on the writer's thread (std::exit in the program) while they
// are still drawing.
class PagePool {
 public:
  PagePool(const Definition& definition, const PageWork& work, ThreadTeam& team)
      : definition_(definition),
        team_(team),
        slots_(std::max<std::size_t>(1, work.workers * work.chunksAheadPerWorker)),
        perChunk_(statementsPerChunk(definition, work)),
        chunkCount_((definition.statementCount() + perChunk_ - 1) / perChunk_),
        wakeAfter_(std::min<std::size_t>(kWriterWakesAfter, slots_.size())) {
    // Without a drawing thread, the pages are drawn on the writer's thread.
    started_ = team_.begin([this] { drawChunks(); });
  }

  PagePool(const PagePool&) = delete;
  PagePool& operator=(const PagePool&) = delete;

  ~PagePool() {
    stopping_.store(true);
    passLock();
    for (Slot& slot : slots_) slot.roomFree.notify_all();
    if (started_) team_.finish();
  }

  bool started() const { return started_; }

  // Releases the chunk handed out before, waits for the next one in order and returns its
  // text, which stays valid until the next call; null after the last chunk.
  const std::string* nextChunk() {
    std::size_t next = released_.load();
    if (handedOut_) {
      Slot& done = slots_[next % slots_.size()];
      done.drawn.store(false);
      released_.store(++next);
      handedOut_ = false;
      if (roomWaiters_.load() > 0) {
        passLock();
        done.roomFree.notify_all();
      }
    }
    if (next == chunkCount_) return nullptr;
    Slot& slot = slots_[next % slots_.size()];
    while (!slot.drawn.load()) {
      // Asleep, the writer waits for a run of chunks, so that one wake serves them all.
      // (Or, when the run is drawn but for its first chunks, for the first.)
      std::size_t last = std::min(chunkCount_, next + wakeAfter_) - 1;
      if (slots_[last % slots_.size()].drawn.load()) last = next;
      const Slot& awaited = slots_[last % slots_.size()];
      std::unique_lock<std::mutex> lock(mutex_);
      awaited_.store(last);
      chunkDrawn_.wait(lock, [&] { return awaited.drawn.load(); });
      awaited_.store(kNone);
    }
    handedOut_ = true;
    return &slot.text;
  }

 private:
  static constexpr std::size_t kNone = ~std::size_t{0};

  // Taken and let go before a wake: a thread that has said it waits is then asleep, or will
  // see the change before it sleeps. The wake itself comes after, so that the woken thread
  // does not find the lock held.
  void passLock() { std::lock_guard<std::mutex> lock(mutex_); }

  struct Slot {
    std::string text;  // kept from chunk to chunk, so its storage is reused
    std::atomic<bool> drawn{false};
    std::condition_variable roomFree;  // a worker waits for the chunk before to be released
  };

  void drawChunks() {
    Drawer drawer;
    std::size_t count = definition_.statementCount();
    while (!stopping_.load()) {
      std::size_t chunk = claimed_.fetch_add(1);
      if (chunk >= chunkCount_) return;
      Slot& slot = slots_[chunk % slots_.size()];
      if (chunk >= released_.load() + slots_.size()) {
        std::unique_lock<std::mutex> lock(mutex_);
        roomWaiters_.fetch_add(1);
        slot.roomFree.wait(lock, [&] {
          return stopping_.load() || chunk < released_.load() + slots_.size();
        });
        roomWaiters_.fetch_sub(1);
        if (stopping_.load()) return;
      }

      std::size_t first = chunk * perChunk_;
      drawChunk(definition_, drawer, first, std::min(count, first + perChunk_), slot.text);

      slot.drawn.store(true);
      if (awaited_.load() == chunk) {
        passLock();
        chunkDrawn_.notify_one();
      }
    }
  }

  const Definition& definition_;
  ThreadTeam& team_;
  // Sleeping and waking only; the counters are atomic, their order sequentially consistent,
  // so that a thread going to sleep either sees the change it waits for or is seen waiting.
  std::mutex mutex_;
  std::condition_variable chunkDrawn_;  // the writer waits for chunk awaited_
  std::vector<Slot> slots_;
  std::size_t perChunk_;
  std::size_t chunkCount_;
  std::size_t wakeAfter_;  // chunks drawn in a row that the sleeping writer waits for
  std::atomic<std::size_t> claimed_{0};     // chunks taken by workers
  std::atomic<std::size_t> released_{0};    // chunks written and given back by the writer
  std::atomic<std::size_t> awaited_{kNone};  // the chunk the writer sleeps for
  std::atomic<unsigned> roomWaiters_{0};    // workers asleep until a chunk is released
  bool handedOut_ = false;  // the writer holds chunk `released_`
  std::atomic<bool> stopping_{false};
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
