# The Debian package: `cpack -G DEB` over the build folder makes tarnvell_1.00_<arch>.deb with
# the program in /usr/bin and its manual page, and the control fields a package needs.
# The package is made in a temporary folder; nothing is left in the source or build tree.
# Arguments: <tarnvell-binary> <source-dir> <build-dir>
set -euo pipefail
build=$3
for tool in cpack dpkg-deb; do
  if ! command -v "$tool" > /dev/null; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; exit 1; }

(cd "$work" && cpack -G DEB -B "$work/out" --config "$build/CPackConfig.cmake") \
  > "$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
shopt -s nullglob
packages=("$work"/out/tarnvell_1.00_*.deb)
[ ${#packages[@]} -eq 1 ] || { ls -R "$work/out"; fail "no single tarnvell_1.00_*.deb made"; }
package=${packages[0]}

dpkg-deb -c "$package" | awk '{ print $6 }' > "$work/files"
for file in ./usr/bin/tarnvell ./usr/share/man/man1/tarnvell.1 \
            ./usr/share/doc/tarnvell/format.md ./usr/share/doc/tarnvell/examples/sample.def; do
  grep -qxF "$file" "$work/files" || { cat "$work/files"; fail "the package lacks $file"; }
done

field() { dpkg-deb -f "$package" "$1"; }
[ "$(field Package)" = tarnvell ] || fail "Package: $(field Package)"
[ "$(field Version)" = 1.00 ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
description=$(field Description)
[ "$(printf '%s\n' "$description" | head -n 1)" = "checker and viewer of definition files" ] ||
  fail "Description's first line: $(printf '%s\n' "$description" | head -n 1)"
[ "$(printf '%s\n' "$description" | wc -l)" -gt 1 ] || fail "no long description"
echo "package: ok"
