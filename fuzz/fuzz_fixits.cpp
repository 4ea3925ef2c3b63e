// The fix-it fuzz target: each input is checked as --check does in the gnu and json formats
// (warnings on, reading on after every fault), every fix-it of its diagnostics is applied
// (in file order; one that overlaps an earlier one is left out), and the fixed text is checked
// again. Where the input was well-formed UTF-8, the fixed text must be too (see below); a
// fix-it outside the file, and anything the sanitizers find, are crashes.
// With TARNVELL_FUZZ_FIX_FAULTS set, a fixed text whose first fault stands before the input's
// first fault (mapped back through the changes), or that has a fault where the input had
// none, is a crash as well: a finding about what the
// fix-its mend, not yet held by the smoke run.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "console/utf8_text.h"
#include "diag/fault.h"
#include "loader/definition.h"
#include "reader/byte_source.h"

namespace {

using namespace tarnvell;

Diagnostics check(const std::string& text) {
  Definition definition;
  LoadOptions options;
  options.warnings = true;
  options.maxFaults = 0;
  options.wholeQuotes = false;
  return definition.load(std::make_unique<MemorySource>(text), options);
}

bool wellFormed(const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = utf8SequenceLength(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

// One change applied: where it stood in the input, and how much longer it made the text.
struct Applied {
  std::uint64_t offset;
  std::uint64_t length;
  std::int64_t growth;
};

// The input's offset of an offset of the fixed text.
std::uint64_t inputOffset(std::uint64_t fixed, const std::vector<Applied>& applied) {
  std::int64_t shift = 0;
  for (const Applied& change : applied) {
    auto start = static_cast<std::uint64_t>(static_cast<std::int64_t>(change.offset) + shift);
    if (fixed < start) break;
    auto end = static_cast<std::uint64_t>(static_cast<std::int64_t>(start + change.length) + change.growth);
    if (fixed < end) return change.offset;
    shift += change.growth;
  }
  return static_cast<std::uint64_t>(static_cast<std::int64_t>(fixed) - shift);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  Diagnostics found = check(input);
  std::vector<FixIt> fixIts;
  inFileOrder(
      found, [&](const Warning& warning) { fixIts.insert(fixIts.end(), warning.fixIts.begin(), warning.fixIts.end()); },
      [&](const Fault& fault) { fixIts.insert(fixIts.end(), fault.fixIts.begin(), fault.fixIts.end()); });
  if (fixIts.empty()) return 0;
  std::stable_sort(fixIts.begin(), fixIts.end(),
                   [](const FixIt& a, const FixIt& b) { return a.offset < b.offset; });

  std::string fixed;
  std::vector<Applied> applied;
  std::uint64_t copied = 0;  // the input is copied up to here
  for (const FixIt& fixIt : fixIts) {
    if (fixIt.offset > size || fixIt.length > size - fixIt.offset) std::abort();
    if (fixIt.offset < copied) continue;  // overlaps the change before
    fixed.append(input, copied, fixIt.offset - copied);
    fixed += fixIt.replacement;
    copied = fixIt.offset + fixIt.length;
    applied.push_back({fixIt.offset, fixIt.length,
                       static_cast<std::int64_t>(fixIt.replacement.size()) - static_cast<std::int64_t>(fixIt.length)});
  }
  fixed.append(input, copied, std::string::npos);

  if (wellFormed(input) && !wellFormed(fixed)) {
    // A fix-it that splits a character. Known to happen (a blank put in after the byte that a
    // key's closing apostrophe stands for, inside a character of two bytes); with
    // TARNVELL_FUZZ_FIX_SPLITS=report it is told once and the run goes on.
    static const bool reportOnly = std::getenv("TARNVELL_FUZZ_FIX_SPLITS") != nullptr;
    static bool told = false;
    if (!reportOnly) std::abort();
    if (!told) std::fputs("finding: a fix-it splits a UTF-8 character\n", stderr);
    told = true;
  }
  Diagnostics again = check(fixed);
  static const bool faultsHeld = std::getenv("TARNVELL_FUZZ_FIX_FAULTS") != nullptr;
  if (faultsHeld && again.fault &&
      (!found.fault || inputOffset(again.fault->place.offset, applied) < found.fault->place.offset)) {
    std::abort();
  }
  return 0;
}
