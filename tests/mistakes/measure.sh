#!/bin/bash
# Prints the table of the corpus's measures for the current build: where the caret stands,
# whether the message names the real problem, fix-its and follow-on errors (cases.tsv says,
# case by case, what a person would say). A report, not a test; -v lists the cases that miss.
# Usage: tests/mistakes/measure.sh [path/to/tarnvell] [-v]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=${1:-$here/../../build/tarnvell}
[ -x "$program" ] || { echo "measure.sh: no program at $program" >&2; exit 2; }
exec node "$here/measure.js" "$(cd "$(dirname "$program")" && pwd)/$(basename "$program")" "$here" "${2:-}"
