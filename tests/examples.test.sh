# The shipped examples: sample.def gives exactly its listing and its one page; clike.def, which
# uses every kind of item and every setting, loads without a fault and gives its listing and
# one page per keyword statement. Both pass the check with warnings counted as faults.
# Arguments: <tarnvell-binary> <source-dir> <build-dir>
set -euo pipefail
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
examples=$2/examples
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# The listing that both files share but for their settings and variables.
listing() {  # <eight setting lines> <variable lines>
  printf '\nString constants:\n=================\n\n%s\nVariables:\n==========\n\n%s' "$1" "$2"
}
run() {  # <file>: the output after the banner into $work/got, the status into $status
  status=0
  (cd "$examples" && "$program" "$1") < /dev/null > "$work/raw" || status=$?
  head -n 1 "$work/raw" | grep -q '^Tarnvell   Version 1\.00 ' || echo "FAIL $1: no banner"
  tail -n +3 "$work/raw" > "$work/got"
}
expect() {  # <file> <what> <expected-file>
  if ! cmp -s "$work/got" "$3"; then
    failures=$((failures + 1))
    echo "FAIL $1: $2 differs"
    diff <(cat -A "$3") <(cat -A "$work/got") || true
  fi
}

run sample.def
[ "$status" -eq 0 ] || { failures=$((failures + 1)); echo "FAIL sample.def: exit status $status"; }
{
  printf 'Definition file:\tsample.def\n'
  listing "$(printf '%s\n' 'String Character: ' 'One Line Comment: ' 'Start Comment Block: ' \
    'End Comment Block: ' 'End Statement: ;' 'Start Block: ' 'End Block: ' \
    'Duplicate Character: ')
" "$(printf '%s\n' tabs=4 spaces=0 depth=0)
"
  printf '\nbegin\x10[<N>]\x10?1\n'
} > "$work/want"
expect sample.def "the output" "$work/want"

run clike.def
[ "$status" -eq 0 ] || { failures=$((failures + 1)); echo "FAIL clike.def: exit status $status"; cat "$work/got"; }
{
  printf 'Definition file:\tclike.def\n'
  listing "$(printf '%s\n' "String Character: \" , '" 'One Line Comment: //' \
    'Start Comment Block: /*' 'End Comment Block: */' 'End Statement: ;' 'Start Block: { , (' \
    'End Block: } , )' 'Duplicate Character: \')
" "$(printf '%s\n' tabs=4 spaces=0 depth=0 nesting=0 column=1 pending=0)
"
} > "$work/want"
head -c "$(wc -c < "$work/want")" "$work/got" > "$work/listing"
if ! cmp -s "$work/listing" "$work/want"; then
  failures=$((failures + 1))
  echo "FAIL clike.def: the listing differs"
  diff <(cat -A "$work/want") <(cat -A "$work/listing") || true
fi
statements=$(grep -c '^\.[^'\'']' "$examples/clike.def")
pages=$(tail -c +"$(($(wc -c < "$work/want") + 1))" "$work/got" | grep -c '^$' || true)
if [ "$pages" -ne "$statements" ]; then
  failures=$((failures + 1))
  echo "FAIL clike.def: $pages pages for $statements keyword statements"
fi

# Every example is sound and raises no warning: the check, warnings counted as faults, is
# silent and ends with 0.
for example in "$examples"/*.def; do
  status=0
  output=$("$program" --check -Werror "$example" 2>&1) || status=$?
  if [ "$status" -ne 0 ] || [ -n "$output" ]; then
    failures=$((failures + 1))
    echo "FAIL $(basename "$example"): --check -Werror gave $status"
    printf '%s\n' "$output"
  fi
done

[ "$failures" -eq 0 ] && echo "examples: ok"
exit "$failures"
