#!/usr/bin/env bash
# Fuzz smoke run: builds the libFuzzer target with clang in build-fuzz and runs it for a
# minute from a fresh seed corpus. Any crash, leak, sanitizer report or hang fails the step.
# A longer run: FUZZ_SECONDS=3600 bash .ci/steps/20-fuzz.sh
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds=${FUZZ_SECONDS:-60}
jobs=$(nproc)
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARNVELL_FUZZ=ON -DTARNVELL_TESTS=OFF >/dev/null
cmake --build build-fuzz -j"$jobs" --target tarnvell_fuzz

corpus=build-fuzz/corpus
rm -rf "$corpus" build-fuzz/artifacts
mkdir -p build-fuzz/artifacts
bash fuzz/make_seeds.sh . "$corpus"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
build-fuzz/fuzz/tarnvell_fuzz "$corpus" -dict=fuzz/tarnvell.dict \
  -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len=65536 \
  -artifact_prefix=build-fuzz/artifacts/ -print_final_stats=1
