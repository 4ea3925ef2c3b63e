#!/usr/bin/env bash
# The benchmark in one command: builds Release in build-bench, generates definition files of
# 10 MB and 100 MB in six shapes (mixed, statements only, events only, deep nesting, CR LF,
# settings and comments alone) and a 1 GB mixed file in a temporary file, runs the checker on
# each (standard output to /dev/null, the best of RUNS runs, of 3 x RUNS for the 10 MB files
# and more for the baselines) and prints its wall time, CPU
# time and peak memory, then every goal beside its figure with met or MISSED: memory against
# the file size, time against `wc -l` and `cat` in the same run, the 10 MB -> 100 MB scaling,
# `--check` and the speed-up from 1 to 8 threads (`-j N`) when the program has those options;
# last, the language server's re-check of a 1 MB file. Then the same program on the files of
# ../shared/bench/gen.py (dense and wide: the shapes mixed, statements, events, settings, deep
# and mixed with CR LF, 10 and 100 MB, seed 1), with every figure of that table beside its goal,
# and the language server's peak memory for the 10 MB mixed text. Where gen.py or python3 is
# missing, that part is run on the same shapes made by the benchmark's own generator.
# Usage: bench/run.sh [RUNS]   (default 3)
#        TARNVELL_BENCH_QUICK=1 bench/run.sh   leaves out the 1 GB file and the reader figures
#        TARNVELL_BENCH_PART=own|gen|bounds bench/run.sh   only the first part, only gen.py's
#          files, or only the memory bounds
#        TARNVELL_BENCH_PROGRAM=PATH bench/run.sh   measures another build of the program (and
#          the language server's benchmark beside it, PATH's folder/bench/tarnvell_lsp_bench)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
quick=${TARNVELL_BENCH_QUICK:-0}
part=${TARNVELL_BENCH_PART:-all}
build=build-bench
data=$build/data

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARNVELL_BENCH=ON -DTARNVELL_TESTS=OFF \
  -DTARNVELL_STATIC=ON >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
measure=$build/bench/tarnvell_measure
generate=$build/bench/tarnvell_generate
program=${TARNVELL_BENCH_PROGRAM:-$build/tarnvell}
lsp_bench=$(dirname "$program")/bench/tarnvell_lsp_bench
lsp_memory=$build/bench/tarnvell_lsp_memory
tiny=examples/sample.def
mkdir -p "$data"

# best COMMAND...: runs the command RUNS times and prints "wall cpu peak_kib status": the least
# wall time, the least user+sys time, the largest peak and the last status other than 0.
best() {
  local wall=9e9 cpu=9e9 peak=0 status=0 w u s r c
  for _ in $(seq "$runs"); do
    read -r w u s r c < <("$measure" "$@")
    read -r wall cpu < <(awk -v w="$w" -v c="$(awk -v u="$u" -v s="$s" 'BEGIN{print u+s}')" \
      -v bw="$wall" -v bc="$cpu" 'BEGIN{print (w<bw?w:bw), (c<bc?c:bc)}')
    [ "$r" -gt "$peak" ] && peak=$r
    [ "$c" -ne 0 ] && status=$c
  done
  echo "$wall $cpu $peak $status"
}

declare -A wall cpu peak status bytes
# record NAME FILE [OPTIONS...]: measures the program on the file and keeps the figures.
record() {
  local name=$1 file=$2
  shift 2
  cat "$file" >/dev/null  # into the page cache
  bytes[$name]=$(stat -c %s "$file")
  read -r "wall[$name]" "cpu[$name]" "peak[$name]" "status[$name]" < <(best "$program" "$@" "$file")
}
row() {
  local name=$1
  awk -v n="$name" -v b="${bytes[$name]}" -v w="${wall[$name]}" -v c="${cpu[$name]}" \
    -v r="${peak[$name]}" -v s="${status[$name]}" 'BEGIN{
    printf "%-18s %9.1f %9.3f %10.3f %10.1f %9.2f%s\n", n, b/1e6, w, c, r/1024, r*1024/b,
      (s==0) ? "" : "  (exit status " s ")"}'
}
# figure LABEL VALUE GOAL-TEXT PASS(1 or 0)
figure() { printf '  %-52s %10s   goal %-10s %s\n' "$1" "$2" "$3" "$([ "$4" = 1 ] && echo met || echo MISSED)"; }
calc() { awk "BEGIN{printf \"%.2f\", $1}"; }
holds() { awk "BEGIN{print ($1) ? 1 : 0}"; }

