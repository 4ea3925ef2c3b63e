# Every shell block of the README, run as written, one after the other, in a copy of the source
# tree whose build folder is this build's, with a home folder of its own whose ~/.local/bin is
# on the PATH: `tarnvell` is found there once the README has installed it, and a block that
# uses it before that fails. A block followed by a text block must print exactly that
# (standard output and standard error together; the byte 16 that the pages write for the link
# mark is shown as the README shows it, ►). A block ends with exit status 0 unless a line `<!-- status: N -->` before it
# names another. A block that needs what a test cannot have or must not do is named, not run:
# `<!-- needs: root -->` (it changes the system), `<!-- needs: gui -->`, `<!-- needs: terminal -->`;
# the two commands under "Build and run on an example" and "Build and run every test" are run
# by .ci/run and setup/fresh-debian.sh, since they set up the machine and build the tree.
# Every file the README names, a link's target or a `path` under one of the tree's folders, must
# be there.
# Arguments: <tarnvell-binary> <source-dir> <build-dir>
set -u
source_dir=$(cd "$2" && pwd)
build_dir=$(cd "$3" && pwd)
readme=$source_dir/README.md
work=$(mktemp -d /tmp/tarnvell-readme.XXXXXX)
trap 'rm -rf "$work"' EXIT

# Splits the README: N.sh (the block), N.needs, N.status, N.want (the text block after it),
# N.line (where the block begins).
awk -v dir="$work" '
  function out(name, text) { printf "%s", text > (dir "/" n "." name); close(dir "/" n "." name) }
  /^## / { heading = substr($0, 4); first_of_heading = 1 }
  /^<!-- needs: [a-z]+ -->$/ && state == "" { needs = $3; next }
  /^<!-- status: [0-9]+ -->$/ && state == "" { status = $3; next }
  /^```sh$/ && state == "" {
    n++; state = "sh"; out("line", NR "\n"); printf "" > (dir "/" n ".sh")
    if (first_of_heading && (heading == "Build and run on an example" || heading == "Build and run every test"))
      needs = "ci"
    if (needs != "") out("needs", needs "\n")
    if (status != "") out("status", status "\n")
    needs = ""; status = ""; first_of_heading = 0; after = 0; next }
  /^```text$/ && state == "" && after { state = "text"; printf "" > (dir "/" n ".want"); next }
  /^```/ && state != "" { close(dir "/" n "." (state == "sh" ? "sh" : "want")); state = ""; after = (state_was_sh = 1); next }
  /^```/ { other = !other; after = 0; next }
  state == "sh" { print > (dir "/" n ".sh"); next }
  state == "text" { print > (dir "/" n ".want"); next }
  /^$/ { next }
  { after = 0 }
  END { print n + 0 > (dir "/count") }' "$readme"
count=$(cat "$work/count")
[ "$count" -gt 0 ] || { echo "FAIL: the README holds no shell block"; exit 1; }

# The tree: the source files (without build folders) and this build as its build folder.
mkdir -p "$work/tree" "$work/home" "$work/bin"
(cd "$source_dir" && tar --exclude='./build*' --exclude=./.git -cf - .) | tar -xf - -C "$work/tree"
ln -s "$build_dir" "$work/tree/build"
# Found only when the README's install has not put one in ~/.local/bin.
printf '#!/bin/sh\necho "tarnvell: not installed yet"; exit 127\n' > "$work/bin/tarnvell"
chmod +x "$work/bin/tarnvell"

failures=0
ran=0
missing=0
# Every file the README names is there: each link's target, and each `path` under one of the
# tree's folders (the build's files among them).
while IFS= read -r name; do
  [ -e "$work/tree/$name" ] || { echo "FAIL: the README names $name, which is not there"; missing=$((missing + 1)); }
done < <({ grep -o '](\([^)#]*\))' "$readme" | sed 's/^](//; s/)$//' | grep -v '^[a-z]*:'
           grep -o '`[^` ]*`' "$readme" | tr -d '`' | while IFS= read -r path; do
             [ -n "${path%%/*}" ] && [ "${path%%/*}" != "$path" ] && [ -d "$work/tree/${path%%/*}" ] && echo "$path"; done
         } | sort -u)
for ((i = 1; i <= count; i++)); do
  where="README.md:$(cat "$work/$i.line")"
  if [ -f "$work/$i.needs" ]; then
    case $(cat "$work/$i.needs") in
      ci) echo "not run here, run by .ci/run and setup/fresh-debian.sh: $where" ;;
      *) echo "not run here, needs $(cat "$work/$i.needs"): $where" ;;
    esac
    continue
  fi
  want_status=0
  [ -f "$work/$i.status" ] && want_status=$(cat "$work/$i.status")
  status=0
  (cd "$work/tree" && env HOME="$work/home" PATH="$work/home/.local/bin:$work/bin:$PATH" LC_ALL=C.UTF-8 \
    timeout 120 bash -e "$work/$i.sh") < /dev/null > "$work/raw" 2>&1 || status=$?
  sed 's/\x10/\xe2\x96\xba/g' "$work/raw" > "$work/got"
  ran=$((ran + 1))
  problem=
  [ "$status" -eq "$want_status" ] || problem="exit status $status, not $want_status"
  if [ -f "$work/$i.want" ] && ! cmp -s "$work/got" "$work/$i.want"; then
    problem="${problem:-the output differs from the text block after it}"
  fi
  if [ -n "$problem" ]; then
    failures=$((failures + 1))
    echo "FAIL $where: $problem"
    echo "--- the block"
    cat "$work/$i.sh"
    if [ -f "$work/$i.want" ]; then
      echo "--- the difference (expected, got)"
      diff "$work/$i.want" "$work/got"
    else
      echo "--- its output"
      cat "$work/got"
    fi
    echo "---"
  fi
done
echo "$((ran - failures)) of the README's $ran shell blocks run here as written ($count in all)"
[ "$failures" -eq 0 ] && [ "$missing" -eq 0 ]
