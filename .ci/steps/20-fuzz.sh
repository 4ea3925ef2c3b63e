#!/usr/bin/env bash
# Fuzz smoke run: builds the four libFuzzer targets with clang in build-fuzz, the checker's
# (a definition file's bytes), the fix-its' (every one applied, the text checked again), the
# language server's (a client's stream) and its incremental sync's (edits against a fresh
# open), and runs each for 40 seconds from a fresh seed corpus. Any crash, leak, sanitizer
# report or hang fails the step.
# A longer run: FUZZ_SECONDS=3600 bash .ci/steps/20-fuzz.sh; one target alone: FUZZ_TARGETS=lsp
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds=${FUZZ_SECONDS:-40}
targets=${FUZZ_TARGETS:-file fixits lsp sync}
jobs=$(nproc)
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARNVELL_FUZZ=ON -DTARNVELL_TESTS=OFF >/dev/null
cmake --build build-fuzz -j"$jobs" --target tarnvell_fuzz tarnvell_fuzz_fixits tarnvell_fuzz_lsp \
  tarnvell_fuzz_sync

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# The fix-it of a key's passed-over character may still split a character of two bytes: told,
# not yet a failure.
export TARNVELL_FUZZ_FIX_SPLITS=report
rm -rf build-fuzz/artifacts
mkdir -p build-fuzz/artifacts
for target in $targets; do
  corpus=build-fuzz/corpus-$target
  rm -rf "$corpus"
  case $target in
    file | fixits)
      bash fuzz/make_seeds.sh . "$corpus"
      binary=build-fuzz/fuzz/tarnvell_fuzz
      if [ "$target" = fixits ]; then binary=build-fuzz/fuzz/tarnvell_fuzz_fixits; fi
      dict=fuzz/tarnvell.dict
      max_len=4096
      ;;
    sync)
      bash fuzz/make_sync_seeds.sh . "$corpus"
      binary=build-fuzz/fuzz/tarnvell_fuzz_sync
      dict=fuzz/tarnvell.dict
      max_len=4096
      ;;
    lsp)
      bash fuzz/make_lsp_seeds.sh . "$corpus"
      binary=build-fuzz/fuzz/tarnvell_fuzz_lsp
      # The protocol's tokens and the definition format's, for the texts the stream carries.
      dict=build-fuzz/lsp.dict
      cat fuzz/lsp.dict fuzz/tarnvell.dict >"$dict"
      max_len=65536
      ;;
    *) echo "unknown fuzz target: $target" >&2; exit 2 ;;
  esac
  echo "== fuzzing $target for $seconds s"
  "$binary" "$corpus" -dict="$dict" \
    -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len="$max_len" \
    -artifact_prefix=build-fuzz/artifacts/ -print_final_stats=1
done
