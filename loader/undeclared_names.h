// An unknown variable in an action text or a condition: what to do about it (declare it on the
// last vars line before its use, or on a line of its own where the file has no vars line),
// and, once the load is done, a note where a later vars line declares it after all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "diag/fault.h"
#include "loader/variable_table.h"
#include "reader/line_reader.h"

namespace tarnvell {

// The name that an UndeclaredVariable fault is about: the word at its place.
std::string undeclaredName(const Fault& fault);

// Gives the fault its help and its fix-it: `, name` appended where the last vars line read
// before it ends (`varsLineEnds`, in file order), or else a line `vars = name` put in before the
// item that begins at `itemBegin`, on `itemLine`.
void helpDeclare(Fault& fault, const std::vector<Place>& varsLineEnds, std::uint64_t itemBegin,
                 std::int64_t itemLine);

// After a load that ended at its last fault with the reader past it: reads the rest of the
// file for the vars lines that declare the names of those UndeclaredVariable faults, and for
// whether any vars line follows. Lines of more than a few KiB end the search.
struct LaterDeclarations {
  std::vector<std::string> names;
  std::vector<Place> places;
  bool varsLine = false;
};
LaterDeclarations findLaterDeclarations(LineReader& reader, const std::vector<Fault>& faults);

// Puts the notes on the UndeclaredVariable faults whose name a later line declares (in the
// table, read after the fault: `declaredAt` by variable from index 2; or in `later`), and takes
// back the fix-its that would declare such a name twice, or add a vars line to a file that
// has one after the fault (`varsLineEnds`: where every vars line read ends). A fault whose name
// is declared on the same late line as an earlier fault's is left out.
void noteLateDeclarations(std::vector<Fault>& faults, const VariableTable& variables,
                          const std::vector<Place>& declaredAt, const std::vector<Place>& varsLineEnds,
                          const LaterDeclarations& later);

}  // namespace tarnvell