own_files() {
shapes=(mixed statements events deep crlf settings)
for shape in "${shapes[@]}"; do
  for size in 10M 100M; do
    file=$data/$shape-$size.def
    # Generated again when the generator has been rebuilt since.
    [ -s "$file" ] && [ "$file" -nt "$generate" ] || "$generate" "$size" "$shape" >"$file"
  done
done


printf '\n%-18s %9s %9s %10s %10s %9s\n' file MB wall_s user+sys_s peak_MiB peak/size
# The short runs (10 MB) are taken three times as often: the best of a few runs of 20 ms
# still swings with what else the machine does.
saved=$runs
for shape in "${shapes[@]}"; do
  for size in 10M 100M; do
    runs=$([ "$size" = 10M ] && echo $((saved * 3)) || echo "$saved")
    record "$shape-$size" "$data/$shape-$size.def"
    row "$shape-$size"
  done
done
runs=$saved

if [ "$quick" != 1 ]; then
  big=$(mktemp "${TMPDIR:-/tmp}/tarnvell-bench-1G.XXXXXX")
  trap 'rm -f "$big"' EXIT
  "$generate" 1G mixed >"$big"
  saved=$runs
  runs=1
  record mixed-1G "$big"
  runs=$saved
  rm -f "$big"
  row mixed-1G
fi

# The baselines in the same run, each the best of many runs: wc -l on the 100 MB mixed file,
# cat on the tiny file.
saved=$runs
runs=$((saved * 5))
read -r wc_wall wc_cpu _ _ < <(best wc -l "$data/mixed-100M.def")
runs=$((saved * 10))
read -r cat_wall _ _ _ < <(best cat "$tiny")
record tiny "$tiny"
runs=$saved
printf '%-18s %9s %9.3f %10.3f\n' "wc -l mixed-100M" "" "$wc_wall" "$wc_cpu"
printf '%-18s %9s %9.4f\n' "cat tiny" "" "$cat_wall"
printf '%-18s %9s %9.4f\n' "tarnvell tiny" "" "${wall[tiny]}"

# Options the program may have: each is tried on the tiny file.
has_option() { "$program" "$@" "$tiny" >/dev/null 2>&1 </dev/null; }
if has_option --check; then record check-100M "$data/mixed-100M.def" --check; fi
if has_option -j 1; then
  record threads1-100M "$data/mixed-100M.def" -j 1
  record threads8-100M "$data/mixed-100M.def" -j 8
fi


echo
echo "Goals:"
for shape in "${shapes[@]}"; do
  x=$(calc "${peak[$shape-100M]} * 1024 / ${bytes[$shape-100M]}")
  figure "$shape 100 MB: peak memory / file size" "$x" "<= 1.5" "$(holds "$x <= 1.5")"
done
for size in 10M 100M; do
  x=$(calc "${peak[settings-$size]} * 1024 / 1e6")
  figure "settings ${size%M} MB: peak memory MB" "$x" "< 16" "$(holds "$x < 16")"
done
if [ -n "${peak[mixed-1G]+set}" ]; then
  x=$(calc "${peak[mixed-1G]} * 1024 / 1e9")
  figure "mixed 1 GB: peak memory GB" "$x" "<= 1.6" "$(holds "$x <= 1.6")"
else
  echo "  mixed 1 GB: left out (TARNVELL_BENCH_QUICK=1)"
fi
x=$(calc "${wall[mixed-100M]} / $wc_wall")
figure "mixed 100 MB: wall time / wc -l wall time" "$x" "<= 20" "$(holds "$x <= 20")"
x=$(calc "${cpu[mixed-100M]} / $wc_cpu")
figure "mixed 100 MB: user+sys / wc -l user+sys" "$x" "<= 60" "$(holds "$x <= 60")"
if [ -n "${wall[check-100M]+set}" ]; then
  x=$(calc "${wall[check-100M]} / $wc_wall")
  figure "mixed 100 MB --check: wall time / wc -l wall time" "$x" "<= 15" "$(holds "$x <= 15")"
else
  echo "  mixed 100 MB --check: the program has no --check option"
fi
for shape in "${shapes[@]}"; do
  x=$(calc "${wall[$shape-100M]} / ${wall[$shape-10M]}")
  figure "$shape time 100 MB / 10 MB" "$x" "8 .. 12" "$(holds "$x >= 8 && $x <= 12")"
  # Setting lines, comments and event definitions are checked and not kept, so the memory of
  # those shapes does not grow with the file: theirs is shown, not judged.
  if [ "$shape" = settings ] || [ "$shape" = events ]; then
    [ "$shape" = events ] && printf '  %-52s %10s\n' "events peak memory MB at 10 and 100 MB (not kept)" \
      "$(calc "${peak[events-10M]} * 1024 / 1e6") $(calc "${peak[events-100M]} * 1024 / 1e6")"
    continue
  fi
  x=$(calc "${peak[$shape-100M]} / ${peak[$shape-10M]}")
  figure "$shape peak memory 100 MB / 10 MB" "$x" "8 .. 12" "$(holds "$x >= 8 && $x <= 12")"
done
x=$(calc "${wall[tiny]} / $cat_wall")
figure "tiny file: wall time / cat wall time" "$x" "<= 1.4" "$(holds "$x <= 1.4")"
if [ -n "${wall[threads1-100M]+set}" ]; then
  x=$(calc "${wall[threads1-100M]} / ${wall[threads8-100M]}")
  printf '  %-52s %10s\n' "mixed 100 MB: speed-up from -j 1 to -j 8" "$x"
else
  echo "  mixed 100 MB: speed-up from 1 to 8 threads not measured (the program has no -j option)"
fi
for name in "${!status[@]}"; do
  [ "${status[$name]}" = 0 ] || echo "  note: $name ended with exit status ${status[$name]}"
done

if [ "$quick" != 1 ]; then
  echo
  echo "The reader alone (LineReader::get, 64 MB mixed; M/s are MiB/s):"
  (cd "$build" && ./bench/tarnvell_reader_bench --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true 2>/dev/null | grep -E '_(median) ')
fi

echo
echo "The language server: a 1 MB file re-checked, didChange written to publishDiagnostics read:"
"$lsp_bench" 30
}


