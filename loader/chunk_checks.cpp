// The chunks of a large file and the workers that check them. Chunks are read by the loader's
// thread alone, in file order, and kept while they lie in a window from the loader's chunk on;
// a worker reads its own chunk and the next (for its last item), never further: an item that
// runs on past them is left to the loader. Workers touch only their chunks, their own
// definition and the state below under its lock.
#include "loader/chunk_checks.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "loader/walk.h"
#include "reader/char_class.h"
#include "loader/thread_team.h"

namespace tarnvell {

namespace {

constexpr unsigned char kCtrlZ = 26;
// Candidate lines a worker tries for its chunk's first item before it gives the chunk up: a
// chunk that begins inside a long item (a statement over many lines) has many lines that
// begin no item before the first that does. The candidates that fail may read no more than
// the chunk's size between them, so that a chunk of misleading lines costs a worker at most
// twice its reading.
constexpr int kCandidates = 32;
// How far into the first chunk the loader reads before the workers start: variables are
// declared near the top of a file, and the workers check with those declared before they start.
constexpr std::uint64_t kStartAfter = 1 << 13;

struct Chunk {
  std::uint64_t offset = 0;
  std::string bytes;
  bool endsInput = false;   // holds a Ctrl-Z
  bool afterLineEnd = true; // the byte before it is a line feed (or it starts the file)
};

// What a worker found in its chunk.
struct Findings {
  bool usable = false;  // it checked the chunk from one of its first lines and found no fault
  std::size_t assumedVariables = 0;
  CheckedStretch stretch;
};

}  // namespace

struct ChunkChecks::State {
  std::unique_ptr<ByteSource> file;  // read by the loader's thread alone
  std::size_t chunkBytes;
  std::size_t window;
  unsigned workerCount;
  bool warnings = false;
  bool keepStatements = true;
  bool drawingsOnly = false;
  BytePool* pool = nullptr;  // where the kept statements' bytes go

  // The bytes of chunks no longer used, for the next chunks; under their own lock, since a
  // chunk may go while `mutex` is held.
  std::mutex spareMutex;
  std::vector<std::string> spareBytes;

  std::mutex mutex;
  // A worker waits for a chunk to check, and for the next chunk while it reads its last
  // item; the loader waits for findings. A chunk read wakes one worker for the first.
  std::condition_variable workToDo;
  std::condition_variable chunkRead;
  std::condition_variable checkReady;
  std::map<std::size_t, std::shared_ptr<const Chunk>> kept;
  std::size_t chunksRead = 0;
  bool fileEnded = false;
  std::size_t loaderChunk = 0;  // chunks before it are of no more use
  std::size_t nextToCheck = 1;
  std::map<std::size_t, Findings> findings;
  // The variables the loader has declared, in order; a new list each time it grows, so that a
  // worker takes it without copying it under the lock.
  std::shared_ptr<const std::vector<std::string>> names = std::make_shared<std::vector<std::string>>();
  // The findings of the loader's chunk while the loader may still meet one of their items.
  std::size_t pendingIndex = ~std::size_t{0};
  Findings pending;
  bool stopping = false;
  ThreadTeam* team = nullptr;             // the workers
  std::unique_ptr<ThreadTeam> ownTeam;   // when the run gives none
  bool working = false;                  // the team is checking chunks
  bool started = false;
  unsigned char lastByte = '\n';
  std::string readError;  // why the file's reading failed (the loader's thread alone)

