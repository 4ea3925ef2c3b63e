#!/usr/bin/env bash
# The benchmark in one command: builds Release in build-bench, generates the definition files
# (10 MB and 100 MB mixed, CR LF and nested variants, settings and comments alone), and prints
# tarnvell's time against `wc -l` and `cat` on each file (standard output to /dev/null; the
# best of RUNS runs, each run of tarnvell taken in turn with its baselines), the ratios, the
# 100 MB / 10 MB scaling, peak memory against file size, the reader's throughput, and the
# language server's re-check of a 1 MB file.
# Usage: bench/run.sh [RUNS]   (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
build=build-bench
data=$build/data

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARNVELL_BENCH=ON -DTARNVELL_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
measure=$build/bench/tarnvell_measure
program=$build/tarnvell
mkdir -p "$data"

# name size variant
files=(
  "mixed-10M 10M mixed"
  "mixed-100M 100M mixed"
  "crlf-10M 10M crlf"
  "crlf-100M 100M crlf"
  "nested-10M 10M nested"
  "settings-10M 10M settings"
  "settings-100M 100M settings"
)
for entry in "${files[@]}"; do
  read -r name size variant <<<"$entry"
  [ -s "$data/$name.def" ] || "$build/bench/tarnvell_generate" "$size" "$variant" >"$data/$name.def"
done

# best NAME: runs tarnvell, wc -l and cat in turn RUNS times on the file and prints
# "bytes tarnvell_s wc_s cat_s peak_kib status".
best() {
  local file=$data/$1.def
  cat "$file" >/dev/null  # into the page cache
  local bytes; bytes=$(stat -c %s "$file")
  local t_best=9e9 w_best=9e9 c_best=9e9 rss=0 status=0
  for _ in $(seq "$runs"); do
    read -r t r s < <("$measure" "$program" "$file")
    read -r w _ _ < <("$measure" wc -l "$file")
    read -r c _ _ < <("$measure" cat "$file")
    t_best=$(awk -v a="$t" -v b="$t_best" 'BEGIN{print (a<b)?a:b}')
    w_best=$(awk -v a="$w" -v b="$w_best" 'BEGIN{print (a<b)?a:b}')
    c_best=$(awk -v a="$c" -v b="$c_best" 'BEGIN{print (a<b)?a:b}')
    [ "$r" -gt "$rss" ] && rss=$r
    [ "$s" -ne 0 ] && status=$s
  done
  echo "$bytes $t_best $w_best $c_best $rss $status"
}

declare -A row
printf '\n%-14s %9s %10s %9s %9s %8s %8s %8s %10s %8s\n' file MB tarnvell_s wc-l_s cat_s x_wc-l x_cat MB/s peak_MiB rss/size
for entry in "${files[@]}"; do
  read -r name _ _ <<<"$entry"
  row[$name]=$(best "$name")
  read -r bytes t w c rss status <<<"${row[$name]}"
  awk -v n="$name" -v b="$bytes" -v t="$t" -v w="$w" -v c="$c" -v r="$rss" -v s="$status" 'BEGIN{
    printf "%-14s %9.1f %10.3f %9.4f %9.4f %8.1f %8.1f %8.1f %10.1f %8.2f%s\n",
      n, b/1e6, t, w, c, t/w, t/c, b/1e6/t, r/1024, r*1024/b, (s==0)?"":"  (exit status " s ")"}'
done

# figure NAME VALUE GOAL-TEXT PASS(0/1)
figure() { printf '  %-48s %10s   goal %-12s %s\n' "$1" "$2" "$3" "$([ "$4" = 1 ] && echo met || echo MISSED)"; }
field() { local values=(${row[$1]}); echo "${values[$2]}"; }

echo
echo "Goals:"
ratio=$(awk -v t="$(field mixed-100M 1)" -v w="$(field mixed-100M 2)" 'BEGIN{printf "%.1f", t/w}')
figure "100 MB mixed: time / wc -l time" "$ratio" "<= 30" "$(awk -v x="$ratio" 'BEGIN{print (x<=30)}')"
memory=$(awk -v r="$(field mixed-100M 4)" -v b="$(field mixed-100M 0)" 'BEGIN{printf "%.2f", r*1024/b}')
figure "100 MB mixed: peak RSS / file size" "$memory" "<= 6" "$(awk -v x="$memory" 'BEGIN{print (x<=6)}')"
for pair in "mixed-100M mixed-10M" "crlf-100M crlf-10M" "settings-100M settings-10M"; do
  read -r big small <<<"$pair"
  scale=$(awk -v a="$(field "$big" 1)" -v b="$(field "$small" 1)" 'BEGIN{printf "%.2f", a/b}')
  figure "${big%-*} time 100 MB / 10 MB" "$scale" "8 .. 12" "$(awk -v x="$scale" 'BEGIN{print (x>=8 && x<=12)}')"
  scale=$(awk -v a="$(field "$big" 4)" -v b="$(field "$small" 4)" 'BEGIN{printf "%.2f", a/b}')
  [ "${big%-*}" = settings ] && goal="(flat)" || goal="8 .. 12"
  pass=$(awk -v x="$scale" -v g="$goal" 'BEGIN{print (g=="(flat)") ? 1 : (x>=8 && x<=12)}')
  figure "${big%-*} peak RSS 100 MB / 10 MB" "$scale" "$goal" "$pass"
done
per_byte() { awk -v t="$(field "$1" 1)" -v b="$(field "$1" 0)" -v t0="$(field "$2" 1)" -v b0="$(field "$2" 0)" \
  'BEGIN{printf "%.2f", (t/b)/(t0/b0)}'; }
nested=$(per_byte nested-10M mixed-10M)
figure "nested per byte / mixed per byte (10 MB)" "$nested" "<= 2" "$(awk -v x="$nested" 'BEGIN{print (x<=2)}')"
crlf=$(per_byte crlf-100M mixed-100M)
figure "CR LF per byte / LF per byte (100 MB)" "$crlf" "<= 1.2" "$(awk -v x="$crlf" 'BEGIN{print (x<=1.2)}')"
settings=$(awk -v r="$(field settings-100M 4)" 'BEGIN{printf "%.1f", r/1024}')
figure "settings and comments, 100 MB: peak RSS MiB" "$settings" "< 16" "$(awk -v x="$settings" 'BEGIN{print (x<16)}')"

echo
echo "The reader alone (LineReader::get, 64 MB mixed; M/s are MiB/s):"
(cd "$build" && ./bench/tarnvell_reader_bench --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true 2>/dev/null | grep -E '_(median) ')

echo
echo "The language server: a 1 MB file re-checked, didChange written to publishDiagnostics read:"
"$build/bench/tarnvell_lsp_bench" "$runs"
