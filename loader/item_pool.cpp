// The item pool: batches of '.' items go to the workers in order; each worker reads them into
// an arena of its own and keeps the batch's first fault; the loader splices finished batches
// in their order, so that the first fault it meets is the first in the file.
#include "loader/item_pool.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <utility>

#include "loader/dot_item.h"

namespace tarnvell {

namespace {

constexpr std::size_t kBatchBytes = 64 << 10;
constexpr std::uint64_t kNoFault = ~std::uint64_t{0};

// The bytes of one item, found at their own offsets in the file.
class WindowSource : public ByteSource {
 public:
  void show(const char* bytes, std::uint64_t from, std::uint64_t to) {
    bytes_ = bytes;
    from_ = from;
    to_ = to;
  }
  std::size_t readAt(std::uint64_t offset, unsigned char* into, std::size_t capacity) override {
    if (offset < from_ || offset >= to_) return 0;
    std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, to_ - offset));
    std::memcpy(into, bytes_ + (offset - from_), n);
    return n;
  }
  // The end of the item stands for the end of the input; a worker that reads up to it
  // without the loader having met the end there has parted from the loader.
  std::uint64_t size() override { return to_; }

 private:
  const char* bytes_ = nullptr;
  std::uint64_t from_ = 0;
  std::uint64_t to_ = 0;
};

// While alive, faults on this thread are kept rather than reported.
struct Capturing {
  Capturing() { captureFaultsOnThisThread(true); }
  ~Capturing() { captureFaultsOnThisThread(false); }
  Capturing(const Capturing&) = delete;
  Capturing& operator=(const Capturing&) = delete;
};

}  // namespace

struct ItemPool::Side {
  Side() { context.arena.startWithLargestBlocks(); }

  Definition context;  // its reader, arena and copy of the variables
  WindowSource window;
  std::vector<std::string> names;  // the variables' names by index, as far as copied
};

struct ItemPool::Batch {
  struct Item {
    std::size_t bytesEnd;  // in bytes; the item starts where the one before ends
    std::uint64_t from;
    std::uint64_t to;
    std::int64_t line;
    int variables;    // how many variables the item may use
    bool endsInput;   // whether the loader met the end of the input in it
  };

  std::uint64_t number = 0;
  std::string bytes;
  std::vector<Item> items;
  int variables = 0;

  PatternNode* firstStatement = nullptr;
  PatternNode* lastStatement = nullptr;
  EventNode* firstEvent = nullptr;
  EventNode* lastEvent = nullptr;
  std::optional<CapturedFault> fault;
  bool parted = false;

  void reset() {
    bytes.clear();
    items.clear();
    variables = 0;
    firstStatement = lastStatement = nullptr;
    firstEvent = lastEvent = nullptr;
    fault.reset();
    parted = false;
  }
  bool failed() const { return fault.has_value() || parted; }
};

SideReading& sideReading() {
  static SideReading settings;
  return settings;
}

int sideWorkers(std::uint64_t fileLength) {
  if (sideReading().workers >= 0) return sideReading().workers;
  unsigned cores = std::thread::hardware_concurrency();
  if (cores < 2) return -1;  // nothing to gain: the loader reads everything itself
  // A worker for every 2 MiB: a smaller file does not repay the threads' start and memory.
  std::uint64_t useful = (fileLength >> 21) + 1;
  return static_cast<int>(std::min<std::uint64_t>({cores - 1, 8, useful}));
}

ItemPool::ItemPool(Definition& definition, int workers)
    : definition_(definition),
      filling_(std::make_unique<Batch>()),
      namesShared_(0),
      statementTail_(&definition.statements),
      eventTail_(&definition.events),
      firstFault_(kNoFault) {
  int sides = std::max(workers, 1);
  for (int i = 0; i < sides; ++i) sides_.push_back(std::make_unique<Side>());
  try {
    for (int i = 0; i < workers; ++i) {
      Side& side = *sides_[static_cast<std::size_t>(i)];
      workers_.emplace_back([this, &side] { work(side); });
    }
  } catch (const std::system_error&) {
    // Fewer threads than asked for (none: the batches are read here).
  }
  setPendingWork(this);
}

ItemPool::~ItemPool() {
  setPendingWork(nullptr);
  stopWorkers();
}

void ItemPool::submit(std::uint64_t from, std::int64_t line) {
  LineReader& reader = definition_.reader;
  Batch& batch = *filling_;
  reader.appendRaw(from, batch.bytes);
  int variables = definition_.variables.count();
  batch.items.push_back(
      {batch.bytes.size(), from, reader.position(), line, variables, reader.reachedEnd()});
  batch.variables = variables;
  if (batch.bytes.size() >= kBatchBytes || batch.items.size() >= sideReading().batchItems) {
    handOver();
  }
}

