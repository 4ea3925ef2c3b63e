# The Debian package: `cpack -G DEB` over the build folder makes tarnvell_1.00_<arch>.deb with
# the program in /usr/bin, its manual page gzipped, the changelog and the machine-readable
# copyright file, and the control fields a package needs.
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
for file in ./usr/bin/tarnvell ./usr/share/man/man1/tarnvell.1.gz \
            ./usr/share/doc/tarnvell/changelog.gz ./usr/share/doc/tarnvell/copyright \
            ./usr/share/doc/tarnvell/format.md ./usr/share/doc/tarnvell/examples/sample.def; do
  grep -qxF "$file" "$work/files" || { cat "$work/files"; fail "the package lacks $file"; }
done

field() { dpkg-deb -f "$package" "$1"; }
[ "$(field Package)" = tarnvell ] || fail "Package: $(field Package)"
[ "$(field Version)" = 1.00 ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[[ "$(field Maintainer)" =~ ^[^@]+\ \<[a-z.-]+@[a-z-]+(\.[a-z-]+)+\>$ ]] ||
  fail "Maintainer: $(field Maintainer)"
case "$(field Maintainer)" in *@localhost*) fail "Maintainer: $(field Maintainer)" ;; esac

# The gzipped files are made with -9n: no name and no time stamp in their headers, so that
# two builds give the same bytes; the manual page is the source's own.
dpkg-deb -x "$package" "$work/tree"
for gz in usr/share/man/man1/tarnvell.1.gz usr/share/doc/tarnvell/changelog.gz; do
  [ "$(od -An -tx1 -j3 -N5 "$work/tree/$gz" | tr -d ' ')" = 0000000000 ] ||
    fail "$gz holds a name or a time stamp"
done
gzip -dc "$work/tree/usr/share/man/man1/tarnvell.1.gz" | cmp -s - "$2/man/tarnvell.1" ||
  fail "the packaged manual page differs from man/tarnvell.1"
head -n 1 "$work/tree/usr/share/doc/tarnvell/copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not machine-readable"
description=$(field Description)
[ "$(printf '%s\n' "$description" | head -n 1)" = "checker and viewer of definition files" ] ||
  fail "Description's first line: $(printf '%s\n' "$description" | head -n 1)"
[ "$(printf '%s\n' "$description" | wc -l)" -gt 1 ] || fail "no long description"
echo "package: ok"

# A package that installs must start: its Depends: names every shared library the program
# loads. The package is unpacked into a root that holds the packages its Depends: names (and
# theirs), copied from this machine, and nothing else: a library left out of Depends: (such as
# libutf8proc) is missing there, and the program cannot start. Then the package is made again
# where dpkg-shlibdeps cannot be found: cpack must fail and leave no package.
skipped=()
if grep -qE '^TARNVELL_(STATIC|SANITIZE|THREAD_SANITIZE):BOOL=ON$' "$build/CMakeCache.txt"; then
  skipped+=("the Depends: checks are of the plain dynamic build; this one is static or sanitized")
