# setup/install.sh against fake dpkg-query, apt-get, sudo and id on the PATH: with every
# package present it does nothing and writes nothing; otherwise it installs exactly the missing
# ones of its list (build: the build's list; test: both; a package that an installed one
# provides counts as there), as root or through sudo, and without either it names them and
# fails. Nothing is installed for real.
# Arguments: <tarnvell-binary> <source-dir> <build-dir>
set -u
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
mkdir "$work/bin"

# The fakes: dpkg-query says "installed" for the packages listed in $work/present; apt-get,
# sudo and id write what they were asked to $work/calls.
echo "installed " > "$work/provides"
cat > "$work/bin/dpkg-query" <<'FAKE'
#!/bin/bash
# dpkg-query -W -f=FORMAT [PACKAGE]: without a package, every installed one with what it
# provides (from $FAKE_DIR/provides).
if [ $# -eq 2 ]; then cat "$FAKE_DIR/provides"; exit 0; fi
if grep -qxF "$3" "$FAKE_DIR/present"; then printf installed; else exit 1; fi
FAKE
cat > "$work/bin/apt-get" <<'FAKE'
#!/bin/bash
echo "apt-get $* (as $(id -u))" >> "$FAKE_DIR/calls"
FAKE
cat > "$work/bin/sudo" <<'FAKE'
#!/bin/bash
FAKE_UID=0 "$@"
FAKE
cat > "$work/bin/id" <<'FAKE'
#!/bin/bash
echo "${FAKE_UID:-0}"
FAKE
chmod +x "$work"/bin/*

listed() { sed 's/#.*//' "$@" | tr -s ' \t' '\n' | sed '/^$/d'; }
build_list=$(listed "$source_dir/setup/build.packages")
all_list=$(listed "$source_dir/setup/build.packages" "$source_dir/setup/test.packages")
[ -n "$build_list" ] && [ "$all_list" != "$build_list" ] || fail "the lists are empty or the same"

# run WHAT UID [sudo|nosudo]: runs the script; its output in $work/out, its status in $status.
run() {
  rm -f "$work/calls"
  local path=$work/bin:/usr/bin:/bin
  if [ "${3:-sudo}" = nosudo ]; then
    mkdir -p "$work/nosudo" && cp "$work"/bin/{dpkg-query,apt-get,id} "$work/nosudo/"
    path=$work/nosudo:/usr/bin:/bin
  fi
  PATH=$path FAKE_DIR=$work FAKE_UID=$2 bash "$source_dir/setup/install.sh" "$1" > "$work/out" 2>&1
  status=$?
}
calls() { cat "$work/calls" 2> /dev/null; }

# Everything present: nothing at all.
printf '%s\n' "$all_list" > "$work/present"
for what in build test; do
  run "$what" 0
  [ "$status" -eq 0 ] && [ ! -s "$work/out" ] && [ -z "$(calls)" ] ||
    fail "with every package present, '$what' ended with $status, wrote '$(cat "$work/out")' or called '$(calls)'"
done

# Two missing, one from each list: build installs the build's alone, test both, as root.
first_build=$(head -n 1 <<< "$build_list")
first_test=$(grep -vxF -f <(printf '%s\n' "$build_list") <<< "$all_list" | head -n 1)
grep -vxF -e "$first_build" -e "$first_test" <<< "$all_list" > "$work/present"
run build 0
[ "$status" -eq 0 ] || fail "build ended with $status: $(cat "$work/out")"
[ "$(calls)" = "apt-get update -qq (as 0)
apt-get install -y -qq --no-install-recommends $first_build (as 0)" ] || fail "build called: $(calls)"
run test 0
[ "$(calls | tail -n 1)" = "apt-get install -y -qq --no-install-recommends $first_build $first_test (as 0)" ] ||
  fail "test called: $(calls)"

# A package that an installed one provides counts as there.
echo "installed $first_test (= 1.0), other" > "$work/provides"
run test 0
[ "$(calls | tail -n 1)" = "apt-get install -y -qq --no-install-recommends $first_build (as 0)" ] ||
  fail "with $first_test provided, test called: $(calls)"
echo "installed " > "$work/provides"

# Not root: through sudo when there is one; without it, the missing packages are named.
run test 1000
[ "$status" -eq 0 ] && [ "$(calls | tail -n 1)" = "apt-get install -y -qq --no-install-recommends $first_build $first_test (as 0)" ] ||
  fail "without root, through sudo: $(calls)"
run test 1000 nosudo
[ "$status" -eq 1 ] && [ -z "$(calls)" ] && grep -qF "$first_build $first_test" "$work/out" ||
  fail "without root or sudo: status $status, '$(cat "$work/out")', calls '$(calls)'"
echo "setup: ok"
