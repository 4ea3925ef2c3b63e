// The keys of the pager on a terminal, one per line: the help screen shows this text, and
// the usage text can show it too.
#pragma once

namespace tarnvell {

inline constexpr char kPagerKeysHelp[] =
    "Keys of the pager on a terminal:\n"
    "  q                 quit\n"
    "  b, p, PgUp        the previous statement\n"
    "  g, Home           the first statement\n"
    "  G, End            the last statement\n"
    "  N Enter           statement number N\n"
    "  / text Enter      the next statement whose text holds the text\n"
    "  n                 the next statement that holds the same text\n"
    "  arrow keys        move over a page larger than the window, a row or 8 columns;\n"
    "                    on a page that fits, Right and Down show the next statement,\n"
    "                    Left and Up the previous\n"
    "  h, ?              this help\n"
    "  any other key     the next statement; after the last one, the end\n";

}  // namespace tarnvell
