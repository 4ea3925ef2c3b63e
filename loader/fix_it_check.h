// Fix-its are offered only when they mend. Each diagnostic's fix-its are applied to the file's
// text and the text checked again, from the item before them to the next item after: the
// fault (or the warning) must be gone, no fault may come in its stead, and the lines that
// look like the start of a setting, a vars line, a statement or an event must still begin one
// of that kind, and no other item begin between them. A fix-it that fails becomes a note,
// "perhaps ...", without its edit. The fix-its that pass are applied all together and checked
// once more; only when they pass then too are they machine-applicable.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "diag/fault.h"
#include "reader/byte_source.h"

namespace tarnvell {

// The most bytes of a file whose fix-its are checked: a fix-it past them is not offered.
constexpr std::size_t kCheckedTextBytes = std::size_t{4} << 20;
// The most diagnostics of one file whose fix-its are checked; those of later ones become notes.
constexpr std::size_t kCheckedDiagnostics = 100;

// Checks the fix-its of `found` against `text`: the file's bytes (`whole`), or its first bytes.
// At most `budget` diagnostics are checked (the fix-its of the rest become notes); returns how
// many were.
std::size_t checkFixIts(std::string_view text, bool whole, Diagnostics& found,
                        std::size_t budget = kCheckedDiagnostics);

// The first kCheckedTextBytes of a file as a load reads them, on whichever thread reads it.
struct HeldBytes {
  std::mutex mutex;
  std::string bytes;   // under mutex, as whole
  bool whole = true;  // false once the file went on past them
  // A copy of what is held so far.
  std::string copy(bool& all) {
    std::lock_guard<std::mutex> lock(mutex);
    all = whole;
    return bytes;
  }
};

// A source that hands on what another reads and keeps its first bytes in `held`.
class KeepingSource final : public ByteSource {
 public:
  KeepingSource(std::unique_ptr<ByteSource> inner, HeldBytes& held) : inner_(std::move(inner)), held_(held) {}
  std::size_t read(unsigned char* into, std::size_t capacity) override;
  std::uint64_t sizeHint() const override { return inner_->sizeHint(); }

 private:
  std::unique_ptr<ByteSource> inner_;
  HeldBytes& held_;
};

}  // namespace tarnvell
