// The messages of the gnu and json reports: the catalogue's in plain English, with its
// spelling mended, a small first letter and no full stop, and error 0 saying what happened.
#pragma once

#include <string>
#include <string_view>

#include "diag/fault.h"

namespace tarnvell {

// The plain message of a fault, from its code and, where one code serves several faults, its
// cause.
std::string_view plainMessage(const Fault& fault);

// The plain message with the fault's help after it on a line of its own ("help: ..."), for
// the reports that have no field of their own for it (sarif, the language server).
std::string messageWithHelp(const Fault& fault);

// The plain message of a code alone (the message of a fault with no cause).
std::string_view plainMessage(ErrorCode code);

}  // namespace tarnvell
