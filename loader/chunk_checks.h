// The reading of a large file on several threads. The loader reads the file in chunks, and
// workers check the chunks ahead of it, each from the first line of its chunk that can begin
// an item, with the variables declared so far. When the loader comes to the first item of a
// chunk and a worker has checked that chunk from that very item, with those very variables,
// and found no fault, the worker's findings are the loader's and it takes up where the worker
// stopped; otherwise the loader checks the chunk itself. Every item is so checked by its one
// parser from its true start, and nothing that is written depends on the threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "loader/definition.h"
#include "loader/checked_stretch.h"
#include "reader/byte_source.h"

namespace tarnvell {

class ChunkChecks {
 public:
  // Workers: options.jobs. With options.warnings, they note what the warnings need as well.
  // The bytes of the statements they keep go into `keptIn`.
  ChunkChecks(std::unique_ptr<ByteSource> file, const LoadOptions& options, BytePool& keptIn);
  ~ChunkChecks();
  ChunkChecks(const ChunkChecks&) = delete;
  ChunkChecks& operator=(const ChunkChecks&) = delete;

  // The loader's own reading of the file, front to back, once (it must not outlive this).
  std::unique_ptr<ByteSource> stream();
  std::size_t chunkBytes() const;
  // Where the loader starts the workers, with the variables declared so far; a chunk checked
  // before a later declaration is checked again once the loader comes to it.
  std::uint64_t startOffset() const;
  void startEarly(const Definition& definition);

  // What the loader may take over at an item: a worker's check of the item's chunk, from that
  // very item on.
  struct HandOver {
    CheckedStretch* stretch = nullptr;  // null: none; otherwise lent until the next call
    const LeadingItem* from = nullptr;  // the stretch's item where the loader stands
    std::int64_t lineShift = 0;         // from the stretch's lines to the file's
    ItemStart resume;                   // where the loader takes up after it
    // With none: where to ask again (the chunk's check began at a later item), or the end.
    std::uint64_t askAgainAt = ~std::uint64_t{0};
  };
  // At `first`, an item of a chunk that the loader has not taken from a worker: the check of
  // that chunk when it was made from this item on with the definition's variables and found
  // no fault.
  HandOver handOver(ItemStart first, const Definition& definition);

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace tarnvell
