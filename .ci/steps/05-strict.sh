#!/usr/bin/env bash
# The strict build: the program, the tests and the benchmarks compiled with -Werror (on top of
# -Wall -Wextra -Wpedantic -Wshadow), then clang-tidy over the program's sources with the
# checks of .clang-tidy; any warning or finding fails the step. A check that .clang-tidy leaves
# out says why there, and a line flagged on purpose carries NOLINT and its reason.
set -euo pipefail
cd "$(dirname "$0")/../.."

jobs=$(nproc)
cmake -S . -B build-strict -DTARNVELL_WERROR=ON -DTARNVELL_BENCH=ON \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake --build build-strict -j"$jobs"

tidy=$(command -v run-clang-tidy-14 || command -v run-clang-tidy || true)
if [ -z "$tidy" ]; then
  echo "clang-tidy is not installed (setup/install.sh test installs it)"
  exit 1
fi
folders='console|reader|diag|parse|action|pattern|loader|listing|lsp|driver'
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
"$tidy" -p build-strict -j "$jobs" -quiet "$(pwd)/($folders)/.*\.cpp" >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ] || grep -qE '(warning|error): ' "$log"; then
  grep -E '(warning|error): ' "$log" | sed 's/\x1b\[[0-9;]*m//g' | sort -u
  echo "clang-tidy: findings (see .clang-tidy)"
  exit 1
fi
echo "clang-tidy: no findings"
