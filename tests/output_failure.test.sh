#!/usr/bin/env bash
# Standard output that fails: a full disk or a closed descriptor ends the run with 255, a pipe
# whose reader has gone ends it as SIGPIPE does (even when SIGPIPE was ignored by the parent).
set -u
bin=$1 src=$2
sample="$src/examples/sample.def"
fail() { echo "FAIL: $*"; exit 1; }

"$bin" "$sample" >/dev/full; status=$?
[ "$status" -eq 255 ] || fail "/dev/full gave $status"
"$bin" "$sample" >&-; status=$?
[ "$status" -eq 255 ] || fail "closed standard output gave $status"

python3 - "$bin" "$sample" <<'PY' || fail "closed pipe"
import os, signal, subprocess, sys
for ignored in (False, True):
    read_end, write_end = os.pipe()
    os.close(read_end)
    preexec = (lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN)) if ignored else None
    code = subprocess.call(sys.argv[1:], stdout=write_end, preexec_fn=preexec)
    os.close(write_end)
    if code != -signal.SIGPIPE:
        print("SIGPIPE ignored" if ignored else "SIGPIPE default", "gave", code)
        sys.exit(1)
PY
# Pages long enough to go to the descriptor in pieces, with counted blanks among them.
wide=$(mktemp)
trap 'rm -f "$wide"' EXIT
python3 -c '
import sys
row = ".a" + "L" * 100 + "?(" + "?/".join("b%d" % i for i in range(200)) + "?)?.\n"
sys.stdout.write(row * 300)' >"$wide"
for jobs in 1 3; do
  "$bin" -j "$jobs" "$wide" >/dev/full; status=$?
  [ "$status" -eq 255 ] || fail "/dev/full gave $status for wide pages on $jobs threads"
  python3 - "$bin" -j "$jobs" "$wide" <<'PY' || fail "closed pipe, wide pages on $jobs threads"
import os, signal, subprocess, sys
read_end, write_end = os.pipe()
run = subprocess.Popen(sys.argv[1:], stdout=write_end)
os.close(write_end)
os.read(read_end, 1000)
os.close(read_end)
code = run.wait()
if code != -signal.SIGPIPE:
    print("gave", code)
    sys.exit(1)
PY
done
echo "output failures: ok"
