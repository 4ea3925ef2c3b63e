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
#include "loader/thread_team.h"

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
                const std::function<bool(std::string_view)>& write) {
  Drawer drawer;
  std::string text;
  std::size_t count = definition.statementCount();
  for (std::size_t first = 0; first < count; first += perChunk) {
    drawChunk(definition, drawer, first, std::min(count, first + perChunk), text);
    if (!write(text)) return;
  }
}

// Chunk c is drawn into slot c % slots; a worker may draw chunk c only once the writer has
// released chunk c - slots, which bounds what is drawn ahead. Without a given number of
// statements a chunk, each claim takes as many as the pages drawn so far say make some
// 24 KiB of text, so that a file of wide pages holds no more ahead than one of narrow ones.
// Chunks are marked drawn without a lock: a thread sleeps only when it must wait, and is
// woken only when it sleeps, the writer once for a run of chunks. Workers touch only their
// own Canvas, their chunk's buffer, the loaded trees (unchanged after the load) and the
// pool's counters, never the output, which is the writer's alone; when the writer stops
// early, they are stopped and joined before drawPages returns.
class PagePool {
 public:
  PagePool(const Definition& definition, const PageWork& work, ThreadTeam& team)
      : definition_(definition),
        team_(team),
        slots_(std::max<std::size_t>(1, work.workers * work.chunksAheadPerWorker)),
        givenPerChunk_(work.statementsPerChunk),
        firstPerChunk_(std::max<std::size_t>(1, statementsPerChunk(definition, work) / 4)),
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
    if (next == chunkCount_.load()) return nullptr;
    Slot& slot = slots_[next % slots_.size()];
    while (!slot.drawn.load()) {
      // Asleep, the writer waits for a run of chunks, so that one wake serves them all (or,
      // when the run is drawn but for its first chunks, for the first). The last chunk's
      // drawer wakes it too, in case the run was to end past the last chunk.
      std::size_t last = std::min(chunkCount_.load(), next + wakeAfter_) - 1;
      if (slots_[last % slots_.size()].drawn.load()) last = next;
      std::unique_lock<std::mutex> lock(mutex_);
      awaited_.store(last);
      chunkDrawn_.wait(lock, [&] {
        std::size_t upTo = last < chunkCount_.load() ? last : next;
        return slots_[upTo % slots_.size()].drawn.load();
      });
      awaited_.store(kNone);
    }
    handedOut_ = true;
    return &slot.text;
  }

 private:
  static constexpr std::size_t kNone = ~std::size_t{0};
  static constexpr std::uint64_t kChunkText = 24 << 10;

  struct Slot {
    std::string text;  // kept from chunk to chunk, so its storage is reused
    std::atomic<bool> drawn{false};
    std::condition_variable roomFree;  // a worker waits for the chunk before to be released
  };

  struct Claim {
    std::size_t chunk;
    std::size_t first;  // statements from first up to end (not included)
    std::size_t end;
  };

  // Taken and let go before a wake: a thread that has said it waits is then asleep, or will
  // see the change before it sleeps. The wake itself comes after, so that the woken thread
  // does not find the lock held.
  void passLock() { std::lock_guard<std::mutex> lock(mutex_); }

  // The next chunk to draw; false once every statement is claimed.
  bool claim(Claim& claimed) {
    std::size_t count = definition_.statementCount();
    std::lock_guard<std::mutex> lock(claimMutex_);
    if (claimedStatements_ == count) return false;
    claimed = {claimedChunks_++, claimedStatements_,
               std::min(count, claimedStatements_ + statementsForNextChunk())};
    claimedStatements_ = claimed.end;
    if (claimed.end == count) chunkCount_.store(claimedChunks_);
    return true;
  }

  std::size_t statementsForNextChunk() const {
    if (givenPerChunk_ > 0) return givenPerChunk_;
    std::uint64_t bytes = drawnBytes_.load(std::memory_order_relaxed);
    std::uint64_t statements = drawnStatements_.load(std::memory_order_relaxed);
    if (bytes == 0) return firstPerChunk_;
    return static_cast<std::size_t>(std::clamp<std::uint64_t>(kChunkText * statements / bytes, 1, 256));
  }

  void drawChunks() {
    Drawer drawer;
    Claim claimed{};
    while (!stopping_.load() && claim(claimed)) {
      Slot& slot = slots_[claimed.chunk % slots_.size()];
      if (claimed.chunk >= released_.load() + slots_.size()) {
        std::unique_lock<std::mutex> lock(mutex_);
        roomWaiters_.fetch_add(1);
        slot.roomFree.wait(lock, [&] {
          return stopping_.load() || claimed.chunk < released_.load() + slots_.size();
        });
        roomWaiters_.fetch_sub(1);
        if (stopping_.load()) return;
      }

      drawChunk(definition_, drawer, claimed.first, claimed.end, slot.text);
      drawnStatements_.fetch_add(claimed.end - claimed.first, std::memory_order_relaxed);
      drawnBytes_.fetch_add(slot.text.size(), std::memory_order_relaxed);

      slot.drawn.store(true);
      std::size_t awaited = awaited_.load();
      if (awaited == claimed.chunk || (awaited != kNone && claimed.chunk + 1 == chunkCount_.load())) {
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
  std::size_t givenPerChunk_;  // 0: from the pages drawn so far
  std::size_t firstPerChunk_;  // before any page is drawn: few, as their pages may be wide
  std::size_t wakeAfter_;      // chunks drawn in a row that the sleeping writer waits for
  std::mutex claimMutex_;
  std::size_t claimedChunks_ = 0;      // under claimMutex_
  std::size_t claimedStatements_ = 0;  // under claimMutex_
  std::atomic<std::size_t> chunkCount_{kNone};  // known once the last statement is claimed
  std::atomic<std::uint64_t> drawnStatements_{0};
  std::atomic<std::uint64_t> drawnBytes_{0};
  std::atomic<std::size_t> released_{0};    // chunks written and given back by the writer
  std::atomic<std::size_t> awaited_{kNone};  // the chunk the writer sleeps for
  std::atomic<unsigned> roomWaiters_{0};    // workers asleep until a chunk is released
  bool handedOut_ = false;  // the writer holds chunk `released_`
  std::atomic<bool> stopping_{false};
  bool started_ = false;  // the team draws; finished by the destructor, before any member goes
};

}  // namespace

void drawPages(const Definition& definition, const PageWork& work,
               const std::function<bool(std::string_view)>& write) {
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
  while (const std::string* text = pool.nextChunk()) {
    if (!write(*text)) return;
  }
}

void writePipePages(OutputSink& sink, const Definition& definition, const PageWork& work) {
  drawPages(definition, work, [&](std::string_view text) {
    sink.write(text);
    return !sink.failed();
  });
}

}  // namespace tarnvell