  // Reads the next chunk of the file (on the loader's thread); null at the end.
  std::shared_ptr<const Chunk> readChunk();
  // A fresh chunk whose bytes come back to spareBytes when it goes.
  std::shared_ptr<Chunk> newChunk();
  void checkChunks();
  // Publishes the variables the definition has declared since the last time (under the
  // lock); true when there were any.
  bool publishNames(const Definition& definition);
  // Starts the workers, the variables declared so far published (on the loader's thread).
  void start(const Definition& definition);
  Findings check(LineReader& reader, std::size_t index, const std::shared_ptr<const Chunk>& chunk,
                 const std::vector<std::string>& names);
};

std::shared_ptr<Chunk> ChunkChecks::State::newChunk() {
  auto chunk = std::make_unique<Chunk>();
  {
    std::lock_guard<std::mutex> lock(spareMutex);
    if (!spareBytes.empty()) {
      chunk->bytes = std::move(spareBytes.back());
      spareBytes.pop_back();
    }
  }
  std::size_t keep = window + workerCount;
  return std::shared_ptr<Chunk>(chunk.release(), [this, keep](Chunk* gone) {
    std::unique_ptr<Chunk> owned(gone);
    std::lock_guard<std::mutex> lock(spareMutex);
    if (spareBytes.size() < keep) spareBytes.push_back(std::move(owned->bytes));
  });
}

std::shared_ptr<const Chunk> ChunkChecks::State::readChunk() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (fileEnded) return nullptr;
  }
  std::shared_ptr<Chunk> chunk = newChunk();
  chunk->offset = static_cast<std::uint64_t>(chunksRead) * chunkBytes;
  std::string& bytes = chunk->bytes;
  bytes.resize(chunkBytes);
  std::size_t got = 0;
  while (got < chunkBytes) {
    std::size_t n = file->read(reinterpret_cast<unsigned char*>(&bytes[got]), chunkBytes - got);
    if (n == 0) {
      if (const std::string* error = file->readError()) readError = *error;
      break;
    }
    got += n;
  }
  bytes.resize(got);
  chunk->endsInput = std::memchr(chunk->bytes.data(), kCtrlZ, got) != nullptr;
  chunk->afterLineEnd = lastByte == '\n';
  if (got > 0) lastByte = static_cast<unsigned char>(chunk->bytes.back());
  std::lock_guard<std::mutex> lock(mutex);
  if (got < chunkBytes) {
    fileEnded = true;
    workToDo.notify_all();
    chunkRead.notify_all();
  }
  if (got == 0) return nullptr;
  std::size_t index = chunksRead++;
  if (index < loaderChunk + window) kept[index] = chunk;
  workToDo.notify_one();
  chunkRead.notify_all();
  return chunk;
}

namespace {

// The loader's reading: the chunks in order, each read from the file when first needed.
class StreamSource : public ByteSource {
 public:
  explicit StreamSource(ChunkChecks::State& state) : state_(state) {}
  std::size_t read(unsigned char* into, std::size_t capacity) override {
    while (chunk_ == nullptr || at_ == chunk_->bytes.size()) {
      if (chunk_ != nullptr && chunk_->bytes.size() < state_.chunkBytes) return ended();
      chunk_ = nextChunk();
      at_ = 0;
      if (chunk_ == nullptr) return ended();
    }
    std::size_t n = std::min(capacity, chunk_->bytes.size() - at_);
    std::memcpy(into, chunk_->bytes.data() + at_, n);
    at_ += n;
    return n;
  }

 private:
  // The end of the chunks: the file's end, or where its reading failed.
  std::size_t ended() {
    if (!state_.readError.empty()) failReading(state_.readError);
    return 0;
  }
  std::shared_ptr<const Chunk> nextChunk() {
    std::size_t index = next_++;
    {
      std::lock_guard<std::mutex> lock(state_.mutex);
      auto found = state_.kept.find(index);
      if (found != state_.kept.end()) return found->second;
      if (index < state_.chunksRead || state_.fileEnded) return nullptr;
    }
    return state_.readChunk();
  }

  ChunkChecks::State& state_;
  std::shared_ptr<const Chunk> chunk_;
  std::size_t at_ = 0;
  std::size_t next_ = 0;
};

// A worker's reading: its chunk from a line start, then the next chunk; no further.
class WorkerSource : public ByteSource {
 public:
  WorkerSource(ChunkChecks::State& state, std::size_t index, std::shared_ptr<const Chunk> chunk,
               std::size_t from)
      : state_(state), index_(index), chunk_(std::move(chunk)), at_(from) {}
  std::size_t read(unsigned char* into, std::size_t capacity) override {
    if (at_ == chunk_->bytes.size()) {
      if (chunk_->bytes.size() < state_.chunkBytes) return 0;  // the end of the file
      if (tookNext_) {
        overran_ = true;
        return 0;
      }
      tookNext_ = true;
      std::unique_lock<std::mutex> lock(state_.mutex);
      state_.chunkRead.wait(lock, [&] {
        return state_.stopping || state_.kept.count(index_ + 1) != 0 ||
               state_.chunksRead > index_ + 1 || state_.fileEnded;
      });
      auto found = state_.kept.find(index_ + 1);
      if (found == state_.kept.end()) {
        overran_ = state_.stopping || state_.chunksRead > index_ + 1;
        return 0;
      }
      chunk_ = found->second;
      at_ = 0;
      if (chunk_->endsInput) {
        overran_ = true;
        return 0;
      }
    }
    std::size_t n = std::min(capacity, chunk_->bytes.size() - at_);
    std::memcpy(into, chunk_->bytes.data() + at_, n);
    at_ += n;
    return n;
  }
  // Whether the reading had to stop short of what the parser asked for.
  bool overran() const { return overran_; }

