# The layer check of CI on a tiny tree of its own: includes of the own folder and of folders
# below pass, and so does anything in tests/; an include that points up a layer fails and is
# named.
# Arguments: <tarnvell-binary> <source-dir> <build-dir>
set -u
check=$2/.ci/check_layers.sh
work=$(mktemp -d /tmp/tarnvell-layers.XXXXXX)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

mkdir -p "$work/reader" "$work/loader" "$work/tests"
printf '#include "reader/byte_source.h"\n#include <vector>\n' > "$work/reader/line_reader.h"
printf '#include "reader/line_reader.h"\n#include "console/end_run.h"\n' > "$work/loader/definition.cpp"
printf '#include "driver/run.h"\n' > "$work/tests/run_test.cpp"

out=$(bash "$check" "$work" 2>&1) || fail "a sound tree fails: $out"

printf '  #  include "loader/definition.h"  // up\n' >> "$work/reader/line_reader.h"
out=$(bash "$check" "$work" 2>&1) && fail "an upward include passes"
grep -q 'reader/line_reader.h -> loader/definition.h' <<<"$out" || fail "the upward include is not named: $out"
[ "$(grep -c 'must not include' <<<"$out")" = 1 ] || fail "not exactly one violation: $out"

[ $status = 0 ] && echo "layer check: all cases pass"
exit $status
