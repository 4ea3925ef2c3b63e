#!/usr/bin/env bash
# Fuzz smoke run: builds the two libFuzzer targets with clang in build-fuzz, the checker's
# (a definition file's bytes) and the language server's (a client's stream), and runs each for
# a minute from a fresh seed corpus. Any crash, leak, sanitizer report or hang fails the step.
# A longer run: FUZZ_SECONDS=3600 bash .ci/steps/20-fuzz.sh; one target alone: FUZZ_TARGETS=lsp
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds=${FUZZ_SECONDS:-60}
targets=${FUZZ_TARGETS:-file lsp}
jobs=$(nproc)
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARNVELL_FUZZ=ON -DTARNVELL_TESTS=OFF >/dev/null
cmake --build build-fuzz -j"$jobs" --target tarnvell_fuzz tarnvell_fuzz_lsp

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
rm -rf build-fuzz/artifacts
mkdir -p build-fuzz/artifacts
for target in $targets; do
  corpus=build-fuzz/corpus-$target
  rm -rf "$corpus"
  case $target in
    file)
      bash fuzz/make_seeds.sh . "$corpus"
      binary=build-fuzz/fuzz/tarnvell_fuzz
      dict=fuzz/tarnvell.dict
      ;;
    lsp)
      bash fuzz/make_lsp_seeds.sh . "$corpus"
      binary=build-fuzz/fuzz/tarnvell_fuzz_lsp
      # The protocol's tokens and the definition format's, for the texts the stream carries.
      dict=build-fuzz/lsp.dict
      cat fuzz/lsp.dict fuzz/tarnvell.dict >"$dict"
      ;;
    *) echo "unknown fuzz target: $target" >&2; exit 2 ;;
  esac
  echo "== fuzzing $target for $seconds s"
  "$binary" "$corpus" -dict="$dict" \
    -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix=build-fuzz/artifacts/ -print_final_stats=1
done