 private:
  ChunkChecks::State& state_;
  std::size_t index_;
  std::shared_ptr<const Chunk> chunk_;
  std::size_t at_;
  bool tookNext_ = false;
  bool overran_ = false;
};

// Where a line can begin an item: a comment, a '.', a word or an empty line.
bool mayBeginItem(unsigned char c) {
  return c == '\'' || c == '.' || c == '\n' || c == '\r' || classify(c) == CharClass::Word;
}

// The next line start at or after `from` in the chunk that may begin an item, or npos.
std::size_t nextCandidate(const Chunk& chunk, std::size_t from) {
  const std::string& bytes = chunk.bytes;
  for (std::size_t at = from; at < bytes.size();) {
    bool lineStart = at == 0 ? chunk.afterLineEnd : bytes[at - 1] == '\n';
    if (lineStart && mayBeginItem(static_cast<unsigned char>(bytes[at]))) return at;
    std::size_t newline = bytes.find('\n', at);
    if (newline == std::string::npos) return std::string::npos;
    at = newline + 1;
  }
  return std::string::npos;
}

}  // namespace

Findings ChunkChecks::State::check(LineReader& reader, std::size_t index,
                                   const std::shared_ptr<const Chunk>& chunk,
                                   const std::vector<std::string>& known) {
  Findings result;
  result.assumedVariables = known.size();
  if (chunk->endsInput) return result;
  CheckedStretch& stretch = result.stretch;
  std::size_t from = 0;
  std::uint64_t failedReading = 0;
  for (int tries = 0; tries < kCandidates && failedReading <= chunk->bytes.size(); ++tries) {
    std::size_t candidate = nextCandidate(*chunk, from);
    if (candidate == std::string::npos) return result;
    from = candidate + 1;
    stretch = CheckedStretch();
    stretch.found = std::make_unique<Definition>();
    Definition& found = *stretch.found;
    found.statements = KeptStatements(nullptr, std::max<std::size_t>(chunkBytes, 1 << 12));
    if (!keepStatements) found.statements.countOnly();
    if (drawingsOnly) found.statements.keepDrawingsOnly();
    for (std::size_t i = static_cast<std::size_t>(found.variables.count()); i < known.size(); ++i) {
      found.variables.declare(known[i]);
    }
    auto source = std::make_unique<WorkerSource>(*this, index, chunk, candidate);
    WorkerSource& watched = *source;
    reader.open(std::move(source), chunk->offset + candidate);
    ParseContext context(reader, found.variables, nullptr);
    context.wholeQuotes = false;  // its fault is found again by the loader, which quotes it
    if (warnings) {
      context.warnings = &stretch.notes.warnings;
      context.outline = &stretch.uses;
      context.outlineItems = false;
    }
    Walk walk(found, context, warnings ? &stretch.notes : nullptr);
    walk.stopAt(chunk->offset + chunk->bytes.size());
    walk.noteLeadingItems(&stretch.leading);
    bool sound = walk.parseItems();
    if (watched.overran()) return result;
    if (!sound) {
      stretch.fault = std::move(context.fault);
      failedReading += reader.position() - (chunk->offset + candidate);
      continue;
    }
    found.statements.moveInto(*pool);
    result.usable = true;
    stretch.stop = walk.stoppedAt();
    stretch.varsLineEnds = walk.varsLineEnds();
    return result;
  }
  return result;
}

void ChunkChecks::State::checkChunks() {
  LineReader reader;  // its buffer serves every check of this worker
  for (;;) {
    std::size_t index;
    std::shared_ptr<const Chunk> chunk;
    std::shared_ptr<const std::vector<std::string>> known;
    {
      std::unique_lock<std::mutex> lock(mutex);
      workToDo.wait(lock, [&] {
        if (nextToCheck < loaderChunk) nextToCheck = loaderChunk;
        return stopping || nextToCheck < chunksRead;
      });
      if (stopping) return;
      index = nextToCheck++;
      auto found = kept.find(index);
      if (found == kept.end()) continue;
      chunk = found->second;
      known = names;
    }
    Findings checked = check(reader, index, chunk, *known);
    chunk.reset();  // its bytes go back before the lock is taken
    reader.release();
    std::lock_guard<std::mutex> lock(mutex);
    // A check made before the loader declared more variables is of no use: the chunk has been
    // handed out again.
    if (index >= loaderChunk && checked.assumedVariables == names->size()) {
      findings[index] = std::move(checked);
      checkReady.notify_one();
    }
  }
}