void ItemPool::handOver() {
  if (filling_->items.empty()) return;
  filling_->number = handedOver_++;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    while (namesShared_ < definition_.variables.count()) {
      names_.push_back(definition_.variables.name(namesShared_++));
    }
  }
  if (workers_.empty()) {
    Side& side = *sides_.front();
    while (side.names.size() < static_cast<std::size_t>(filling_->variables)) {
      side.names.push_back(names_[side.names.size()]);
    }
    read(*filling_, side);
    std::lock_guard<std::mutex> lock(mutex_);
    done_[filling_->number] = std::move(filling_);
  } else {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queued_.push_back(std::move(filling_));
    }
    queuedOne_.notify_one();
  }
  spliceDone(false);
  std::lock_guard<std::mutex> lock(mutex_);
  if (!spare_.empty()) {
    filling_ = std::move(spare_.back());
    spare_.pop_back();
  } else {
    filling_ = std::make_unique<Batch>();
  }
}

// Splices the finished batches that are next in order. With `all`, waits for every batch
// handed over; otherwise only while too many are in flight.
void ItemPool::spliceDone(bool all) {
  const std::uint64_t mostInFlight = 3 * std::max<std::size_t>(workers_.size(), 1);
  std::unique_lock<std::mutex> lock(mutex_);
  while (spliced_ < handedOver_) {
    auto found = done_.find(spliced_);
    if (found == done_.end()) {
      if (!all && handedOver_ - spliced_ < mostInFlight) return;
      doneOne_.wait(lock);
      continue;
    }
    std::unique_ptr<Batch> batch = std::move(found->second);
    done_.erase(found);
    ++spliced_;
    if (batch->failed()) {
      lock.unlock();
      setPendingWork(nullptr);
      stopWorkers();
      if (batch->parted) throw ItemReadingParted{};
      reportCaptured(*batch->fault, definition_.reader);
    }
    if (batch->firstStatement != nullptr) {
      *statementTail_ = batch->firstStatement;
      statementTail_ = &batch->lastStatement->alternative;
    }
    if (batch->firstEvent != nullptr) {
      *eventTail_ = batch->firstEvent;
      eventTail_ = &batch->lastEvent->next;
    }
    batch->reset();
    spare_.push_back(std::move(batch));
  }
}

void ItemPool::work(Side& side) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    queuedOne_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
    if (stopping_) return;
    std::unique_ptr<Batch> batch = std::move(queued_.front());
    queued_.pop_front();
    // After a fault, later batches matter no more.
    bool needed = batch->number < firstFault_;
    while (side.names.size() < static_cast<std::size_t>(batch->variables)) {
      side.names.push_back(names_[side.names.size()]);
    }
    lock.unlock();
    if (needed) read(*batch, side);
    lock.lock();
    if (batch->failed()) firstFault_ = std::min(firstFault_, batch->number);
    done_[batch->number] = std::move(batch);
    doneOne_.notify_one();
  }
}

// Reads the batch's items as the loader would have, each from its own offset and line with
// the variables declared before it; stops at the first fault.
void ItemPool::read(Batch& batch, Side& side) {
  Capturing capturing;
  Definition& context = side.context;
  LineReader& reader = context.reader;
  std::size_t start = 0;
  for (const Batch::Item& item : batch.items) {
    while (context.variables.count() < item.variables) {
      context.variables.declare(side.names[static_cast<std::size_t>(context.variables.count())]);
    }
    side.window.show(batch.bytes.data() + start, item.from, item.to);
    reader.openBorrowed(side.window);
    reader.startAt(item.from, item.line);
    try {
      DotItem read = readDotItem(context);
      if (reader.position() != item.to || (reader.reachedEnd() && !item.endsInput) ||
          item.from == sideReading().partAt) {
        batch.parted = true;
        return;
      }
      if (read.statement != nullptr) {
        if (batch.lastStatement != nullptr) batch.lastStatement->alternative = read.statement;
        else batch.firstStatement = read.statement;
        batch.lastStatement = read.statement;
      } else {
        if (batch.lastEvent != nullptr) batch.lastEvent->next = read.event;
        else batch.firstEvent = read.event;
        batch.lastEvent = read.event;
      }
    } catch (CapturedFault& fault) {
      if (reader.reachedEnd() && !item.endsInput) {
        batch.parted = true;
      } else {
        batch.fault = std::move(fault);
      }
      return;
    }
    start = item.bytesEnd;
  }
}

void ItemPool::stopWorkers() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    queued_.clear();
  }
  queuedOne_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
}

void ItemPool::settle() {
  handOver();
  spliceDone(true);
  stopWorkers();
}

void ItemPool::finish() {
  setPendingWork(nullptr);
  settle();
  for (auto& side : sides_) definition_.sideArenas.push_back(std::move(side->context.arena));
}

}  // namespace tarnvell
