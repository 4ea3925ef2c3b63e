// Well-formed UTF-8 as the reports see it: where a caret's padding counts one character, and
// which bytes the json report must escape because they belong to no character. The rules are
// the console's, which shows the same text.
#pragma once

#include "console/utf8_text.h"
