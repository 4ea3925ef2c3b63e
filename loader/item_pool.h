// Keyword statements and event definitions read on worker threads while the loader goes on
// through the file. The loader passes over each '.' item (skipDotItem) and hands its bytes
// over in batches; a worker reads them (readDotItem) as the loader would have, from the same
// offset, line and variables. Results are linked, and faults reported, in file order.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "diag/report.h"
#include "loader/definition.h"

namespace tarnvell {

// When '.' items are read beside the loader: in files of `from` bytes and more, by `workers`
// threads (-1: as many as suit the machine; 0: on the loader's thread, batch by batch).
// Tests and the fuzz target change it to read files both ways; `parted` counts the loads
// read again because a side reading parted from the loader's. For tests: a batch holds at
// most `batchItems` items, and a worker's reading of the item that begins at offset `partAt`
// counts as parted.
struct SideReading {
  std::uint64_t from = 1 << 20;
  int workers = -1;
  std::atomic<int> parted{0};
  std::size_t batchItems = 1024;
  std::uint64_t partAt = ~std::uint64_t{0};
};
SideReading& sideReading();
// The workers to use for a file of that length, if large enough: -1 when side reading brings
// nothing on this machine.
int sideWorkers(std::uint64_t fileLength);

// Thrown when a worker's reading of an item did not end where the loader's passing over it
// did: the loader then reads the whole file again by itself.
struct ItemReadingParted {};

class ItemPool final : public PendingWork {
 public:
  // `workers` threads; with 0, the batches are read on the loader's thread as they fill.
  ItemPool(Definition& definition, int workers);
  ItemPool(const ItemPool&) = delete;
  ItemPool& operator=(const ItemPool&) = delete;
  // Stops the workers without reporting (the run is ending some other way).
  ~ItemPool();

  // The loader has just passed over an item that began at `from` (the character after its
  // '.') on line `line`; its bytes are still in the loader's reader.
  void submit(std::uint64_t from, std::int64_t line);
  // Waits for every item and links the statements and events into the definition, in file
  // order; reports the first fault instead, if there is one.
  void finish();
  // The reporters' call before they report a fault of the loader's own.
  void settle() override;

  struct Side;
  struct Batch;

 private:
  void handOver();
  void spliceDone(bool all);
  void work(Side& side);
  void stopWorkers();
  void read(Batch& batch, Side& side);

  Definition& definition_;
  std::unique_ptr<Batch> filling_;
  std::uint64_t handedOver_ = 0;  // batches numbered from 0
  std::uint64_t spliced_ = 0;
  int namesShared_;
  PatternNode** statementTail_;
  EventNode** eventTail_;
  std::vector<std::unique_ptr<Side>> sides_;

  std::mutex mutex_;
  std::condition_variable queuedOne_;  // workers wait for a batch
  std::condition_variable doneOne_;    // the loader waits for a batch read
  std::deque<std::unique_ptr<Batch>> queued_;
  std::map<std::uint64_t, std::unique_ptr<Batch>> done_;
  std::vector<std::unique_ptr<Batch>> spare_;
  std::deque<std::string> names_;  // the declared variables' names, as far as shared
  std::uint64_t firstFault_;       // the number of the first batch known to hold a fault
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace tarnvell
