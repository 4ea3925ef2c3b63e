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
#include "loader/walk.h"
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

  // At `first`, an item of a chunk that the loader has not taken from a worker: when that chunk
  // was checked from this item on with the definition's variables, puts the findings into the
  // definition, gives in `resume` where the loader takes up, and returns true. Otherwise, when
  // the chunk's check began at a later item, `resume` gives that item (where to ask again).
  // With `notes`, a taken check's notes for the warnings are lent there (until the next call),
  // with the `shift` from their lines to the file's.
  bool takeChecked(ItemStart first, Definition& definition, ItemStart& resume,
                   CheckedNotes** notes, std::int64_t& shift);

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace tarnvell
