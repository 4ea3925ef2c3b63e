#!/usr/bin/env bash
# A small file is read and drawn on one thread whatever -j says; a large one on several. The
# run's output goes into a pipe nobody reads, so that it stands still, threads and all, while
# its threads are counted.
set -u
bin=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

python3 - "$bin" "$dir" <<'PY'
import os, subprocess, sys, time
binary, folder = sys.argv[1], sys.argv[2]
# A statement of 300 alternatives draws a page of 300 rows.
statement = ".a?(" + "?/".join("b%d" % i for i in range(300)) + "?)?.\n"
def most_threads(copies):
    path = os.path.join(folder, "f%d.def" % copies)
    with open(path, "w") as f:
        f.write(statement * copies)
    read_end, write_end = os.pipe()
    run = subprocess.Popen([binary, "-j", "8", path], stdout=write_end)
    os.close(write_end)
    most = 0
    deadline = time.time() + 1.5
    while time.time() < deadline:
        try:
            most = max(most, len(os.listdir("/proc/%d/task" % run.pid)))
        except FileNotFoundError:
            break
        time.sleep(0.01)
    with os.fdopen(read_end, "rb") as f:
        while f.read(1 << 16):
            pass
    if run.wait() != 0:
        print("FAIL: exit status", run.returncode); sys.exit(1)
    return most
small = most_threads(40)      # some 70 KB
large = most_threads(2000)    # some 3.5 MB
if small != 1:
    print("FAIL: a small file ran on", small, "threads"); sys.exit(1)
if large < 2:
    print("FAIL: a large file ran on", large, "thread"); sys.exit(1)
print("threads as needed: ok (small 1, large %d)" % large)
PY
