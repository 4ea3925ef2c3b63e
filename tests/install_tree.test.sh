# The install tree: `cmake --install` with a prefix and with DESTDIR puts the program in bin/,
# its manual page in share/man/man1/ and the guide with the examples in share/doc/tarnvell/;
# the installed program checks the installed sample.
# Arguments: <tarnvell-binary> <source-dir> <build-dir>
set -euo pipefail
build=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; exit 1; }

check_tree() {
  local root=$1
  for file in bin/tarnvell share/man/man1/tarnvell.1 share/doc/tarnvell/format.md \
              share/doc/tarnvell/examples/sample.def share/doc/tarnvell/examples/clike.def; do
    [ -f "$root/$file" ] || fail "$file is not installed under $root"
  done
  [ -x "$root/bin/tarnvell" ] || fail "$root/bin/tarnvell is not executable"
  local status=0
  (cd "$root/share/doc/tarnvell/examples" && "$root/bin/tarnvell" sample.def) \
    < /dev/null > "$work/out" || status=$?
  [ "$status" -eq 0 ] || fail "the installed program ended with $status on sample.def"
  printf 'Tarnvell   Version 1.00 ' > "$work/want"
  head -c "$(wc -c < "$work/want")" "$work/out" | cmp -s - "$work/want" || fail "no banner"
  grep -qxF "$(printf 'Definition file:\tsample.def')" "$work/out" || fail "no name line"
  grep -qxF 'End Statement: ;' "$work/out" || fail "the listing lacks End Statement: ;"
  grep -qxF 'tabs=4' "$work/out" || fail "the listing lacks tabs=4"
}

cmake --install "$build" --prefix "$work/prefix" > /dev/null
check_tree "$work/prefix"

DESTDIR="$work/stage" cmake --install "$build" --prefix /opt/tarnvell > /dev/null
check_tree "$work/stage/opt/tarnvell"
echo "install tree: ok"