else
  grep -q 'libutf8proc' <<< "$(field Depends)" || fail "Depends: does not name libutf8proc: '$(field Depends)'"
  if [ "$(id -u)" -ne 0 ] || ! command -v chroot > /dev/null || ! command -v dpkg-query > /dev/null; then
    skipped+=("the package's start in a root of its Depends: alone needs root, chroot and dpkg-query")
  else
    root=$work/root
    mkdir -p "$root/usr"
    # The system's own layout of /bin, /lib and the like (links into /usr on Debian 12).
    for top in /bin /lib /lib32 /lib64 /sbin; do
      if [ -L "$top" ]; then
        cp -a "$top" "$root$top"
        mkdir -p "$root/$(readlink "$top")"
      fi
    done
    names() { sed 's/([^)]*)//g; s/|[^,]*//g' | tr ',' '\n' | sed 's/:any//; s/[[:space:]]//g; /^$/d'; }
    todo=$(field Depends | names)
    seen=" "
    while [ -n "$todo" ]; do
      next=
      for name in $todo; do
        [[ $seen == *" $name "* ]] && continue
        seen+="$name "
        dpkg-query -W "$name" > /dev/null 2>&1 || fail "Depends: names $name, which is not installed here"
        dpkg-query -L "$name" | while IFS= read -r path; do
          case $path in /lib*|/usr/lib*) ;; *) continue ;; esac
          if [ -L "$path" ] || [ -f "$path" ]; then
            mkdir -p "$root$(dirname "$path")" && cp -a "$path" "$root$path"
          fi
        done
        next+=" $(dpkg-query -W -f='${Depends},${Pre-Depends}' "$name" | names | tr '\n' ' ')"
      done
      todo=$next
      [ -n "${todo// /}" ] || todo=
    done
    dpkg-deb -x "$package" "$root"
    version=$(chroot "$root" /usr/bin/tarnvell --version 2>&1) ||
      fail "the packaged program does not start in a root of its Depends: ($(field Depends)): $version"
    [ "$(head -n 1 <<< "$version")" = "tarnvell 1.00" ] || fail "tarnvell --version in the root: $version"
    echo "start in a root of its Depends: alone: ok"
  fi
  if [ "$(id -u)" -ne 0 ] || ! command -v unshare > /dev/null || ! shlibdeps=$(command -v dpkg-shlibdeps); then
    skipped+=("hiding dpkg-shlibdeps from cpack needs root, unshare and dpkg-shlibdeps itself")
  elif ! namespace=$(unshare -m true 2>&1); then
    # (in a chroot, say, whose root is no mount point)
    skipped+=("hiding dpkg-shlibdeps from cpack needs a mount namespace of its own: $namespace")
  else
    # In a mount namespace of its own, dpkg-shlibdeps is an empty file that cannot be run.
    : > "$work/not-a-program"
    status=0
    (cd "$work" && unshare -m sh -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"' sh \
      "$work/not-a-program" "$shlibdeps" cpack -G DEB -B "$work/without" --config "$build/CPackConfig.cmake") \
      > "$work/without.log" 2>&1 || status=$?
    [ "$status" -ne 0 ] || { cat "$work/without.log"; fail "cpack without dpkg-shlibdeps ended with 0"; }
    grep -q 'dpkg-shlibdeps is not installed' "$work/without.log" ||
      { cat "$work/without.log"; fail "cpack without dpkg-shlibdeps did not say why it failed"; }
    left=("$work"/without/tarnvell_*.deb)
    [ ${#left[@]} -eq 0 ] || fail "cpack without dpkg-shlibdeps left ${left[*]}"
    echo "no package without dpkg-shlibdeps: ok"
  fi
fi

# lintian, as a distribution runs it: no error, and every warning it still gives is explained
# in the section on the Debian package of docs/development.md.
if ! command -v lintian > /dev/null; then
  printf 'SKIP: %s\n' "${skipped[@]}" "lintian is not installed (the checks above passed)"
  exit 77
fi
if grep -qE '^TARNVELL_(STATIC|SANITIZE|THREAD_SANITIZE):BOOL=ON$' "$build/CMakeCache.txt"; then
  printf 'SKIP: %s\n' "${skipped[@]}" "lintian judges the plain dynamic build; this one is static or sanitized"
  exit 77
fi
status=0
lintian --fail-on error --tag-display-limit 0 "$package" > "$work/lintian.log" \
  2> "$work/lintian.errors" || status=$?
cat "$work/lintian.log"
grep -v 'running with root privileges' "$work/lintian.errors" || true
[ "$status" -eq 0 ] && ! grep -q '^E: ' "$work/lintian.log" || fail "lintian reports errors"
section=$(sed -n '/^## Building a Debian package/,/^## /p' "$2/docs/development.md")
for tag in $(sed -n 's/^W: [^:]*: \([a-z0-9-]*\).*/\1/p' "$work/lintian.log" | sort -u); do
  grep -qF "$tag" <<< "$section" || fail "docs/development.md does not explain lintian's warning $tag"
done
echo "lintian: no error"
if [ ${#skipped[@]} -gt 0 ]; then
  printf 'SKIP: %s\n' "${skipped[@]}"
  exit 77
fi
