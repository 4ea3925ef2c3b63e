// Worker threads that draw chunks of pages ahead of the writer, within a bounded window of
// buffers and of drawn bytes, and the writer's loop that takes the chunks back in statement
// order, as many at once as are drawn.
#include "listing/page_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "console/canvas.h"
#include "console/output_sink.h"
#include "listing/draw.h"
#include "loader/thread_team.h"

namespace tarnvell {

namespace {

// The page text a chunk is sized for, from the pages drawn so far (as stored: long runs of
// blanks are counted, not filled in): large enough that a hand-over is rare, small enough
// that the threads share the work to its end.
constexpr std::uint64_t kChunkText = 64 << 10;
// Drawn text that may wait for the writer, beside the chunk it waits for.
constexpr std::uint64_t kAheadText = 4 << 20;
// A chunk's buffer that grew past this (a page of a few megabytes) is given back before the
// buffer is used again, so that every buffer does not come to hold the largest page.
constexpr std::size_t kKeptBuffer = 2 * kChunkText;
// The most chunks handed to the writer at once.
constexpr std::size_t kMostAtOnce = 64;
constexpr std::size_t kMostPerChunk = 256;

// How many statements the next chunk takes: as given, or as the pages drawn so far say make
// kChunkText; before any is drawn, a quarter of what the statements' bytes suggest, since
// pages may be far wider than their statements.
struct ChunkSizer {
  std::size_t given = 0;
  std::size_t first = 1;
  std::size_t next(std::uint64_t drawnStatements, std::uint64_t drawnBytes) const {
    if (given > 0) return given;
    if (drawnBytes == 0) return first;
    return static_cast<std::size_t>(
        std::clamp<std::uint64_t>(kChunkText * drawnStatements / drawnBytes, 1, kMostPerChunk));
  }
};

ChunkSizer sizerFor(const Definition& definition, const PageWork& work) {
  ChunkSizer sizer;
  sizer.given = work.statementsPerChunk;
  std::uint64_t count = definition.statementCount();
  std::uint64_t bytes = definition.statements.keptBytes();
  std::size_t guess = count == 0 || bytes == 0
                          ? kMostPerChunk
                          : static_cast<std::size_t>(std::clamp<std::uint64_t>(kChunkText * count / bytes, 1, kMostPerChunk));
  sizer.first = std::max<std::size_t>(1, guess / 4);
  return sizer;
}

// What a drawing thread works with: its canvas and the arena its trees are built in.
struct Drawer {
  explicit Drawer(CellLayout layout) { canvas.setLayout(layout); }
  Canvas canvas;
  Arena arena;
};

// The pages of the statements from `first` up to `end` (not included), in place of `text`.
void drawChunk(const Definition& definition, Drawer& drawer, std::size_t first, std::size_t end,
               SpacedText& text) {
  if (text.bytes.capacity() > kKeptBuffer) std::string().swap(text.bytes);
  if (text.blanks.capacity() * sizeof(SpacedText::Blanks) > kKeptBuffer) {
    std::vector<SpacedText::Blanks>().swap(text.blanks);
  }
  text.clear();
  for (std::size_t i = first; i < end; ++i) {
    appendStatementPage(definition, i, drawer.canvas, drawer.arena, text);
  }
}

// Blanks for every counted run, shared: a run is written from here, not filled in.
std::string_view blankRun(std::size_t count) {
  static const std::string kBlanks(std::size_t{1} << 16, ' ');
  return std::string_view(kBlanks).substr(0, std::min(count, kBlanks.size()));
}

// Appends the pieces that make the text, its counted blanks from the shared run.
void appendPieces(const SpacedText& text, std::vector<std::string_view>& pieces) {
  std::string_view bytes = text.bytes;
  std::size_t from = 0;
  for (const SpacedText::Blanks& run : text.blanks) {
    if (run.at > from) pieces.push_back(bytes.substr(from, run.at - from));
    for (std::size_t left = run.count; left > 0;) {
      std::string_view blanks = blankRun(left);
      pieces.push_back(blanks);
      left -= blanks.size();
    }
    from = run.at;
  }
  if (bytes.size() > from) pieces.push_back(bytes.substr(from));
}

void drawInline(const Definition& definition, const ChunkSizer& sizer, CellLayout layout,
                const std::function<bool(PageTexts)>& write) {
  Drawer drawer(layout);
  SpacedText text;
  std::vector<std::string_view> pieces;
  std::size_t count = definition.statementCount();
  std::uint64_t drawnBytes = 0;
  for (std::size_t first = 0; first < count;) {
    std::size_t end = std::min(count, first + sizer.next(first, drawnBytes));
    drawChunk(definition, drawer, first, end, text);
    drawnBytes += text.stored();
    first = end;
    pieces.clear();
    appendPieces(text, pieces);
    if (!write({pieces.data(), pieces.size()})) return;
  }
}

// Chunk c is drawn into slot c % slots. A worker claims the next chunk only when its slot is
// free and the drawn text waiting for the writer is within kAheadText, or when it is the
// chunk the writer needs next; so what is drawn ahead is bounded in chunks and in bytes, and
// the chunk the writer waits for is never held up. Claims and sleeps share one lock; the
// drawn marks and the counters are atomic, their order sequentially consistent, so that a
// thread going to sleep either sees the change it waits for or is seen waiting. A thread
// sleeps only when it must wait and is woken only when it sleeps: the writer for a run of
// chunks at once (or for the next one, when workers wait for room), one worker at a time for
// room, each woken worker passing the wake on while room is left. Workers touch only their
// own Drawer, their chunk's buffer, the loaded definition (unchanged after the load) and the
// pool's counters, never the output, which is the writer's alone; when the writer stops
// early, they are stopped and joined before drawPages returns.
class PagePool {
 public:
  PagePool(const Definition& definition, const PageWork& work, ThreadTeam& team)
      : definition_(definition),
        team_(team),
        slots_(std::max<std::size_t>(1, work.workers * work.chunksAheadPerWorker)),
        sizer_(sizerFor(definition, work)),
        layout_(work.layout),
        wakeAfter_(std::max<std::size_t>(1, std::min<std::size_t>(8, slots_.size() / 2))) {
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

  // Hands every chunk in order to `write`, the chunks drawn by then at once, and releases
  // each batch once written; stops when `write` returns false.
  void writeAll(const std::function<bool(PageTexts)>& write) {
    std::vector<std::string_view> pieces;
    for (std::size_t next = 0; next != chunkCount_.load();) {
      awaitDrawn(next);
      std::size_t count = 0;
      std::uint64_t bytes = 0;
      pieces.clear();
      while (count < kMostAtOnce && next + count != chunkCount_.load() && count < slots_.size() &&
             slot(next + count).drawn.load()) {
        const SpacedText& text = slot(next + count).text;
        appendPieces(text, pieces);
        bytes += text.stored();
        ++count;
      }
      if (!write({pieces.data(), pieces.size()})) return;
      for (std::size_t i = 0; i < count; ++i) slot(next + i).drawn.store(false);
      next += count;
      ahead_.fetch_sub(bytes);
      released_.store(next);
      if (roomWaiters_.load() > 0) {
        passLock();
        roomFree_.notify_one();
      }
    }
  }

 private:
  static constexpr std::size_t kNone = ~std::size_t{0};

  struct Slot {
    SpacedText text;  // kept from chunk to chunk, so its storage is reused
    std::atomic<bool> drawn{false};
  };

  Slot& slot(std::size_t chunk) { return slots_[chunk % slots_.size()]; }

  // Taken and let go before a wake: a thread that has said it waits is then asleep, or will
  // see the change before it sleeps. The wake itself comes after, so that the woken thread
  // does not find the lock held.
  void passLock() { std::lock_guard<std::mutex> lock(mutex_); }

  // Until chunk `next` is drawn: asleep, the writer waits for a run of chunks, so that one
  // wake serves them all, or, while workers wait for room, for `next` alone.
  void awaitDrawn(std::size_t next) {
    while (!slot(next).drawn.load()) {
      std::unique_lock<std::mutex> lock(mutex_);
      std::size_t last = std::min({chunkCount_.load(), next + wakeAfter_, released_.load() + slots_.size()}) - 1;
      if (roomWaiters_.load() > 0 || slot(last).drawn.load()) last = next;
      awaited_.store(last);
      chunkDrawn_.wait(lock, [&] {
        if (last != next && roomWaiters_.load() > 0) return true;  // to wait for `next` alone
        std::size_t upTo = last < chunkCount_.load() ? last : next;
        return slot(upTo).drawn.load();
      });
      awaited_.store(kNone);
    }
  }

  // Whether the next chunk may be claimed (under mutex_): it is the one the writer needs
  // next, or its slot is free and the text drawn ahead is within bounds.
  bool roomToClaim() const {
    std::size_t released = released_.load();
    return claimedChunks_ == released ||
           (claimedChunks_ < released + slots_.size() && ahead_.load() < kAheadText);
  }

  // The next chunk to draw, once there is room for it; false once every statement is claimed
  // or the pool stops.
  bool claim(std::size_t& chunk, std::size_t& first, std::size_t& end) {
    std::size_t count = definition_.statementCount();
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      if (stopping_ || claimedStatements_ == count) return false;
      if (roomToClaim()) break;
      // Seen waiting first, then the room looked at again: a release after that look wakes
      // this thread.
      roomWaiters_.fetch_add(1);
      if (!roomToClaim()) {
        // The writer, asleep for a run of chunks that cannot all be drawn now, waits for fewer.
        if (awaited_.load() != kNone) chunkDrawn_.notify_one();
        roomFree_.wait(lock);
      }
      roomWaiters_.fetch_sub(1);
    }
    chunk = claimedChunks_++;
    first = claimedStatements_;
    end = std::min(count, first + sizer_.next(drawnStatements_.load(), drawnBytes_.load()));
    claimedStatements_ = end;
    if (end == count) chunkCount_.store(claimedChunks_);
    bool passOn = roomWaiters_.load() > 0 && claimedStatements_ < count && roomToClaim();
    lock.unlock();
    if (passOn) roomFree_.notify_one();
    return true;
  }

