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
echo "output failures: ok"