# The files of ../shared/bench/gen.py, with every figure of their table beside its goal.
gen_files() {
  local gen=../shared/bench/gen.py dir=$build/gen shape size file x
  local gshapes=(mixed statements events settings deep crlf)
  # Without gen.py beside the checkout, or without python3, the same shapes, sizes and seed
  # come from the benchmark's own generator, in a folder of their own.
  local source="../shared/bench/gen.py"
  if [ ! -f "$gen" ] || ! command -v python3 >/dev/null; then
    gen=$generate dir=$build/gen-own source="the benchmark's own generator, as gen.py or python3 is missing here"
  fi
  # make_file SIZE_MB SHAPE FILE
  make_file() {
    if [ "$gen" = "$generate" ]; then
      "$generate" "${1}M" "$2" 1 >"$3"
    elif [ "$2" = crlf ]; then
      python3 "$gen" "$1" --seed 1 --crlf >"$3"
    else
      python3 "$gen" "$1" --seed 1 --shape "$2" >"$3"
    fi
  }
  mkdir -p "$dir"
  for shape in "${gshapes[@]}"; do
    for size in 10 100; do
      file=$dir/$shape-$size.def
      [ -s "$file" ] && [ "$file" -nt "$gen" ] && continue
      make_file "$size" "$shape" "$file"
    done
  done
  [ -s "$dir/mixed-1.def" ] && [ "$dir/mixed-1.def" -nt "$gen" ] ||
    make_file 1 mixed "$dir/mixed-1.def"
  # A sound file whose one comment line is 256 MiB long.
  file=$dir/long-comment.def
  if [ ! -s "$file" ]; then
    { printf "'"; head -c $((256 << 20)) /dev/zero | tr '\0' c; printf '\n.a?.\n'; } >"$file"
  fi

  echo
  echo "The files of $source (seed 1), standard output to /dev/null, best of $runs:"
  printf '\n%-18s %9s %9s %10s %10s %9s\n' file MB wall_s user+sys_s peak_MiB peak/size
  for shape in "${gshapes[@]}"; do
    for size in 10 100; do
      record "g-$shape-$size" "$dir/$shape-$size.def"
      row "g-$shape-$size"
      if [ "$size" = 100 ]; then
        record "g-$shape-$size-j1" "$dir/$shape-$size.def" -j1
        row "g-$shape-$size-j1"
      fi
    done
  done
  record g-check "$dir/mixed-100.def" --check --format=gnu
  row g-check
  record g-check-j1 "$dir/mixed-100.def" --check -j1
  row g-check-j1
  record g-check-events "$dir/events-100.def" --check --format=gnu
  row g-check-events
  record g-long "$dir/long-comment.def"
  row g-long
  record g-long-check "$dir/long-comment.def" --check
  row g-long-check
  local saved=$runs
  runs=$((saved * 5))
  local gwc_wall gwc_cpu
  read -r gwc_wall gwc_cpu _ _ < <(best wc -l "$dir/mixed-100.def")
  runs=$saved
  printf '%-18s %9s %9.3f %10.3f\n' "wc -l g-mixed-100" "" "$gwc_wall" "$gwc_cpu"

  echo
  echo "Goals on these files (100 MB, default -j unless -j1 is named; wc -l on mixed):"
  x=$(calc "${wall[g-mixed-100]} / $gwc_wall")
  figure "view: wall / wc -l wall" "$x" "<= 30" "$(holds "$x <= 30")"
  x=$(calc "${cpu[g-mixed-100]} / $gwc_cpu")
  figure "view: user+sys / wc -l user+sys" "$x" "<= 100" "$(holds "$x <= 100")"
  x=$(calc "${cpu[g-mixed-100-j1]} / $gwc_cpu")
  figure "view -j1: user+sys / wc -l user+sys" "$x" "<= 90" "$(holds "$x <= 90")"
  for shape in "${gshapes[@]}"; do
    x=$(calc "${wall[g-$shape-100-j1]} / ${wall[g-$shape-100]}")
    if [ "$shape" = mixed ] || [ "$shape" = deep ]; then
      figure "view $shape: -j1 wall / default wall" "$x" ">= 3" "$(holds "$x >= 3")"
    else
      figure "view $shape: -j1 wall / default wall" "$x" ">= 1" "$(holds "$x >= 1")"
    fi
  done
  for shape in "${gshapes[@]}"; do
    x=$(calc "${peak[g-$shape-100]} * 1024 / ${bytes[g-$shape-100]}")
    figure "view $shape: peak memory / file size" "$x" "<= 1.5" "$(holds "$x <= 1.5")"
    x=$(calc "${peak[g-$shape-100-j1]} * 1024 / ${bytes[g-$shape-100-j1]}")
    figure "view $shape -j1: peak memory / file size" "$x" "<= 1.5" "$(holds "$x <= 1.5")"
  done
  x=$(calc "${wall[g-check]} / $gwc_wall")
  figure "--check --format=gnu (warnings): wall / wc -l" "$x" "<= 12" "$(holds "$x <= 12")"
  x=$(calc "${cpu[g-check-j1]} / $gwc_cpu")
  figure "--check -j1: user+sys / wc -l user+sys" "$x" "<= 35" "$(holds "$x <= 35")"
  x=$(calc "${peak[g-check-events]} * 1024 / 1e6")
  figure "--check --format=gnu, events: peak memory MB" "$x" "<= 32" "$(holds "$x <= 32")"
  x=$(calc "${peak[g-long]} * 1024 / 1e6")
  figure "one comment line of 256 MiB: peak memory MB" "$x" "< 64" "$(holds "$x < 64")"
  x=$(calc "${peak[g-long-check]} * 1024 / 1e6")
  figure "one comment line of 256 MiB, --check: peak memory MB" "$x" "< 64" "$(holds "$x < 64")"
  for name in "${!status[@]}"; do
    case $name in g-*) [ "${status[$name]}" = 0 ] || echo "  note: $name ended with exit status ${status[$name]}" ;; esac
  done

  echo
  echo "The language server on the mixed files of this part, didChange written to publishDiagnostics read:"
  "$lsp_bench" 30 "$dir/mixed-1.def" 15
  "$lsp_bench" 10 "$dir/mixed-10.def" 150

  echo
  echo "The language server's memory for a text (opened, then its symbols, tokens and folds):"
  "$lsp_memory" "$program" "$dir/mixed-10.def"
}