ChunkChecks::ChunkChecks(std::unique_ptr<ByteSource> file, const LoadOptions& options,
                         BytePool& keptIn)
    : state_(std::make_unique<State>()) {
  state_->pool = &keptIn;
  state_->warnings = options.warnings;
  state_->keepStatements = options.keepStatements;
  state_->drawingsOnly = options.drawingsOnly;
  state_->file = std::move(file);
  state_->chunkBytes = std::max<std::size_t>(options.chunkBytes, 1);
  state_->workerCount = static_cast<unsigned>(std::max(options.jobs, 1));
  state_->window = state_->workerCount + 2;
  state_->team = options.team;
  if (state_->team == nullptr) {
    state_->ownTeam = std::make_unique<ThreadTeam>(state_->workerCount);
    state_->team = state_->ownTeam.get();
  }
}

ChunkChecks::~ChunkChecks() {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->stopping = true;
  }
  state_->workToDo.notify_all();
  state_->chunkRead.notify_all();
  if (state_->working) state_->team->finish();
  state_->kept.clear();  // while the spare bytes they go back to are there
}

bool ChunkChecks::State::publishNames(const Definition& definition) {
  auto declared = static_cast<std::size_t>(definition.variables.count());
  if (names->size() >= declared) return false;
  auto grown = std::make_shared<std::vector<std::string>>(*names);
  for (std::size_t i = grown->size(); i < declared; ++i) {
    grown->push_back(definition.variables.name(static_cast<int>(i)));
  }
  names = std::move(grown);
  return true;
}

void ChunkChecks::State::start(const Definition& definition) {
  started = true;
  {
    std::lock_guard<std::mutex> lock(mutex);
    publishNames(definition);
  }
  working = team->begin([this] { checkChunks(); });
  if (!working) return;  // the loader checks alone
  // The first chunks, for the workers to begin with while the loader reads on in its own.
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (fileEnded || chunksRead >= loaderChunk + window) break;
    }
    if (readChunk() == nullptr) break;
  }
}

void ChunkChecks::startEarly(const Definition& definition) {
  if (!state_->started) state_->start(definition);
}

std::uint64_t ChunkChecks::startOffset() const {
  return std::min<std::uint64_t>(kStartAfter, state_->chunkBytes);
}

std::unique_ptr<ByteSource> ChunkChecks::stream() { return std::make_unique<StreamSource>(*state_); }

std::size_t ChunkChecks::chunkBytes() const { return state_->chunkBytes; }

ChunkChecks::HandOver ChunkChecks::handOver(ItemStart first, const Definition& definition) {
  State& state = *state_;
  HandOver none;
  std::size_t index = static_cast<std::size_t>(first.offset / state.chunkBytes);
  if (!state.started) state.start(definition);
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    state.loaderChunk = index;
    state.kept.erase(state.kept.begin(), state.kept.lower_bound(index));
    state.findings.erase(state.findings.begin(), state.findings.lower_bound(index));
    if (state.publishNames(definition)) {
      // Every check made so far assumed fewer variables: the chunks from here on are handed
      // out again, to be checked with them all.
      state.findings.clear();
      state.nextToCheck = index;
      if (state.pending.assumedVariables != state.names->size()) state.pendingIndex = ~std::size_t{0};
      state.workToDo.notify_all();
    }
  }
  if (!state.working) return none;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(state.mutex);
      if (state.fileEnded || state.chunksRead >= index + state.window) break;
    }
    if (state.readChunk() == nullptr) break;
  }
  if (state.pendingIndex != index) {
    state.pendingIndex = ~std::size_t{0};
    std::unique_lock<std::mutex> lock(state.mutex);
    if (state.kept.count(index) == 0 && state.findings.count(index) == 0) return none;
    state.checkReady.wait(lock, [&] { return state.findings.count(index) != 0; });
    state.pending = std::move(state.findings[index]);
    state.findings.erase(index);
    state.pendingIndex = index;
  }
  Findings& findings = state.pending;
  if (!findings.usable) return none;
  const LeadingItem* same = nullptr;
  const LeadingItem* later = nullptr;
  for (const LeadingItem& item : findings.stretch.leading) {
    if (item.start.offset == first.offset) same = &item;
    if (item.start.offset > first.offset && later == nullptr) later = &item;
  }
  if (same == nullptr) {
    // The worker began after this item (a line end after an event's '.', say), or inside
    // one: the loader reads on, and asks again where the worker's items begin.
    if (later != nullptr) none.askAgainAt = later->start.offset;
    return none;
  }
  state.pendingIndex = ~std::size_t{0};
  // What the worker read before this item was not the file's: it began inside an item.
  HandOver taken;
  taken.stretch = &findings.stretch;
  taken.from = same;
  taken.lineShift = first.line - same->start.line;
  taken.resume = {findings.stretch.stop.offset, findings.stretch.stop.line + taken.lineShift};
  return taken;
}

}  // namespace tarnvell
