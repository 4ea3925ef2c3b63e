// What --help and --version write.
#pragma once

#include <string>

namespace tarnvell {

// The help text: usage, every option, the warnings, the pager's keys, the exit statuses and
// where the manual page is.
std::string helpText();

// The version text: the name and version, the copyright, the licence and the warranty.
extern const char kVersionText[];

}  // namespace tarnvell
