#!/usr/bin/env bash
# The tests under ThreadSanitizer: every in-process run also reads its file's statements and
# event definitions on two worker threads, and the pages of large files are drawn on several,
# so the whole suite exercises the threads. Any race report fails the step.
set -euo pipefail
cd "$(dirname "$0")/../.."

jobs=$(nproc)
cmake -S . -B build-threads -DTARNVELL_THREAD_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-threads -j"$jobs"
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build-threads --output-on-failure -j"$jobs" -E '^script_terminal$'
