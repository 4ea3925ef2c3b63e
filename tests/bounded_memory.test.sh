#!/usr/bin/env bash
# Memory bounded by what a report shows: a check of endless standard input (NULs, or one word
# without end) reports its fault and ends; a fault on a line of 512 MiB passes under a limit
# of address space far below its size. Every input comes through a pipe from a generator
# that is stopped once the run ends.
set -u
bin=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0

# A build with sanitizers reserves more address space than any of these limits.
if ! (ulimit -v 98304 && echo "tabs = 1" | "$bin" -j1 -c - >/dev/null 2>&1) 2>/dev/null; then
  echo "SKIP: the program does not run under a limit of address space (a sanitizer build?)"
  exit 77
fi

# check NAME LIMIT_KIB STATUS FIRST_LINE GENERATOR -- ARGS...: runs the generator into the
# program under the limit, with a time limit, and compares the status and the first line of
# standard error (or of standard output for json).
check() {
  local name=$1 limit=$2 want_status=$3 want_first=$4 generator=$5
  shift 6
  local status
  (ulimit -v "$limit"; bash -c "$generator" 2>/dev/null | timeout 20 "$bin" "$@" >"$dir/out" 2>"$dir/err")
  status=$?
  local first
  if [ -s "$dir/out" ]; then first=$(head -c 200 "$dir/out" | head -n 1); else first=$(head -n 1 "$dir/err"); fi
  if [ "$status" != "$want_status" ] || [ "${first:0:${#want_first}}" != "$want_first" ]; then
    echo "FAIL: $name: status $status (want $want_status), first line: ${first:0:120}"
    failed=1
  fi
}

endless_x="tr '\\0' x </dev/zero"
long_line="python3 -c 'import sys; o=sys.stdout.buffer; o.write(b\"?\"); b=b\"y\"*(1<<20); [o.write(b) for _ in range(512)]'"

check "endless NULs" 524288 255 "-:1:1: error: illegal character found" "cat /dev/zero" -- -c -
check "an endless word" 524288 255 "-:1:1: error: unknown name: neither a setting keyword nor a variable" \
  "$endless_x" -- -c -
check "an endless word, json" 524288 255 '{"file":"-","sound":false,"diagnostics":[{"severity":"error","code":8,' \
  "$endless_x" -- -c --format=json -
check "a 512 MiB line" 98304 255 "-:1:1: error: illegal character found" "$long_line" -- -j1 -c -
exit $failed