  void drawChunks() {
    Drawer drawer(layout_);
    std::size_t chunk = 0;
    std::size_t first = 0;
    std::size_t end = 0;
    while (claim(chunk, first, end)) {
      Slot& into = slot(chunk);
      drawChunk(definition_, drawer, first, end, into.text);
      drawnStatements_.fetch_add(end - first);
      drawnBytes_.fetch_add(into.text.stored());
      ahead_.fetch_add(into.text.stored());

      into.drawn.store(true);
      // The writer is woken for the chunk it waits for, or for any when that one turned out
      // to lie past the last.
      std::size_t awaited = awaited_.load();
      if (awaited == chunk || (awaited != kNone && awaited >= chunkCount_.load())) {
        passLock();
        chunkDrawn_.notify_one();
      }
    }
  }

  const Definition& definition_;
  ThreadTeam& team_;
  std::mutex mutex_;
  std::condition_variable chunkDrawn_;  // the writer waits for chunk awaited_
  std::condition_variable roomFree_;    // workers wait for room to claim a chunk
  std::vector<Slot> slots_;
  ChunkSizer sizer_;
  CellLayout layout_;
  std::size_t wakeAfter_;  // chunks drawn in a row that the sleeping writer waits for
  std::size_t claimedChunks_ = 0;      // under mutex_
  std::size_t claimedStatements_ = 0;  // under mutex_
  bool stopping_ = false;              // under mutex_
  std::atomic<std::size_t> chunkCount_{kNone};  // known once the last statement is claimed
  std::atomic<std::uint64_t> drawnStatements_{0};
  std::atomic<std::uint64_t> drawnBytes_{0};
  std::atomic<std::uint64_t> ahead_{0};     // drawn text not yet released by the writer
  std::atomic<std::size_t> released_{0};    // chunks written and given back by the writer
  std::atomic<std::size_t> awaited_{kNone};  // the chunk the writer sleeps for
  std::atomic<unsigned> roomWaiters_{0};    // workers asleep until there is room
  bool started_ = false;  // the team draws; finished by the destructor, before any member goes
};

}  // namespace

void drawPages(const Definition& definition, const PageWork& work,
               const std::function<bool(PageTexts)>& write) {
  ChunkSizer sizer = sizerFor(definition, work);
  std::size_t perChunk = sizer.given > 0 ? sizer.given : sizer.first;
  if (work.workers <= 1 || definition.statementCount() <= perChunk) {
    drawInline(definition, sizer, work.layout, write);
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
    drawInline(definition, sizer, work.layout, write);
    return;
  }
  pool.writeAll(write);
}

void writePipePages(OutputSink& sink, const Definition& definition, const PageWork& work) {
  // Plain pages on a terminal (one without a usable TERM) in the byte layout show every byte
  // through its glyph, as the listing does: none reaches the terminal as a control.
  bool glyphs = sink.terminal() && work.layout != CellLayout::Utf8;
  drawPages(definition, work, [&](PageTexts pages) {
    if (glyphs) {
      for (std::size_t i = 0; i < pages.count; ++i) sink.writeForeign(pages.texts[i]);
    } else {
      sink.write(pages.texts, pages.count);
    }
    return !sink.failed();
  });
}

}  // namespace tarnvell
