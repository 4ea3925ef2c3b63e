// Fix all: the machine-applicable fix-its of every diagnostic gathered into one edit. A
// diagnostic's fix-its go in together or not at all; one that would meet a fix already taken is
// left for a later pass.
#include <algorithm>

#include "lsp/editing_aids.h"

namespace tarnvell::lsp {

namespace {

// Whether a fix-it may be made without a look from its writer, together with the rest: the
// file with it and every other such fix-it was checked and found mended.
bool appliesWithTheRest(const FixIt& fixIt) { return fixIt.machineApplicable; }

// Whether two changes meet: they share a byte, or both insert at one place.
bool meet(const FixIt& a, const FixIt& b) {
  std::uint64_t aEnd = a.offset + a.length;
  std::uint64_t bEnd = b.offset + b.length;
  if (a.offset == b.offset) return true;
  return a.offset < bEnd && b.offset < aEnd;
}

}  // namespace

std::vector<FixIt> fixItsForAll(const Diagnostics& diagnostics) {
  std::vector<FixIt> taken;
  auto take = [&](const std::vector<FixIt>& group) {
    if (group.empty() || !std::all_of(group.begin(), group.end(), appliesWithTheRest)) return;
    for (const FixIt& fixIt : group) {
      for (const FixIt& other : taken) {
        if (meet(fixIt, other)) return;
      }
    }
    taken.insert(taken.end(), group.begin(), group.end());
  };
  inFileOrder(
      diagnostics, [&](const Warning& warning) { take(warning.fixIts); },
      [&](const Fault& fault) { take(fault.fixIts); });
  std::stable_sort(taken.begin(), taken.end(), [](const FixIt& a, const FixIt& b) { return a.offset < b.offset; });
  return taken;
}

}  // namespace tarnvell::lsp