# Memory bounded by what a report shows: endless input under a limit of 512 MB of address
# space, a fault on a line of 512 MiB, and 5.5 million faults under --max-errors=0.
bounds() {
  local q=$data/line-q-512M.def kw=$data/line-kw-512M.def many=$data/faults-100M.def f r s x
  [ -s "$q" ] || { printf '?'; head -c 536870912 /dev/zero | tr '\0' y; echo; } >"$q"
  [ -s "$kw" ] || { printf '.kw ?x'; head -c 536870912 /dev/zero | tr '\0' y; echo; } >"$kw"
  [ -s "$many" ] || { yes $'tabz = 4\n.kw ?x?.' | head -c 100000000 >"$many" || true; }
  echo
  echo "Memory bounded by what a report shows (peak MB, exit status):"
  for f in "cat /dev/zero" "tr '\\0' x </dev/zero"; do
    read -r _ _ _ r s < <("$measure" timeout 60 bash -c "ulimit -v 524288; $f | '$program' -c -")
    x=$(calc "$r/1024")
    figure "${f%% *} endless | -c -, ulimit -v 512M: MB, st. $s" "$x" "255, ends" "$(holds "$s == 255")"
  done
  for f in "$q" "$kw"; do
    read -r _ _ _ r s < <("$measure" "$program" -c "$f")
    x=$(calc "$r/1024")
    figure "$(basename "$f") -c: peak MB (status $s)" "$x" "< 64" "$(holds "$x < 64")"
  done
  for f in gnu json; do
    read -r _ _ _ r s < <("$measure" "$program" -c --max-errors=0 --format=$f "$many")
    x=$(calc "$r/1024")
    figure "5.5M faults, --max-errors=0 $f: peak MB" "$x" "< 64" "$(holds "$x < 64")"
  done
}

[ "$part" = gen ] || [ "$part" = bounds ] || own_files
[ "$part" = own ] || [ "$part" = bounds ] || gen_files
[ "$part" = gen ] || bounds
